// The conversion for builds outside Windows, through the C library's iconv.
#include <errno.h>
#include <iconv.h>

#include "receipt/header_decoder.h"
#include "receipt/utf8_to_shift_jis.h"

namespace kovinard {

namespace {

iconv_t Converter() {
  static iconv_t converter = iconv_open("CP932", "UTF-8");
  return converter;
}

size_t Utf8Length(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

size_t PlatformUtf8ToShiftJis(std::string_view utf8, char* shiftJis, size_t capacity) {
  iconv_t converter = Converter();
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* out = shiftJis;
  size_t outLeft = capacity;
  while (inLeft > 0 && outLeft > 0) {
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A character that Shift_JIS lacks: its placeholder, and on after it.
    size_t skip = Utf8Length(static_cast<unsigned char>(*in));
    skip = skip < inLeft ? skip : inLeft;
    in += skip;
    inLeft -= skip;
    *out++ = kUndecodableByte;
    --outLeft;
  }
  return capacity - outLeft;
}

}  // namespace kovinard
