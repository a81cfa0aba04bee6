// The header decoder's charsets and code page 932 forms, over the portable
// code and iconv (the rule checker's conversion).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/folded_text.h"
#include "receipt/charset_conversion.h"
#include "receipt/cp932_form.h"
#include "receipt/header_decoder.h"
#include "receipt/receipt_filter.h"
#include "receipt/rule_loader.h"
#include "tests/support/cp932_expectation.h"
#include "tests/support/decoder_sweeps.h"
#include "tests/support/decoding_cases.h"

namespace {

using test_cp932::Hex;
using test_cp932::QWord;

using test_cp932::Decode;

// Literals in this file are Shift_JIS once compiled; u8 literals stay UTF-8.
TEST(Charsets, RealMailValuesComeOutAsTheUserTypesThem) {
  for (const test_cp932::DecodeCase& c : test_cp932::kRealMailValues)
    EXPECT_EQ(Hex(Decode(c.text)), Hex(c.decoded)) << c.what;
  // Wine has no GB18030; iconv does.
  EXPECT_EQ(Decode("=?GB18030?B?lTKDNw==?= =?GB18030?B?u+HS6Q==?="), "?\x89\xEF?");
}

// Cases alternate by index, hyphens and digits counting too: utf-8 becomes UtF-8 with upperFirst
// and uTf-8 without. Called with both, each letter of a name is tried in upper and lower case.
std::string MixedCase(const std::string& name, bool upperFirst) {
  std::string mixed = name;
  for (size_t i = 0; i < mixed.size(); ++i)
    mixed[i] = static_cast<char>(((i % 2 == 0) == upperFirst)
                                     ? std::toupper(static_cast<unsigned char>(mixed[i]))
                                     : std::tolower(static_cast<unsigned char>(mixed[i])));
  return mixed;
}

TEST(Charsets, EveryNameAndAliasIsReadWholeAndWithoutRegardToCase) {
  for (const char* name : test_cp932::kCharsetNames)
    for (bool upperFirst : {true, false}) {
      // The underscore turns into a space only when the word is decoded, so a name that is not
      // recognised leaves the word unchanged and cannot pass by accident.
      std::string word = "=?" + MixedCase(name, upperFirst) + "?Q?Meeting_notes?=";
      EXPECT_EQ(Decode(word), "Meeting notes") << word;
    }
  // The table holds the names above and nothing else.
  EXPECT_EQ(kovinard::CharsetCount(),
            sizeof test_cp932::kCharsetNames / sizeof test_cp932::kCharsetNames[0]);
  // UTF-8X would be taken if the comparison stopped at the end of UTF-8, and UTF- if it stopped at
  // the end of the name in the mail. Either way the word must stay as it is, markers included.
  const char* const onlyBeginLikeOne[] = {"UTF-8X",       "UTF-",    "ISO-2022-JPX", "ISO-2022-J",
                                          "Shift_JISX",   "EUC-JP2", "US-ASCII-1",   "latin10",
                                          "ISO-8859-150", "Big5X",   "GB2312-80",    "KOI8",
                                          "X-UNKNOWN"};
  for (const char* name : onlyBeginLikeOne) {
    std::string word = std::string("=?") + name + "?Q?Meeting?=";
    EXPECT_EQ(Decode(word), word) << name;
  }
}

TEST(Charsets, EveryBmpCharacterBecomesWhatCodePage932HoldsForIt) {
  std::vector<std::string> wrong = test_cp932::BmpCharactersDecodedWrong();
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// Rows and cells as the platform (iconv's EUC-JP) converts them, in the one
// form; empty where it holds no character.
std::string PlatformEucJp(const std::string& euc) {
  static const kovinard::PlatformCharset kEucJp = {20932, "EUC-JP"};
  char converted[8];
  size_t length = kovinard::PlatformToShiftJis(kEucJp, euc, converted, sizeof converted);
  // A question mark is 0x3F and second bytes begin at 0x40, so one found here stands for a failed
  // conversion and cannot be half of a character.
  if (length == kovinard::kUnknownCharset || length == 0 ||
      std::memchr(converted, '?', length) != nullptr)
    return "";
  // One character can have several codes in code page 932, and iconv may pick another than the
  // decoder; without this step equal characters could be reported as different.
  kovinard::PutInOneForm(converted, length);
  return {converted, length};
}

TEST(Charsets, EveryJisX0208RowAndCellAndHalfWidthKatakanaAsThePlatformConvertsIt) {
  int compared = 0;
  std::vector<std::string> wrong =
      test_cp932::JisX0208AndKatakanaDecodedWrong(PlatformEucJp, compared);
  // The sweep counts what it really compares. Without this lower bound, a conversion that held no
  // characters would leave the list of errors empty and the test would pass.
  EXPECT_GT(compared, 3 * 6800);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// UTF-8, read without iconv, gives what iconv's own reading of it gives, for
// valid characters of every length and for bytes that begin none: sequences
// cut short, overlong forms, surrogates and code points beyond U+10FFFF.
TEST(Charsets, Utf8IsConvertedAsIconvConvertsIt) {
  // A record apart from kUtf8Charset, so that this conversion goes through iconv; with the same
  // record the loop would compare one reader with itself.
  static const kovinard::PlatformCharset kUtf8ThroughIconv = {0, "UTF-8"};
  // The zero byte needs the counted constructor, since a plain literal would end at it and add
  // nothing to the text.
  const std::string pieces[] = {"a",        "\xC3\xA9",     "\xE4\xBC\x9A", "\xF0\x9F\x98\x80",
                                "\xE4\xBC", "\xC0\x80",     "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\x80",     "\xE3\x80\x9C", "\xFF",         std::string(1, '\0')};
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (size_t n = 1 + random() % 6; n > 0; --n) text += pieces[random() % std::size(pieces)];
    char own[64], throughIconv[64];
    size_t length = kovinard::PlatformToShiftJis(kovinard::kUtf8Charset, text, own, sizeof own);
    size_t expected =
        kovinard::PlatformToShiftJis(kUtf8ThroughIconv, text, throughIconv, sizeof throughIconv);
    ASSERT_EQ(std::string(own, length), std::string(throughIconv, expected)) << Hex(text);
  }
}

TEST(Charsets, TheOneFormIsIconvsOwnRoundTripThroughUnicode) {
  // iconv's code page 932 read into UTF-16 and written back, for every
  // double-byte code it holds.
  static const kovinard::PlatformCharset kCp932 = {932, "CP932"};
  int changed = 0;
  std::vector<std::string> wrong;
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      std::string from = test_cp932::CodeBytes(code);
      char back[4];
      size_t length = kovinard::PlatformToShiftJis(kCp932, from, back, sizeof back);
      // Half-width katakana bytes are no lead bytes, and a code that holds no character does not
      // come back as two bytes without a question mark; both are left out.
      if (!kovinard::IsShiftJisLeadByte(static_cast<unsigned char>(lead)) || length != 2 ||
          std::memchr(back, '?', length) != nullptr)
        continue;
      uint16_t kept = kovinard::OneFormOf(code);
      changed += kept != code;
      if (std::string(back, 2) != test_cp932::CodeBytes(kept) && wrong.size() < 20)
        wrong.push_back(Hex(from) + "becomes " + Hex(std::string(back, 2)) + "kept " +
                        Hex(test_cp932::CodeBytes(kept)));
    }
  // If iconv and OneFormOf both left each code alone, the comparison above would still hold; the
  // count shows that codes such as EE E0, which becomes FB FC, are really changed.
  EXPECT_EQ(changed, 398);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(Charsets, CaseFoldingKnowsEveryLeadByteOfShiftJis) {
  // A second byte between A and Z never folds, whatever lead byte is before it.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // From 0xA0 to 0xDF no character of two bytes begins, so an A after such a byte is a letter of
    // its own and does fold.
    if (lead > 0x9F && lead < 0xE0) continue;
    std::string upper{static_cast<char>(lead), 'A'}, lower{static_cast<char>(lead), 'a'};
    EXPECT_FALSE(kovinard::EqualIgnoringCase(upper, lower)) << Hex(upper);
    std::string lowered(2, '\0');
    kovinard::LowerAsciiLetters(upper, lowered.data());
    EXPECT_EQ(kovinard::FindInLowered(lowered, lower), std::string_view::npos) << Hex(upper);
  }
}

// A profile of one rule, as Account.ini holds it.
struct OneRuleProfile {
  const char* value;
};

int32_t ReadCount(void*, const char*, const char*, int32_t) { return 1; }

// Whatever entry is asked for, the one rule is the answer. snprintf ends the value with a zero
// byte and cuts one that is longer than the capacity.
void ReadValue(void* context, const char*, const char*, const char*, char* value, size_t capacity) {
  std::snprintf(value, capacity, "%s", static_cast<OneRuleProfile*>(context)->value);
}

// Hands out the text piece by piece and removes what it gave, so the next call goes on from there
// and an empty text returns 0 as the end.
size_t ReadString(void* source, unsigned char* into, size_t capacity) {
  std::string& text = *static_cast<std::string*>(source);
  size_t length = text.size() < capacity ? text.size() : capacity;
  std::memcpy(into, text.data(), length);
  text.erase(0, length);
  return length;
}

TEST(Charsets, ARuleWrittenWithAnyCodeOfACharacterMeetsAMailWithAnyOther) {
  struct Case {
    const char* what;
    const char* stored;  // the rule as Account.ini holds it
    std::string mail;
  };
  // NcKl in the fourth case is 35 C2 A5, the digit 5 and U+00A5, which has to arrive as 5C to meet
  // the rule. In the first, JIS 7C 62 is EE E0 in Shift_JIS.
  const Case cases[] = {
      {"NEC-selected rule, Outlook's ISO-2022-JP", "Subject: \xEE\xE0\x8B\xB4: box",
       "Subject: =?ISO-2022-JP?B?GyRCfGI2NhsoQg==?=\n\n"},
      {"IBM rule, NEC-selected raw Shift_JIS", "Subject: \xFB\xFC\x8B\xB4: box",
       "Subject: \xEE\xE0\x8B\xB4\n\n"},
      {"NEC row 13 rule, JIS X 0208 mail", "Subject: \x87\x90: box",
       "Subject: =?ISO-2022-JP?B?GyRCImIbKEI=?=\n\n"},
      {"yen rule typed as 5C, UTF-8 mail", "Subject: 5\\: box", "Subject: =?UTF-8?B?NcKl?=\n\n"},
      {"an ISO-8859-1 subject", "Subject: Meeting: box",
       "Subject: =?ISO-8859-1?Q?Meeting_notes?=\n\n"},
  };
  for (const Case& c : cases) {
    static kovinard::RuleTableRecord table;
    OneRuleProfile profile = {c.stored};
    kovinard::LoadRuleTable({ReadCount, ReadValue, &profile}, table);
    ASSERT_EQ(table.count, 1) << c.what;
    kovinard::RuleSet rules = {table.entries, table.count, false, &table.names};
    std::string mail = c.mail;
    kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadString, &mail);
    EXPECT_EQ(kovinard::JudgeMailHeader(reader, {"", ""}, rules, kovinard::PlatformToShiftJis).rule,
              0)
        << c.what;
  }
}

}  // namespace
