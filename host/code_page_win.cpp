/*
 * Has Windows convert one double-byte code strictly, lead byte first.
 */
#include "host/code_page_win.h"

#include <windows.h>

char16_t kovinard::ShiftJisCharacterToUtf16(uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  wchar_t character = 0;
  // A code such as 0x0041 is two characters, which do not fit in one, so it gives 0.
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, 2, &character, 1) != 1) return 0;
  return static_cast<char16_t>(character);
}
