#include <windows.h>

#include "receipt/charset_conversion.h"
#include "receipt/header_decoder.h"

namespace kovinard {

namespace {
constexpr UINT kShiftJisCodePage = 932;
constexpr int kUnitsPerPiece = 512;
}  // namespace

size_t PlatformToShiftJis(const PlatformCharset& from, std::string_view text, char* shiftJis,
                          size_t capacity) {
  if (!IsValidCodePage(from.codePage)) return kUnknownCharset;
  if (text.empty() || text.size() > kMaxConvertedBytes || capacity == 0) return 0;
  WCHAR wide[kMaxConvertedBytes];
  int units = MultiByteToWideChar(from.codePage, 0, text.data(), static_cast<int>(text.size()),
                                  wide, static_cast<int>(kMaxConvertedBytes));
  if (units <= 0) return 0;
  size_t count = FitForCp932(reinterpret_cast<uint16_t*>(wide), static_cast<size_t>(units));
  const char placeholder[] = {kUndecodableByte, '\0'};
  size_t length = 0;
  // In pieces, so that a text that does not fit is cut rather than lost.
  for (size_t at = 0; at < count && length < capacity;) {
    int piece = static_cast<int>(count - at < kUnitsPerPiece ? count - at : kUnitsPerPiece);
    char bytes[2 * kUnitsPerPiece];
    // Without best fit, a character that code page 932 lacks becomes the
    // placeholder rather than some look-alike.
    int written = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide + at, piece,
                                      bytes, sizeof bytes, placeholder, nullptr);
    for (int i = 0; i < written && length < capacity; ++i) shiftJis[length++] = bytes[i];
    at += static_cast<size_t>(piece);
  }
  return length;
}

}  // namespace kovinard
