// The system's own conversion of one Shift_JIS character (code page 932).
#pragma once

#include <cstdint>

namespace kovinard {

// The UTF-16 character of a double-byte code (lead byte times 256 plus trail
// byte); 0 when code page 932 has no such character.
char16_t ShiftJisCharacterToUtf16(uint16_t code);

}  // namespace kovinard
