#include "receipt/charsets.h"

#include "text/folded_text.h"

namespace kovinard {

namespace {

using F = CharsetFamily;

constexpr PlatformCharset kOwn = {0, nullptr};

// Looked up in order: the names Japanese mail carries most come first.
constexpr Charset kCharsets[] = {
    {"UTF-8", F::Utf8, kUtf8Charset},
    {"ISO-2022-JP", F::Jis, kOwn},
    {"CSISO2022JP", F::Jis, kOwn},
    {"ISO-2022-JP-1", F::Jis, kOwn},
    {"ISO-2022-JP-2", F::Jis, kOwn},
    {"ISO-2022-JP-3", F::Jis, kOwn},
    {"CP50220", F::Jis, kOwn},
    {"CP50221", F::Jis, kOwn},
    {"CP50222", F::Jis, kOwn},
    {"SHIFT_JIS", F::ShiftJis, kOwn},
    {"SHIFT-JIS", F::ShiftJis, kOwn},
    {"SJIS", F::ShiftJis, kOwn},
    {"X-SJIS", F::ShiftJis, kOwn},
    {"MS_KANJI", F::ShiftJis, kOwn},
    {"CSSHIFTJIS", F::ShiftJis, kOwn},
    {"CP932", F::ShiftJis, kOwn},
    {"WINDOWS-31J", F::ShiftJis, kOwn},
    {"MS932", F::ShiftJis, kOwn},
    {"X-MS-CP932", F::ShiftJis, kOwn},
    {"EUC-JP", F::EucJp, kOwn},
    {"EUCJP", F::EucJp, kOwn},
    {"X-EUC-JP", F::EucJp, kOwn},
    {"CP51932", F::EucJp, kOwn},
    {"EUCJP-MS", F::EucJp, kOwn},
    {"CSEUCPKDFMTJAPANESE", F::EucJp, kOwn},
    {"UTF8", F::Utf8, kUtf8Charset},
    {"US-ASCII", F::Ascii, kOwn},
    {"ASCII", F::Ascii, kOwn},
    {"ANSI_X3.4-1968", F::Ascii, kOwn},
    // Western, Central and Eastern European, Greek, Turkish, Baltic.
    {"ISO-8859-1", F::Platform, {28591, "ISO-8859-1"}},
    {"ISO_8859-1", F::Platform, {28591, "ISO-8859-1"}},
    {"ISO8859-1", F::Platform, {28591, "ISO-8859-1"}},
    {"LATIN1", F::Platform, {28591, "ISO-8859-1"}},
    {"L1", F::Platform, {28591, "ISO-8859-1"}},
    {"CP819", F::Platform, {28591, "ISO-8859-1"}},
    {"IBM819", F::Platform, {28591, "ISO-8859-1"}},
    {"ISO-IR-100", F::Platform, {28591, "ISO-8859-1"}},
    {"CSISOLATIN1", F::Platform, {28591, "ISO-8859-1"}},
    {"ISO-8859-2", F::Platform, {28592, "ISO-8859-2"}},
    {"ISO_8859-2", F::Platform, {28592, "ISO-8859-2"}},
    {"LATIN2", F::Platform, {28592, "ISO-8859-2"}},
    {"CSISOLATIN2", F::Platform, {28592, "ISO-8859-2"}},
    {"ISO-8859-5", F::Platform, {28595, "ISO-8859-5"}},
    {"ISO_8859-5", F::Platform, {28595, "ISO-8859-5"}},
    {"CSISOLATINCYRILLIC", F::Platform, {28595, "ISO-8859-5"}},
    {"ISO-8859-7", F::Platform, {28597, "ISO-8859-7"}},
    {"ISO_8859-7", F::Platform, {28597, "ISO-8859-7"}},
    {"ISO-8859-9", F::Platform, {28599, "ISO-8859-9"}},
    {"ISO_8859-9", F::Platform, {28599, "ISO-8859-9"}},
    {"LATIN5", F::Platform, {28599, "ISO-8859-9"}},
    {"ISO-8859-13", F::Platform, {28603, "ISO-8859-13"}},
    {"ISO-8859-15", F::Platform, {28605, "ISO-8859-15"}},
    {"ISO_8859-15", F::Platform, {28605, "ISO-8859-15"}},
    {"ISO8859-15", F::Platform, {28605, "ISO-8859-15"}},
    {"LATIN-9", F::Platform, {28605, "ISO-8859-15"}},
    {"LATIN9", F::Platform, {28605, "ISO-8859-15"}},
    {"CSISO885915", F::Platform, {28605, "ISO-8859-15"}},
    {"WINDOWS-1250", F::Platform, {1250, "CP1250"}},
    {"CP1250", F::Platform, {1250, "CP1250"}},
    {"WINDOWS-1251", F::Platform, {1251, "CP1251"}},
    {"CP1251", F::Platform, {1251, "CP1251"}},
    {"WINDOWS-1252", F::Platform, {1252, "CP1252"}},
    {"CP1252", F::Platform, {1252, "CP1252"}},
    {"X-CP1252", F::Platform, {1252, "CP1252"}},
    {"WINDOWS-1253", F::Platform, {1253, "CP1253"}},
    {"WINDOWS-1254", F::Platform, {1254, "CP1254"}},
    {"WINDOWS-1257", F::Platform, {1257, "CP1257"}},
    {"KOI8-R", F::Platform, {20866, "KOI8-R"}},
    {"CSKOI8R", F::Platform, {20866, "KOI8-R"}},
    {"KOI8-U", F::Platform, {21866, "KOI8-U"}},
    // Chinese and Korean, each as the Windows code page that holds it whole.
    {"BIG5", F::Platform, {950, "CP950"}},
    {"BIG-5", F::Platform, {950, "CP950"}},
    {"CN-BIG5", F::Platform, {950, "CP950"}},
    {"CSBIG5", F::Platform, {950, "CP950"}},
    {"X-X-BIG5", F::Platform, {950, "CP950"}},
    {"CP950", F::Platform, {950, "CP950"}},
    {"GB2312", F::Platform, {936, "CP936"}},
    {"CSGB2312", F::Platform, {936, "CP936"}},
    {"EUC-CN", F::Platform, {936, "CP936"}},
    {"X-EUC-CN", F::Platform, {936, "CP936"}},
    {"GBK", F::Platform, {936, "CP936"}},
    {"CP936", F::Platform, {936, "CP936"}},
    {"MS936", F::Platform, {936, "CP936"}},
    {"WINDOWS-936", F::Platform, {936, "CP936"}},
    {"GB18030", F::Platform, {54936, "GB18030"}},
    {"EUC-KR", F::Platform, {949, "CP949"}},
    {"CSEUCKR", F::Platform, {949, "CP949"}},
    {"KS_C_5601-1987", F::Platform, {949, "CP949"}},
    {"KS_C_5601-1989", F::Platform, {949, "CP949"}},
    {"KSC_5601", F::Platform, {949, "CP949"}},
    {"CSKSC56011987", F::Platform, {949, "CP949"}},
    {"ISO-IR-149", F::Platform, {949, "CP949"}},
    {"KOREAN", F::Platform, {949, "CP949"}},
    {"CP949", F::Platform, {949, "CP949"}},
    {"UHC", F::Platform, {949, "CP949"}},
    // Thai.
    {"TIS-620", F::Platform, {874, "CP874"}},
    {"WINDOWS-874", F::Platform, {874, "CP874"}},
    {"CP874", F::Platform, {874, "CP874"}},
};

// Characters that mail clients send for ones that code page 932 holds under
// another code point, and that one.
struct Cp932Variant {
  uint16_t sent;
  uint16_t held;
};
constexpr Cp932Variant kCp932Variants[] = {
    {0x301C, 0xFF5E},  // wave dash: full-width tilde
    {0x2016, 0x2225},  // double vertical line: parallel to
    {0x2212, 0xFF0D},  // minus sign: full-width hyphen-minus
    {0x2014, 0x2015},  // em dash: horizontal bar
    {0x00A2, 0xFFE0},  // cent sign: full-width cent sign
    {0x00A3, 0xFFE1},  // pound sign: full-width pound sign
    {0x00AC, 0xFFE2},  // not sign: full-width not sign
    {0x00A5, 0x005C},  // yen sign: the byte that Japanese systems show as one
    {0x203E, 0x007E},  // overline: the byte of JIS X 0201 that stands for it
};

}  // namespace

const Charset* CharsetNamed(std::string_view name) {
  name = name.substr(0, name.find('*'));
  // The first letters tell most names apart without measuring the table's.
  for (const Charset& known : kCharsets)
    if (!name.empty() && LowerLetter(name[0]) == LowerLetter(known.name[0]) &&
        EqualIgnoringCase(name, known.name))
      return &known;
  return nullptr;
}

size_t CharsetCount() { return sizeof kCharsets / sizeof kCharsets[0]; }

const Charset& CharsetAt(size_t index) { return kCharsets[index]; }

size_t FitForCp932(uint16_t* units, size_t count) {
  size_t kept = 0;
  for (size_t at = 0; at < count; ++at) {
    uint16_t unit = units[at];
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      bool pair =
          unit <= 0xDBFF && at + 1 < count && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF;
      at += pair ? 1 : 0;
      units[kept++] = '?';
      continue;
    }
    for (const Cp932Variant& variant : kCp932Variants)
      if (variant.sent == unit) unit = variant.held;
    // Code points that the system's code page 932 gives bytes for that are
    // no Shift_JIS character (0x80, 0xA0, 0xFD to 0xFF), and iconv's does not.
    if (unit == 0x0080 || (unit >= 0xF8F0 && unit <= 0xF8F3)) unit = '?';
    units[kept++] = unit;
  }
  return kept;
}

}  // namespace kovinard
