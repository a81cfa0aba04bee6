/*
 * Runs header texts through the decoder and compares the Shift_JIS bytes that come out. The tables
 * pair a raw text with its expected form, first where decoding succeeds and then where the text
 * stays or takes question marks. IsOwnDecodedForm is held against Decode, since a text it accepts
 * must come out of decoding unchanged. The last tests call DecodeHeaderText directly, to see that
 * it keeps to its capacity and that its offsets lead from a raw byte to the decoded value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receipt/header_decoder.h"
#include "receipt/charset_conversion.h"
#include "tests/support/decoder_sweeps.h"
#include "tests/support/decoding_cases.h"
#include "text/folded_text.h"

namespace {

using test_cp932::Decode;
using test_cp932::DecodeCase;

// Literals in this file are Shift_JIS once compiled; u8 literals stay UTF-8.
TEST(HeaderDecoder, EncodedWordsAndRawBytesBecomeShiftJis) {
  // The two halves of the split character are E4 BC 9A E8 and AD B0: neighbouring words of one
  // charset have to be joined as bytes before they are converted, or neither part of the second
  // character could be read. In the EUC-JP case 8E introduces each half-width katakana, 8E B6 and
  // 8E C5.
  const DecodeCase cases[] = {
      {"ISO-2022-JP, B", "=?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=", "会議"},
      {"charset and encoding in lower case", "=?iso-2022-jp?b?GyRCMnE1RBsoQg==?=", "会議"},
      {"a language after the charset", "=?ISO-2022-JP*ja?B?GyRCMnE1RBsoQg==?=", "会議"},
      {"UTF-8, B", "=?UTF-8?B?5Lya6K2w?=", "会議"},
      {"UTF-8, Q with an underscore", "=?utf-8?q?=E4=BC=9A=E8=AD=B0_x?=", "会議 x"},
      {"Shift_JIS", "=?Shift_JIS?B?ie+LYw==?=", "会議"},
      {"CP932", "=?CP932?B?ie+LYw==?=", "会議"},
      {"EUC-JP with half-width katakana", "=?EUC-JP?B?svG1xI62jsU=?=", "会議ｶﾅ"},
      {"US-ASCII", "=?us-ascii?Q?hello?=", "hello"},
      {"text around a word", "Re: =?UTF-8?B?5Lya6K2w?= (2)\n", "Re: 会議 (2)\n"},
      {"white space between two words is dropped", "=?UTF-8?B?5Lya?=  \t =?UTF-8?B?6K2w?=", "会議"},
      {"words that touch", "=?UTF-8?B?5Lya?==?UTF-8?B?6K2w?=", "会議"},
      {"a character split over two words", "=?UTF-8?B?5Lya6A==?= =?UTF-8?B?rbA=?=", "会議"},
      {"two charsets side by side",
       "=?ISO-2022-JP?B?GyRCMnE1RBsoQg==?= =?UTF-8?B?5Lya?=", "会議会"},
      {"half-width katakana in ISO-2022-JP", "=?ISO-2022-JP?B?GyhJNkUbKEI=?=", "ｶﾅ"},
      {"raw ISO-2022-JP", "Subject: \x1B$B2q5D\x1B(B 1\n", "Subject: 会議 1\n"},
      {"raw UTF-8", u8"Subject: 会議 1\n", "Subject: 会議 1\n"},
      {"raw Shift_JIS stays", "Subject: 会議 1\n", "Subject: 会議 1\n"},
      {"raw bytes that are neither stay", "Subject: \xFF\xFE\n", "Subject: \xFF\xFE\n"},
      // Mac and phone clients send these code points for the same characters.
      {"wave dash, minus, em dash, double line", u8"1日〜3日 −5 — ‖",
       "1日\x81\x60"
       "3日 \x81\x7C"
       "5 \x81\x5C \x81\x61"},
      {"cent, pound and not signs", u8"¢£¬", "\x81\x91\x81\x92\x81\xCA"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.text), c.decoded) << c.what;
}

TEST(HeaderDecoder, WhatCannotBeDecodedStaysOrBecomesAPlaceholder) {
  // A word that is badly formed or names an unknown charset stays as text; one that can be read
  // gives a question mark for what has no code. An accented e and an emoji give one each, though
  // they are two and four bytes, while E4 BC, cut short, gives one for each byte.
  const DecodeCase cases[] = {
      {"unknown charset", "=?X-UNKNOWN?B?0NLJ18XU?=", "=?X-UNKNOWN?B?0NLJ18XU?="},
      {"a character outside base64", "=?UTF-8?B?5Ly!?=", "=?UTF-8?B?5Ly!?="},
      {"base64 one short", "=?UTF-8?B?5Lya6?=", "=?UTF-8?B?5Lya6?="},
      {"padding inside", "=?UTF-8?B?5L=ya?=", "=?UTF-8?B?5L=ya?="},
      {"a bad Q escape", "=?UTF-8?Q?=ZZ?=", "=?UTF-8?Q?=ZZ?="},
      {"an unknown encoding", "=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
      {"no end", "=?UTF-8?B?5Lya", "=?UTF-8?B?5Lya"},
      {"blank inside", "=?UTF-8?B?5L ya?=", "=?UTF-8?B?5L ya?="},
      {"bare markers", "a =? b ?= c", "a =? b ?= c"},
      {"space beside a word that stays",
       "=?UTF-8?B?5Lya?= =?X?B?AA==?= =?UTF-8?B?6K2w?=", "会 =?X?B?AA==?= 議"},
      {"characters Shift_JIS lacks", "=?UTF-8?B?w6nwn5iAeA==?=", "??x"},
      {"bytes that are no UTF-8", "=?UTF-8?Q?a=FFb=E4=BCc?=", "a?b??c"},
      {"JIS X 0212 in EUC-JP", "=?EUC-JP?B?YY+woWI=?=", "a?b"},
      {"8-bit bytes in US-ASCII", "=?US-ASCII?Q?a=E9b?=", "a?b"},
      {"an escape sequence of no known set", "=?ISO-2022-JP?Q?=1B$Xa?=", "?$Xa"},
      {"half a JIS character", "=?ISO-2022-JP?Q?=1B$B2?=", "?"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.text), c.decoded) << c.what;
}

TEST(HeaderDecoder, ATextThatNeedsNoDecodingIsItsOwnDecoding) {
  const std::string texts[] = {
      "Subject: plain text\n",       "To: a@example.com,\tb@example.com\n",
      "X: =?only?= a=?b?=c ?= =?\n", "Subject: 全角の件名 ｶﾀｶﾅ\n",
      std::string("X: a\0b\n", 7),   "",
  };
  for (const std::string& text : texts) EXPECT_EQ(Decode(text), text);
}

// An equals sign, an escape or an 8-bit byte at each place of texts of every
// length, shorter and longer than the eight bytes read at once; the lowered
// form written on the way is LowerAsciiLetters'.
TEST(HeaderDecoder, ATextIsItsOwnDecodedFormOnlyWithoutWhatDecodingMayChange) {
  struct Case {
    std::string inserted;
    bool own;
  };
  const Case cases[] = {{"", true},    {"=", true},     {"=x?", true},
                        {"=?", false}, {"\x1B", false}, {"\x80", false}};
  // The at sign, brackets, backtick and brace are neighbours of the letter ranges, so a range that
  // is off by one shows. The text holds no equals sign or question mark, so an inserted equals
  // sign cannot form a marker with what follows.
  const std::string whole = "Re: [Z@] ABC-xyz `{AZ";
  // With an insert at place 7, the equals sign ends the first eight bytes and the question mark
  // begins the next; a search within blocks alone would miss that pair.
  for (size_t length = 0; length <= whole.size(); ++length) {
    const std::string plain = whole.substr(0, length);
    for (size_t at = 0; at <= plain.size(); ++at) {
      for (const Case& c : cases) {
        std::string text = plain.substr(0, at) + c.inserted + plain.substr(at);
        EXPECT_EQ(kovinard::IsOwnDecodedForm(text), c.own) << at << " " << text;
        std::string lowered(text.size(), '#');
        EXPECT_EQ(kovinard::IsOwnDecodedForm(text, lowered.data()), c.own) << at << " " << text;
        if (c.own) {
          EXPECT_EQ(Decode(text), text);
          std::string expected(text.size(), '#');
          kovinard::LowerAsciiLetters(text, expected.data());
          EXPECT_EQ(lowered, expected) << text;
        }
      }
    }
  }
}

TEST(HeaderDecoder, OutputIsBoundedByItsCapacity) {
  // Ends in the NEC-selected code of an IBM kanji, whose one form has another first byte.
  const std::string text = "=?UTF-8?B?5Lya6K2w?= abcdef \x1B$B2q5D\x1B(B \xEE\xE0";
  // The whole decoding is 19 bytes, so 18 leaves room for only the first byte of the last
  // character, and 19 holds it all.
  for (size_t capacity = 0; capacity < 20; ++capacity) {
    // The extra byte past the capacity keeps its filler unless the decoder writes too far.
    std::string buffer(capacity + 1, '#');
    size_t length =
        kovinard::DecodeHeaderText(text, kovinard::PlatformToShiftJis, buffer.data(), capacity);
    EXPECT_LE(length, capacity);
    EXPECT_EQ(buffer[capacity], '#') << capacity;
    EXPECT_EQ(buffer.substr(0, length), Decode(text).substr(0, length)) << capacity;
  }
}

TEST(HeaderDecoder, TellsWhereEachValueBegins) {
  const std::string text = "Subject: Re: =?UTF-8?B?5Lya?= =?UTF-8?B?6K2w?= \x1B$B2q\x1B(B!\n";
  // One place for each raw byte and one for the end, which the last check below reads.
  std::vector<uint16_t> at(text.size() + 1);
  std::string decoded(256, '\0');
  size_t length = kovinard::DecodeHeaderText(text, kovinard::PlatformToShiftJis, decoded.data(),
                                             decoded.size(), at.data());
  decoded.resize(length);
  ASSERT_EQ(decoded, "Subject: Re: 会議 会!\n");
  auto valueFrom = [&](size_t raw) { return decoded.substr(at[raw]); };
  EXPECT_EQ(valueFrom(0), decoded);
  EXPECT_EQ(valueFrom(8), " Re: 会議 会!\n");
  size_t word = text.find("=?");
  EXPECT_EQ(valueFrom(word), "会議 会!\n");
  // The two words are decoded as one run, so a raw place within them has no decoded byte of its
  // own and leads to the space after the second.
  EXPECT_EQ(valueFrom(word + 3), " 会!\n");  // inside the words: after them
  EXPECT_EQ(valueFrom(text.find('!')), "!\n");
  EXPECT_EQ(valueFrom(text.size()), "");
}

}  // namespace
