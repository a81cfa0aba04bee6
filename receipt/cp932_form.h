// One code per character in Shift_JIS text. Code page 932 has several codes
// for some characters (the NEC row 13 copies of JIS X 0208 symbols, the IBM
// extensions and their NEC-selected copies); the one kept is the code that
// Windows' own conversion of the character gives, which is what a user's
// typing produces. The tables come from tools/make_cp932_tables.py.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovinard {

// The code kept for the double-byte character `code` (lead byte << 8 | trail
// byte): itself unless the character has another code that is kept.
uint16_t OneFormOf(uint16_t code);

// Rewrites every double-byte character of the Shift_JIS text in place into
// its one form; the length never changes. `cutByte`, when not -1, is the byte
// that followed the text before it was cut: a first byte of a character left
// alone at the end then becomes the first byte of that character's one form,
// so that a cut text stays the beginning of the whole one.
void PutInOneForm(char* text, size_t length, int cutByte = -1);

// The code page 932 code of the JIS X 0212 character at `row` and `cell`
// (0x21 to 0x7E each; a code below 0x100 is one byte), 0 when code page 932
// lacks it.
uint16_t Cp932OfJisX0212(unsigned char row, unsigned char cell);

}  // namespace kovinard
