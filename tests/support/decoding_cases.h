// Header values as real mail clients write them, and the charset names they
// use, with what the decoder must make of each: shared by the native tier
// (iconv) and the Wine tier (the system's code pages), since both must give
// the same. Literals are Shift_JIS once compiled; u8 literals stay UTF-8.
#pragma once

#include <string>

namespace test_cp932 {

// Pairs a header value, as raw bytes or encoded-words, with the exact bytes that decoding it has
// to give; the charset list further down holds labels only, with no expected text.
struct DecodeCase {
  const char* what;
  // Valid UTF-8 alone does not settle what raw text is: D7 BC DE B5 is well-formed UTF-8 yet has
  // to stay katakana, while the C2 B0 of 25°C, also two katakana bytes, has to become 81 8B.
  std::string text;
  // Has one "?" for each character, not each byte, that code page 932 lacks: 61 8F B0 A1 62 in
  // EUC-JP gives a?b. A hex escape takes in every hex digit that follows, so "\x8B" "C" is split
  // to keep the C a letter.
  std::string decoded;
};

// Code page 932 holds some characters at two codes, and only one is accepted here. The first kanji
// is 7C 62 in ISO-2022-JP and FC E2 in EUC-JP; row and cell arithmetic turns both into EE E0, but
// FB FC is expected. Likewise 87 90 has to give 81 E0, and FA 4A has to give 87 54. The last case
// splits the Big5 character B7 7C over two words, so their bytes must be joined before conversion,
// although the charset name differs in case.
inline const DecodeCase kRealMailValues[] = {
    {"IBM kanji in ISO-2022-JP (its NEC-selected code)", "=?ISO-2022-JP?B?GyRCfGIbKEI=?=", "\xFB\xFC"},
    {"IBM kanji in EUC-JP", "=?EUC-JP?B?/OI=?=", "\xFB\xFC"},
    {"IBM kanji in a Shift_JIS word, NEC-selected code", "=?Shift_JIS?B?7uA=?=", "\xFB\xFC"},
    {"IBM kanji in raw Shift_JIS, NEC-selected code", "Subject: \xEE\xE0\x8B\xB4\n", "Subject: \xFB\xFC\x8B\xB4\n"},
    {"IBM kanji in GBK", "=?GBK?B?83uY8g==?=", "\xFB\xFC\x8B\xB4"},
    {"NEC row 13 copy of a JIS X 0208 symbol", "=?Shift_JIS?B?h5A=?=", "\x81\xE0"},
    {"IBM copy of a NEC row 13 numeral", "=?Shift_JIS?Q?=FA=4A?=", "\x87\x54"},
    {"JIS X 0212 numero sign in EUC-JP", "=?EUC-JP?B?j6Lx?=", "\x87\x82"},
    {"JIS X 0212 in ISO-2022-JP-1", "=?ISO-2022-JP-1?Q?=1B$(D\"q=1B(B?=", "\x87\x82"},
    {"JIS X 0212 that code page 932 lacks", "=?EUC-JP?B?YY+woWI=?=", "a?b"},
    {"JIS X 0212 tilde, a single byte in code page 932", "=?EUC-JP?Q?a=8F=A2=B7b?=", "a~b"},
    {"yen sign and overline in UTF-8", "=?UTF-8?B?wqXigL4=?=", "\\~"},
    {"raw half-width katakana that is also UTF-8", "Subject: \xD7\xBC\xDE\xB5\n", "Subject: \xD7\xBC\xDE\xB5\n"},
    {"raw UTF-8 Japanese", u8"Subject: ラジオ\n", "Subject: ラジオ\n"},
    {"raw UTF-8 that code page 932 holds", u8"Subject: 25°C\n", "Subject: 25\x81\x8B" "C\n"},
    {"ISO-8859-1", "=?ISO-8859-1?Q?Meeting_notes?=", "Meeting notes"},
    {"ISO-8859-1 with what code page 932 has and lacks", "=?ISO-8859-1?B?ozUgR3L232U=?=", "\x81\x92" "5 Gr??e"},
    {"KOI8-R", "=?KOI8-R?B?0NLJ18XU?=", "\x84\x81\x84\x82\x84\x79\x84\x72\x84\x75\x84\x84"},
    {"ISO-8859-7", "=?ISO-8859-7?B?xevr3OTh?=", "\x83\xA3\x83\xC9\x83\xC9?\x83\xC2\x83\xBF"},
    {"Big5", "=?Big5?B?t3zEsw==?=", "\x98\xF0\x8B\x63"},
    {"GB2312", "=?GB2312?B?u+HS6Q==?=", "\x89\xEF?"},
    {"EUC-KR", "=?EUC-KR?B?yLjAxw==?=", "??"},
    {"windows-1252 euro sign", "=?windows-1252?B?gDU=?=", "?5"},
    {"a Big5 character cut between two words", "=?Big5?Q?=B7?= =?BIG5?Q?=7C?=", "\x98\xF0"},
};

// The names as the mail clients write them, listed here apart from the
// decoder's table.
inline const char* const kCharsetNames[] = {
    "ISO-2022-JP", "csISO2022JP", "ISO-2022-JP-1", "ISO-2022-JP-2", "ISO-2022-JP-3", "CP50220", "CP50221",
    "CP50222", "Shift_JIS", "Shift-JIS", "SJIS", "x-sjis", "MS_Kanji", "csShiftJIS", "CP932", "Windows-31J",
    "MS932", "x-ms-cp932", "EUC-JP", "EUCJP", "x-euc-jp", "CP51932", "eucJP-ms", "csEUCPkdFmtJapanese",
    "UTF-8", "UTF8", "US-ASCII", "ASCII", "ANSI_X3.4-1968",
    "ISO-8859-1", "ISO_8859-1", "ISO8859-1", "latin1", "l1", "CP819", "IBM819", "iso-ir-100", "csISOLatin1",
    "ISO-8859-2", "ISO_8859-2", "latin2", "csISOLatin2", "ISO-8859-5", "ISO_8859-5", "csISOLatinCyrillic",
    "ISO-8859-7", "ISO_8859-7", "ISO-8859-9", "ISO_8859-9", "latin5", "ISO-8859-13",
    "ISO-8859-15", "ISO_8859-15", "ISO8859-15", "Latin-9", "latin9", "csISO885915",
    "windows-1250", "CP1250", "windows-1251", "CP1251", "windows-1252", "CP1252", "x-cp1252",
    "windows-1253", "windows-1254", "windows-1257", "KOI8-R", "csKOI8R", "KOI8-U",
    "Big5", "Big-5", "cn-big5", "csBig5", "x-x-big5", "CP950",
    "GB2312", "csGB2312", "EUC-CN", "x-euc-cn", "GBK", "CP936", "MS936", "windows-936", "GB18030",
    "EUC-KR", "csEUCKR", "ks_c_5601-1987", "ks_c_5601-1989", "KSC_5601", "csKSC56011987", "iso-ir-149",
    "korean", "CP949", "UHC", "TIS-620", "windows-874", "CP874",
};

}  // namespace test_cp932
