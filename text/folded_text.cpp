#include "text/folded_text.h"

#include <algorithm>
#include <cstring>

namespace kovinard {

namespace {

// The next byte of a text as lowered: `inCharacter` tells that the byte
// before was the first of a double-byte character.
char FoldNext(char byte, bool& inCharacter) {
  if (inCharacter) {
    inCharacter = false;
    return byte;
  }
  inCharacter = IsShiftJisLeadByte(static_cast<unsigned char>(byte));
  return LowerLetter(byte);
}

}  // namespace

// Eight bytes at a time while they are all below 0x80, so that none begins a
// double-byte character; after such eight, the last eight of the text may
// overlap them, since they lower again alike.
void LowerAsciiLetters(std::string_view text, char* lowered) {
  bool afterWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    uint64_t word;
    size_t from = afterWord && i + sizeof word > text.size() ? text.size() - sizeof word : i;
    afterWord = false;
    if (from + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + from, sizeof word);
      if ((word & kHighBits) == 0) {
        word = LowerSevenBitWord(word);
        std::memcpy(lowered + from, &word, sizeof word);
        i = from + sizeof word - 1;
        afterWord = true;
        continue;
      }
    }
    lowered[i] = LowerLetter(text[i]);
    if (IsShiftJisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      ++i;
      lowered[i] = text[i];
    }
  }
}

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Seven-bit bytes each begin a character: eight at a time, the last eight
  // overlapping the ones before.
  size_t at = 0;
  for (uint64_t word, prefixWord; at < prefix.size() && prefix.size() >= sizeof word;) {
    size_t from = std::min(at, prefix.size() - sizeof word);
    std::memcpy(&word, text.data() + from, sizeof word);
    std::memcpy(&prefixWord, prefix.data() + from, sizeof prefixWord);
    if (((word | prefixWord) & kHighBits) != 0) break;
    if (LowerSevenBitWord(word) != LowerSevenBitWord(prefixWord)) return false;
    at = from + sizeof word;
  }
  // While the bytes so far agree, both texts split into characters alike.
  bool inText = false, inPrefix = false;
  for (size_t i = at; i < prefix.size(); ++i)
    if (FoldNext(text[i], inText) != FoldNext(prefix[i], inPrefix)) return false;
  return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && BeginsWithIgnoringCase(a, b);
}

bool LoweredBeginsWith(std::string_view lowered, std::string_view part) {
  if (lowered.size() < part.size()) return false;
  bool inPart = false;
  for (size_t i = 0; i < part.size(); ++i)
    if (lowered[i] != FoldNext(part[i], inPart)) return false;
  return true;
}

size_t FindInLowered(std::string_view lowered, std::string_view part) {
  if (part.empty()) return 0;
  bool inPart = false;
  char first = FoldNext(part[0], inPart);
  for (size_t at = 0; at + part.size() <= lowered.size(); ++at) {
    const void* hit =
        std::memchr(lowered.data() + at, first, lowered.size() - part.size() + 1 - at);
    if (hit == nullptr) return std::string_view::npos;
    at = static_cast<const char*>(hit) - lowered.data();
    if (LoweredBeginsWith(lowered.substr(at), part)) return at;
  }
  return std::string_view::npos;
}

}  // namespace kovinard
