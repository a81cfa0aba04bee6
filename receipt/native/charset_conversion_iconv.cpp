// The conversion for builds outside Windows, through the C library's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "receipt/charset_conversion.h"
#include "receipt/header_decoder.h"

namespace kovinard {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One converter into UTF-16 per charset name, opened at its first use.
iconv_t ConverterFrom(const char* name) {
  struct Opened {
    const char* name;
    iconv_t converter;
  };
  static Opened opened[64];
  static size_t count = 0;
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(opened[i].name, name) == 0) return opened[i].converter;
  iconv_t converter = iconv_open("UTF-16LE", name);
  if (count < sizeof opened / sizeof opened[0]) opened[count++] = {name, converter};
  return converter;
}

iconv_t ToCp932() {
  static iconv_t converter = iconv_open("CP932", "UTF-16LE");
  return converter;
}

// Converts as far as the input and the output go; at a sequence it cannot
// convert it puts `placeholder` (of `placeholderSize` bytes) and skips
// `skip` input bytes.
void ConvertAll(iconv_t converter, char* in, size_t inLeft, char*& out, size_t& outLeft,
                const char* placeholder, size_t placeholderSize, size_t skip) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0 && outLeft > 0) {
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if ((errno != EILSEQ && errno != EINVAL) || outLeft < placeholderSize) break;
    size_t skipped = skip < inLeft ? skip : inLeft;
    in += skipped;
    inLeft -= skipped;
    std::memcpy(out, placeholder, placeholderSize);
    out += placeholderSize;
    outLeft -= placeholderSize;
  }
}

// UTF-8 into UTF-16 as iconv turns it, without its cost: a character beyond
// U+FFFF becomes a surrogate pair, and each byte that begins no valid
// character one question mark. Gives at most one unit per byte.
size_t Utf8ToUtf16(std::string_view text, uint16_t* wide) {
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    size_t length = Utf8CharacterLength(text, at);
    if (length == 0) {
      wide[count++] = kUndecodableByte;
      ++at;
      continue;
    }
    unsigned char lead = static_cast<unsigned char>(text[at]);
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
      code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    if (code >= 0x10000) {
      wide[count++] = static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10));
      code = 0xDC00 + ((code - 0x10000) & 0x3FF);
    }
    wide[count++] = static_cast<uint16_t>(code);
    at += length;
  }
  return count;
}

}  // namespace

size_t PlatformToShiftJis(const PlatformCharset& from, std::string_view text, char* shiftJis,
                          size_t capacity) {
  bool utf8 = from.codePage == kUtf8Charset.codePage;
  iconv_t toUtf16 = utf8 ? nullptr : ConverterFrom(from.iconvName);
  iconv_t toCp932 = ToCp932();
  if (toUtf16 == kNoConverter || toCp932 == kNoConverter) return kUnknownCharset;
  if (text.empty() || text.size() > kMaxConvertedBytes || capacity == 0) return 0;
  uint16_t wide[kMaxConvertedBytes];
  size_t count;
  if (utf8) {
    count = Utf8ToUtf16(text, wide);
  } else {
    char* out = reinterpret_cast<char*>(wide);
    size_t outLeft = sizeof wide;
    const char wideQuestionMark[] = {kUndecodableByte, '\0'};
    ConvertAll(toUtf16, const_cast<char*>(text.data()), text.size(), out, outLeft, wideQuestionMark,
               2, 1);
    count = (sizeof wide - outLeft) / 2;
  }
  count = FitForCp932(wide, count);
  // Whole, then cut to the capacity, as the Windows conversion is.
  char bytes[2 * kMaxConvertedBytes];
  char* out = bytes;
  size_t outLeft = sizeof bytes;
  ConvertAll(toCp932, reinterpret_cast<char*>(wide), count * 2, out, outLeft, &kUndecodableByte, 1,
             2);
  size_t length = sizeof bytes - outLeft < capacity ? sizeof bytes - outLeft : capacity;
  std::memcpy(shiftJis, bytes, length);
  return length;
}

}  // namespace kovinard
