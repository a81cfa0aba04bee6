// Comparisons that ignore the case of the letters A to Z in 8-bit Shift_JIS
// text. Only single bytes fold: the second byte of a double-byte character
// stays as it is, so that two different characters never compare equal.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovinard {

// The first byte of a double-byte Shift_JIS character.
inline bool IsShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A byte that begins a character, lowered: A to Z become a to z.
inline char LowerLetter(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

// Writes `text` into `lowered` (text.size() bytes) with A to Z lowered.
void LowerAsciiLetters(std::string_view text, char* lowered);

// Whether `text` begins with `prefix` when both are lowered.
bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Whether the two texts are equal when both are lowered.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Whether a text lowered with LowerAsciiLetters begins with `part` lowered.
bool LoweredBeginsWith(std::string_view lowered, std::string_view part);

// Where `part` lowered first occurs in a text lowered with LowerAsciiLetters,
// at any byte; npos when nowhere. An empty part occurs at 0.
size_t FindInLowered(std::string_view lowered, std::string_view part);

}  // namespace kovinard
