// The header decoder over arbitrary bytes: it writes no more than it is
// given room for, reads nothing past the text (the text lies in a buffer of
// exactly its size), tells value positions in order and within its output,
// cut output is the beginning of the whole output, and a text of ASCII bytes
// without encoded-words or escape sequences comes out as it went in.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "receipt/header_decoder.h"
#include "receipt/charset_conversion.h"

namespace {

constexpr char kGuard = '\x5A';
constexpr size_t kGuardBytes = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t capacity = data[0] < 128 ? data[0] : size * 2;
  std::unique_ptr<char[]> text(new char[size - 1]);
  std::memcpy(text.get(), data + 1, size - 1);
  std::string_view header(text.get(), size - 1);

  std::vector<char> decoded(capacity + kGuardBytes, kGuard);
  std::vector<uint16_t> at(header.size() + 1);
  size_t length = kovinard::DecodeHeaderText(header, kovinard::PlatformToShiftJis, decoded.data(),
                                             capacity, at.data());
  FUZZ_CHECK(length <= capacity);
  for (size_t i = capacity; i < decoded.size(); ++i) FUZZ_CHECK(decoded[i] == kGuard);
  for (size_t i = 0; i < at.size(); ++i)
    FUZZ_CHECK(at[i] <= length && (i == 0 || at[i - 1] <= at[i]));
  FUZZ_CHECK(at[header.size()] == length);

  // A byte of the header gives at most two bytes of Shift_JIS (a single-byte
  // charset's letter, a quoted-printable "=XX" or a raw byte in a word), so a
  // buffer of three times the header's size is never cut.
  std::vector<char> whole(header.size() * 3 + 1);
  size_t wholeLength =
      kovinard::DecodeHeaderText(header, kovinard::PlatformToShiftJis, whole.data(), whole.size());
  FUZZ_CHECK(wholeLength <= header.size() * 2);
  FUZZ_CHECK(length <= wholeLength && std::memcmp(decoded.data(), whole.data(), length) == 0);

  bool plainAscii = header.find("=?") == std::string_view::npos;
  for (char byte : header) plainAscii &= static_cast<unsigned char>(byte) < 0x80 && byte != '\x1B';
  if (plainAscii) FUZZ_CHECK(std::string_view(whole.data(), wholeLength) == header);
  return 0;
}
