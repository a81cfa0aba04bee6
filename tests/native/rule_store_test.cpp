/*
 * Checks the reader and the writer of a rule value, the text that joins header name, search text
 * and folder path with colons. The reader is run with anchors kept, as the dialog needs, and with
 * anchors dropped, as the loader needs, and the writer must give back the stored text from the
 * kept form. Further cases cover broken values, fields and values at their size limits, and the
 * marker that ends the list. Random fields then go through writer and reader and must come back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "receipt/rule_store.h"
#include "settings/settings_store.h"

namespace {

// Compared as a whole, so one expectation covers all three fields.
struct Fields {
  std::string header, search, folder;
  bool operator==(const Fields& other) const {
    return header == other.header && search == other.search && folder == other.folder;
  }
};

// GoogleTest uses this operator to print the fields when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "[" << f.header << "|" << f.search << "|" << f.folder << "]";
}

struct Parsed {
  int result;
  Fields fields;
};

// Parses into three buffers of `capacity` bytes, as the loader (256) and the
// settings dialog (512) do.
Parsed Parse(std::string_view value, bool dropAnchors, size_t capacity = kovinard::kRuleFieldSize) {
  // Each buffer is a heap block of exactly `capacity` bytes, so a field written one byte too far
  // leaves its block. The fields are copied into strings before the blocks are freed.
  std::unique_ptr<char[]> header(new char[capacity]), search(new char[capacity]),
      folder(new char[capacity]);
  int result =
      ParseRuleValue(value, {header.get(), search.get(), folder.get(), capacity}, dropAnchors);
  return {result, {header.get(), search.get(), folder.get()}};
}

// Drops the writer's result: a value that does not fit shows up as an empty string.
std::string Format(const Fields& f, size_t capacity = kovinard::kDialogTextSize) {
  std::unique_ptr<char[]> value(new char[capacity]);
  FormatRuleValue(f.header, f.search, f.folder, value.get(), capacity);
  return value.get();
}

// Values as FormatRuleValue writes them, with what the dialog reads (anchors
// kept) and what the loader keeps (anchors dropped).
struct StoredRule {
  // The folder and header are the same for both readers; only the search text can differ, hence
  // the one extra field.
  const char* value;
  Fields asStored;
  const char* loadedSearch;
};

// A doubled colon is one colon of text and a single one ends the field. "Subject: Re:: $: box2"
// thus has the search text "Re: $", which the loader shortens to "Re: " by dropping the final $.
// After the second ending colon the rest is the folder as it stands, so "D:\a: b" needs no
// doubling.
const StoredRule kStoredRules[] = {
    {"From: friend: D:\\mail\\friends", {"From", "friend", "D:\\mail\\friends"}, "friend"},
    {"Subject: ^[list]: D:\\mail\\list", {"Subject", "^[list]", "D:\\mail\\list"}, "[list]"},
    {"Subject: Re:: $: box2", {"Subject", "Re: $", "box2"}, "Re: "},
    {"X-ML:: Name: ^$: box3", {"X-ML: Name", "^$", "box3"}, ""},
    {"Subject:: x: y: z", {"Subject: x", "y", "z"}, "y"},
    {"To::: a: b", {"To:", "a", "b"}, "a"},
    {": : box", {"", "", "box"}, ""},
    {"From: : box", {"From", "", "box"}, ""},
    {"From: x: D:\\a: b", {"From", "x", "D:\\a: b"}, "x"},
    {"From: x: ", {"From", "x", ""}, "x"},
    {"Subject: ^^a$$: f", {"Subject", "^^a$$", "f"}, "^a$"},
    {"Subject: a^b$c: f", {"Subject", "a^b$c", "f"}, "a^b$c"},
    {"Subject: \x83\x41\x83\x58: \x83\x7B\x83\x62\x83\x4E\x83\x58",
     {"Subject", "\x83\x41\x83\x58", "\x83\x7B\x83\x62\x83\x4E\x83\x58"},
     "\x83\x41\x83\x58"},
};

TEST(RuleValue, StoredValuesReadAndWriteBack) {
  for (const StoredRule& rule : kStoredRules) {
    SCOPED_TRACE(rule.value);
    Parsed dialog = Parse(rule.value, false);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.fields, rule.asStored);
    Parsed loaded = Parse(rule.value, true);
    EXPECT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.fields,
              (Fields{rule.asStored.header, rule.loadedSearch, rule.asStored.folder}));
    EXPECT_EQ(Format(rule.asStored), rule.value);
  }
}

TEST(RuleValue, AnchorsDropOnlyOneAtEachEnd) {
  struct Case {
    const char* stored;
    const char* loaded;
  };
  // One ^ at the start and one $ at the end go, and others are text: "^^a" leaves "^a", and "$^"
  // has neither in its place. In "::$" the doubled colon is read as one and the $ still goes,
  // leaving ":".
  const Case cases[] = {
      {"^abc$", "abc"},  {"^", ""},      {"$", ""},      {"^$", ""},
      {"abc$$", "abc$"}, {"a$b", "a$b"}, {"a^b", "a^b"}, {"^^a", "^a"},
      {"abc", "abc"},    {"$^", "$^"},   {"::$", ":"},   {"^::", ":"},
  };
  for (const Case& c : cases) {
    std::string value = std::string("Subject: ") + c.stored + ": box";
    Parsed loaded = Parse(value, true);
    EXPECT_EQ(loaded.fields.search, c.loaded) << value;
    EXPECT_EQ(loaded.fields.folder, "box") << value;
  }
}

TEST(RuleValue, AnySeparatorByteIsSkipped) {
  // The host's own rules are read with the same reader, whatever byte follows a colon.
  const char* values[] = {"From:\tfriend:\tbox", "From:_friend:_box",
                          "From:\x81"
                          "friend:\x81"
                          "box"};
  for (const char* value : values)
    EXPECT_EQ(Parse(value, true).fields, (Fields{"From", "friend", "box"})) << value;
}

TEST(RuleValue, MalformedValuesKeepWhatTheScanReached) {
  struct Case {
    const char* value;
    Fields loaded;
    int result;  // 1: both ending colons were there
  };
  // The result depends on the ending colons, not on the fields: "From: friend" and "From: friend:"
  // load alike but give 0 and 1. In "a:::" the first two colons are text and the third ends the
  // header, so the second ending colon is still missing.
  const Case cases[] = {
      {"", {"", "", ""}, 0},
      {"From", {"From", "", ""}, 0},
      {"From:", {"From", "", ""}, 0},
      {"From: friend", {"From", "friend", ""}, 0},
      {"From: ^friend$", {"From", "friend", ""}, 0},
      {"From: friend:", {"From", "friend", ""}, 1},
      {"a::", {"a:", "", ""}, 0},
      {"a:::", {"a:", "", ""}, 0},
      {"::::", {"::", "", ""}, 0},
  };
  for (const Case& c : cases) {
    // Exactly the value's bytes, no terminator after them: a read past the end
    // is caught by the address sanitizer.
    size_t length = std::strlen(c.value);
    std::unique_ptr<char[]> exact(new char[length + 1]);
    std::memcpy(exact.get(), c.value, length);
    Parsed loaded = Parse(std::string_view(exact.get(), length), true);
    EXPECT_EQ(loaded.result, c.result) << c.value;
    EXPECT_EQ(loaded.fields, c.loaded) << c.value;
  }
}

TEST(RuleValue, ValueEndsAtItsZeroByte) {
  // The length 14 has to be given, since the string would otherwise stop at the inner zero. What
  // follows that zero holds the second ending colon, which is why the result is 0.
  std::string value("From: a\0: b: c", 14);
  Parsed loaded = Parse(value, true);
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.fields, (Fields{"From", "a", ""}));
}

TEST(RuleValue, FieldsLongerThanTheirBuffersAreCutAndTheScanGoesOn) {
  std::string header(300, 'h');
  // A full buffer must not stop the scan: the 45 header bytes over 255 are passed over, and the
  // colon behind them still ends the field.
  std::string value = header + ": s::t: " + std::string(300, 'f');
  Parsed loaded = Parse(value, false);
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.fields, (Fields{header.substr(0, 255), "s:t", std::string(255, 'f')}));
}

TEST(RuleValue, WriterLeavesNothingWhenTheValueWouldNotFit) {
  struct Case {
    std::string header;
    std::string search;
    std::string folder;
    int result;
  };
  // ": " twice takes 4 bytes; each colon of the first two fields takes 2.
  const Case cases[] = {
      {std::string(500, 'h'), "", std::string(7, 'f'), 1},  // 511 bytes: fits
      {std::string(500, 'h'), "", std::string(8, 'f'), 0},  // 512: one too many
      {std::string(253, ':'), "", "f", 1},                  // 506 + 4 + 1
      {std::string(254, ':'), "", "", 0},                   // 508 + 4
      {std::string(252, ':'), "", "ab", 1},                 // 504 + 4 + 2
      {std::string(252, ':'), "::", "", 0},                 // 504 + 4 + 4
  };
  for (const Case& c : cases) {
    char value[kovinard::kDialogTextSize];
    // Filling the buffer first proves that the empty string after a failure was put there by the
    // writer.
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(FormatRuleValue(c.header, c.search, c.folder, value, sizeof value), c.result)
        << c.header.size() << "/" << c.folder.size();
    if (c.result) {
      EXPECT_EQ(Parse(value, false, sizeof value).fields, (Fields{c.header, c.search, c.folder}));
    } else {
      EXPECT_STREQ(value, "");
    }
  }
}

// Texts drawn from the bytes that matter to the format, and Shift_JIS pairs.
std::string RandomText(std::mt19937& random, size_t maxLength) {
  // The colon is listed twice and so drawn twice as often as the other bytes. N, U and L are there
  // so that a field can begin with the end marker.
  static const char kBytes[] = {':', ':', '^',    '$',    ' ',    'a',    'Z',  'N',
                                'U', 'L', '\x83', '\x41', '\x81', '\x46', '\\', '\t'};
  // Both bounds are inclusive, hence the minus 1. The standard leaves the mapping of this
  // distribution open, so the texts can differ between standard libraries in spite of the fixed
  // seed.
  std::uniform_int_distribution<size_t> length(0, maxLength), pick(0, sizeof kBytes - 1);
  std::string text(length(random), ' ');
  for (char& byte : text) byte = kBytes[pick(random)];
  return text;
}

TEST(RuleValue, WhatTheWriterWritesTheReaderGivesBack) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 2000; ++round) {
    // Fields of at most 80 bytes fit even when they are all colons: 160 + 160 + 80 + 4 is 404,
    // below 512. That is why the write may be asserted to succeed.
    Fields fields{RandomText(random, 80), RandomText(random, 80), RandomText(random, 80)};
    char value[kovinard::kDialogTextSize];
    ASSERT_EQ(FormatRuleValue(fields.header, fields.search, fields.folder, value, sizeof value), 1);
    SCOPED_TRACE(value);
    // The header stands first in the value and NULL has no colon to double, so the value begins
    // with NULL exactly when the header does. A header "NUL" is followed by its colon and does not
    // count.
    EXPECT_EQ(kovinard::IsRuleListEnd(value), fields.header.compare(0, 4, "NULL") == 0);
    // Anchors are kept here, since dropping them would lose a ^ or $ that was drawn as text.
    Parsed back = Parse(value, false, sizeof value);
    EXPECT_EQ(back.result, 1);
    EXPECT_EQ(back.fields, fields);
  }
}

TEST(RuleValue, ListEndsAtAValueThatBeginsWithNull) {
  struct Case {
    const char* value;
    bool end;
  };
  // The marker is compared with case and only at the very start, so "null" and " NULL" are
  // ordinary values.
  const Case cases[] = {{"NULL", true},       {"NULLx: y: z", true}, {"NUL", false},
                        {"null", false},      {" NULL", false},      {"", false},
                        {"Null: a: b", false}};
  for (const Case& c : cases) EXPECT_EQ(kovinard::IsRuleListEnd(c.value), c.end) << c.value;
}

}  // namespace
