// The rule checker's reading of INI files and its report of rule problems.
#include <gtest/gtest.h>

#include <string>

#include "receipt/rule_loader.h"
#include "rulecheck/checker_texts.h"
#include "rulecheck/command_line.h"
#include "rulecheck/ini_file.h"
#include "rulecheck/quote_marks_report.h"
#include "rulecheck/several_codes.h"
#include "rulecheck/terminal_text.h"

namespace {

// Makes a file from text without touching the disk. `loaded` has to be set, or lookups would treat
// the file as absent and give their defaults.
kovinard::IniFile Ini(std::string text) {
  kovinard::IniFile file;
  file.text = std::move(text);
  file.loaded = true;
  return file;
}

// `capacity` counts the terminator and must not exceed the 512 bytes of the local buffer.
// "DEFAULT" as the fallback lets a missing key be told from an empty value.
std::string Text(const kovinard::IniFile& file, const char* section, const char* key,
                 size_t capacity = 256) {
  char value[512];
  kovinard::ProfileText(file, section, key, "DEFAULT", value, capacity);
  return value;
}

TEST(IniFile, ValuesAsTheProfileFunctionsGiveThem) {
  kovinard::IniFile file =
      Ini("; a comment\r\n"
          "[Other]\r\nkey=other\r\n"
          "  [wexorim]  \r\n"
          "Plain=value\r\n"
          "  Spaced  =   inner  text   \r\n"
          "Quoted=\"quoted value\"\r\n"
          "Single='single'\r\n"
          "HalfQuote=\"open\r\n"
          "Empty=\r\n"
          "Twice=first\r\nTwice=second\r\n"
          "Equals=a=b\n");
  struct Case {
    const char* key;
    std::string expected;
  };
  // Keys are matched without case, and blanks round key and value go while inner ones stay. One
  // pair of matching quotes is removed, but a lone opening quote is kept. The first of two equal
  // keys counts, and only the first equals sign divides the line.
  const Case cases[] = {
      {"plain", "value"},   {"SPACED", "inner  text"}, {"Quoted", "quoted value"},
      {"Single", "single"}, {"HalfQuote", "\"open"},   {"Empty", ""},
      {"Twice", "first"},   {"Equals", "a=b"},         {"Missing", "DEFAULT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(file, "WEXORIM", c.key), c.expected) << c.key;
  EXPECT_EQ(Text(file, "Other", "key"), "other");
  EXPECT_EQ(Text(file, "Absent", "key"), "DEFAULT");
  // A default-made file was never loaded, so even a key that exists in the other file gives the
  // default.
  EXPECT_EQ(Text(kovinard::IniFile(), "WEXORIM", "Plain"), "DEFAULT");
}

TEST(IniFile, TextsAreCutWithoutSplittingADoubleByteCharacter) {
  // "あい" is 0x82 0xA0 0x82 0xA2 in Shift_JIS.
  kovinard::IniFile file = Ini("[s]\nk=a\x82\xA0\x82\xA2\n");
  // Capacity 4 leaves three bytes for text: the a and one character. Capacity 5 leaves four, but
  // the fourth would be half of the second character, so the result stays the same; 6 holds all
  // five bytes.
  EXPECT_EQ(Text(file, "s", "k", 4), "a\x82\xA0");
  EXPECT_EQ(Text(file, "s", "k", 5), "a\x82\xA0");
  EXPECT_EQ(Text(file, "s", "k", 6), "a\x82\xA0\x82\xA2");
}

TEST(IniFile, NumbersAsGetPrivateProfileIntReadsThem) {
  kovinard::IniFile file = Ini("[s]\na=12\nb=12xyz\nc=abc\nd=\ne= -5\nf=+7\ng=4294967295\n");
  struct Case {
    const char* key;
    int32_t expected;
  };
  // Text without digits reads as 0, while an empty value counts like a missing key and gives 99.
  // Digits end at the first other character, so "12xyz" is 12. 4294967295 is all ones in 32 bits
  // and comes back as -1.
  const Case cases[] = {{"a", 12}, {"b", 12}, {"c", 0},  {"d", 99},
                        {"e", -5}, {"f", 7},  {"g", -1}, {"missing", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(kovinard::ProfileInt(file, "s", c.key, 99), c.expected) << c.key;
}

// Needs the file as well as the table loaded from it, and the two must belong together. The case
// setting affects which rules count as shadowed.
std::vector<std::string> Problems(const kovinard::IniFile& file,
                                  const kovinard::RuleTableRecord& table, bool caseSensitive) {
  return kovinard::FindRuleProblems(
      file, table, caseSensitive, *kovinard::CheckerTextsFor(kovinard::Language::kEnglish).report);
}

// Each call loads over the static table left by the call before and returns a copy, so a caller's
// table does not change when the next one is loaded.
kovinard::RuleTableRecord Load(const kovinard::IniFile& file) {
  static kovinard::RuleTableRecord table;
  kovinard::LoadRuleTable(kovinard::ProfileReaderFor(file), table);
  return table;
}

TEST(RuleProblems, CleanRulesHaveNone) {
  // In Rule3 the three colons after X-ML are a doubled one, which is text, and a single one, which
  // ends the header. The doubled colon in "a::b" becomes one colon in the same way.
  kovinard::IniFile file =
      Ini("[WEXORIM]\nRuleNumber=3\nRule1=From: a@example.jp: box1\nRule2=Subject: ^[x]$: box2\n"
          "Rule3=X-ML::: a::b: C:\\box3\n");
  kovinard::RuleTableRecord table = Load(file);
  ASSERT_EQ(table.count, 3);
  EXPECT_STREQ(table.entries[1].searchText, "[x]");
  // Doubled colons are text, not field ends: each field's end has its blank.
  EXPECT_STREQ(table.entries[2].headerName, "X-ML:");
  EXPECT_STREQ(table.entries[2].searchText, "a:b");
  EXPECT_TRUE(Problems(file, table, false).empty());
}

TEST(RuleProblems, EachKindIsReported) {
  struct Case {
    const char* name;
    std::string ini;
    bool caseSensitive;
    // Comparing only the start leaves the rest of the wording free, but it ties the order of the
    // reports: the expected problem has to come first.
    std::string expectedStart;  // the start of the first problem reported
    size_t problems = 1;
  };
  // In the "cut" case "From: a: " is 9 bytes and the path 300, so the 309 reported is the whole
  // value, not what was kept of it. In the "shadowed" case a subject that contains "Big SALE" also
  // contains "sale" once case is folded, so the earlier rule always takes the mail. An empty
  // search text shadows in the same way, even with exact case.
  const Case cases[] = {
      {"gap", "[WEXORIM]\nRuleNumber=3\nRule1=From: a: b1\nRule3=From: c: b3\n", false,
       "Rule2 is missing or begins with NULL, but RuleNumber is 3"},
      {"over 500", "[WEXORIM]\nRuleNumber=501\n", false, "RuleNumber is 501, above 500", 2},
      {"unsplittable", "[WEXORIM]\nRuleNumber=1\nRule1=From only\n", false,
       "Rule1 \"From only\" cannot be split"},
      {"cut", "[WEXORIM]\nRuleNumber=1\nRule1=From: a: " + std::string(300, 'p') + "\n", false,
       "Rule1 is 309 bytes long"},
      {"shadowed",
       "[WEXORIM]\nRuleNumber=2\nRule1=Subject: sale: b1\nRule2=subject: Big SALE: b2\n", false,
       "Rule2 can never take a mail: Rule1"},
      {"empty search shadows", "[WEXORIM]\nRuleNumber=2\nRule1=To: : b1\nRule2=To: x: b2\n", true,
       "Rule2 can never take a mail: Rule1"},
      {"no blank after the header name", "[WEXORIM]\nRuleNumber=1\nRule1=From:friend: C:\\x\n",
       false,
       "Rule1 \"From:friend: C:\\x\": after the colon that ends its header name comes \"f\", not a "
       "blank; that byte is dropped as the separator, so the search text loads as \"riend\""},
      {"a tab after the search text", "[WEXORIM]\nRuleNumber=1\nRule1=From: friend:\tbox\n", false,
       "Rule1 \"From: friend:\tbox\": after the colon that ends its search text comes the byte 0x09, "
       "not a blank; that byte is dropped as the separator, so the folder path loads as \"box\""},
      {"no blank after either", "[WEXORIM]\nRuleNumber=1\nRule1=From:friend:C:\\x\n", false,
       "Rule1 \"From:friend:C:\\x\": after the colon that ends its header name", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kovinard::IniFile file = Ini(c.ini);
    std::vector<std::string> problems = Problems(file, Load(file), c.caseSensitive);
    // Asserted, not expected, because the next line reads the first element.
    ASSERT_EQ(problems.size(), c.problems);
    EXPECT_EQ(problems[0].substr(0, c.expectedStart.size()), c.expectedStart);
  }
}

TEST(RuleProblems, CaseDecidesWhetherARuleIsShadowed) {
  kovinard::IniFile file =
      Ini("[WEXORIM]\nRuleNumber=2\nRule1=Subject: sale: b1\nRule2=Subject: SALE now: b2\n");
  // Folded, "SALE now" contains "sale" and Rule1 always gets there first. With exact case it does
  // not, so Rule2 can still take a mail.
  EXPECT_EQ(Problems(file, Load(file), false).size(), 1u);
  EXPECT_TRUE(Problems(file, Load(file), true).empty());
}

}  // namespace

namespace {

TEST(SeveralCodes, TheCheckerNamesEachCharacterARuleWritesWithAnotherCode) {
  // 髙 as its NEC-selected code, ≒ as NEC row 13, and 橋 that has one code.
  kovinard::IniFile account = Ini(
      "[WEXORIM]\r\nRuleNumber=2\r\nRule1=Subject: \xEE\xE0\x8B\xB4\xEE\xE0: a\r\nRule2=Subject: \x87\x90 x: b\r\n");
  static kovinard::RuleTableRecord table;
  kovinard::LoadRuleTable(kovinard::ProfileReaderFor(account), table);
  ASSERT_EQ(table.count, 2);
  // Loading has already replaced EE E0 by FB FC, so the table alone no longer shows what was
  // written. That is why the notes are made from the account text and the table together.
  EXPECT_EQ(std::string(table.entries[0].searchText), "\xFB\xFC\x8B\xB4\xFB\xFC");
  const char* pattern = kovinard::CheckerTextsFor(kovinard::Language::kEnglish).severalCodes;
  std::vector<std::string> notes = kovinard::SeveralCodeNotes(account, table, pattern);
  // Rule1 writes the same character twice and still gets one note, so two notes come from three
  // occurrences.
  ASSERT_EQ(notes.size(), 2u) << ::testing::PrintToString(notes);
  EXPECT_NE(
      notes[0].find(
          "Rule1's search text writes \"\xFB\xFC\" as EE E0; the plug-in compares it as FB FC"),
      std::string::npos)
      << notes[0];
  EXPECT_NE(
      notes[1].find(
          "Rule2's search text writes \"\x81\xE0\" as 87 90; the plug-in compares it as 81 E0"),
      std::string::npos)
      << notes[1];
  kovinard::IniFile plain =
      Ini("[WEXORIM]\r\nRuleNumber=1\r\nRule1=Subject: \xFB\xFC\x8B\xB4: a\r\n");
  // Loads over the same table, which now has to agree with the new file. The text already uses FB
  // FC, the code that is compared, so there is nothing to tell.
  kovinard::LoadRuleTable(kovinard::ProfileReaderFor(plain), table);
  EXPECT_TRUE(kovinard::SeveralCodeNotes(plain, table, pattern).empty());
}

TEST(QuoteMarksReport, NamesTheMarksInForceAndWhatStartUpDrops) {
  struct Case {
    std::string ini;
    std::vector<std::string> lines;
  };
  const std::string fullWidth = "\x81\x84";  // "＞"
  // The two built-in marks come first and stay whether qmarks is missing, empty or set. With nine
  // digits the first eight are added and a note tells of the rest. Where several kinds of byte are
  // dropped, each kind has its own note, and the notes quote the setting as it was written, not as
  // it was cleaned.
  const Case cases[] = {
      {"", {"quote marks: \">\" \"|\""}},
      {"[WEXORIM]\nqmarks=\n", {"quote marks: \">\" \"|\""}},
      {"[WEXORIM]\nqmarks=" + fullWidth + ":\n",
       {"quote marks: \">\" \"|\" \"" + fullWidth + "\" \":\""}},
      {"[WEXORIM]\nqmarks=\"" + fullWidth + " \x01\xB1\"\n",
       {"quote marks: \">\" \"|\" \"" + fullWidth + "\"",
        "note: qmarks \"" + fullWidth +
            " \x01\xB1\" holds a blank (or a full-width space), which is dropped",
        "note: qmarks \"" + fullWidth + " \x01\xB1\" holds a control character, which is dropped",
        "note: qmarks \"" + fullWidth +
            " \x01\xB1\" holds a byte that is neither printable ASCII nor part of a "
            "double-byte character (such as a half-width katakana), which is dropped"}},
      {"[WEXORIM]\nqmarks=123456789\n",
       {"quote marks: \">\" \"|\" \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\"",
        "note: qmarks \"123456789\" holds more than 8 marks: only the first 8 count"}},
  };
  // Whole lists are compared, so an extra line, a missing one or a changed order fails the case.
  for (const Case& c : cases)
    EXPECT_EQ(kovinard::DescribeQuoteMarks(
                  Ini(c.ini), kovinard::CheckerTextsFor(kovinard::Language::kEnglish).quoteMarks),
              c.lines)
        << c.ini;
}

}  // namespace
