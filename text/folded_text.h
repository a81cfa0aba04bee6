// Comparisons that ignore the case of the letters A to Z in 8-bit Shift_JIS
// text. Only single bytes fold: the second byte of a double-byte character
// stays as it is, so that two different characters never compare equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Eight bytes as one word, for comparing and lowering 7-bit text a word at a time.
inline constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x80 * kEveryByte;  // set in the bytes of 0x80 and above

// Eight bytes below 0x80 lowered at once: a byte from A to Z gains 0x20.
inline uint64_t LowerSevenBitWord(uint64_t word) {
  uint64_t fromA = word + (0x80 - 'A') * kEveryByte;
  uint64_t afterZ = word + (0x80 - 'Z' - 1) * kEveryByte;
  return word | (((fromA ^ afterZ) & kHighBits) >> 2);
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

// The bytes of `text` from `at` (at most its size), as many as a Word holds,
// the first lowest; zero past its end.
template <typename Word>
Word WordAt(std::string_view text, size_t at) {
  Word word = 0;
  if (text.size() - at >= sizeof word) {
    std::memcpy(&word, text.data() + at, sizeof word);  // the processors are little-endian
    return word;
  }
  for (size_t i = at; i < text.size(); ++i)
    word |= Word{static_cast<unsigned char>(text[i])} << (8 * (i - at));
  return word;
}

// A word of the processor's size, for searching a text a word at a time.
using SearchWord = size_t;

// The first bytes of `part`, as many as a SearchWord holds, as compared
// (lowered when `folded`), packed with the first byte lowest.
SearchWord ComparedHead(std::string_view part, bool folded);

// Where `part` first occurs, at any byte, in `compared`: a text lowered with
// LowerAsciiLetters when `folded`, else as it is. `head` is
// ComparedHead(part, folded). npos when nowhere; an empty part occurs at 0.
size_t FindComparedPart(std::string_view compared, std::string_view part, SearchWord head,
                        bool folded);

}  // namespace kovinard
