#include <windows.h>

#include "receipt/header_decoder.h"
#include "receipt/utf8_to_shift_jis.h"

namespace kovinard {

namespace {
constexpr UINT kShiftJisCodePage = 932;
constexpr int kUtf16Units = 1024;
}  // namespace

size_t PlatformUtf8ToShiftJis(std::string_view utf8, char* shiftJis, size_t capacity) {
  // The decoder hands over at most 1024 bytes of whole characters at a time.
  if (utf8.empty() || utf8.size() > static_cast<size_t>(kUtf16Units) || capacity == 0) return 0;
  WCHAR wide[kUtf16Units];
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, kUtf16Units);
  if (units <= 0) return 0;
  const char placeholder[] = {kUndecodableByte, '\0'};
  // Without best fit, a character that code page 932 lacks becomes the
  // placeholder rather than some look-alike.
  int written = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide, units, shiftJis,
                                    static_cast<int>(capacity), placeholder, nullptr);
  return written > 0 ? static_cast<size_t>(written) : 0;
}

}  // namespace kovinard
