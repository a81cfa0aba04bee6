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

constexpr SearchWord kEveryWordByte = ~SearchWord{0} / 0xFF;

// 0x80 in each byte of `word` that is zero, and in no other.
SearchWord ZeroBytes(SearchWord word) {
  constexpr SearchWord kLowBits = 0x7F * kEveryWordByte;
  return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

SearchWord LowBytesMask(size_t count) {
  return count >= sizeof(SearchWord) ? ~SearchWord{0} : (SearchWord{1} << (8 * count)) - 1;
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
  return FindComparedPart(lowered, part, ComparedHead(part, true), true);
}

SearchWord ComparedHead(std::string_view part, bool folded) {
  SearchWord head = 0;
  bool inPart = false;
  for (size_t i = 0; i < std::min(part.size(), sizeof head); ++i) {
    char byte = folded ? FoldNext(part[i], inPart) : part[i];
    head |= SearchWord{static_cast<unsigned char>(byte)} << (8 * i);
  }
  return head;
}

// As many starting places a step as a word has bytes: the bytes equal to
// the part's first are candidates, and a candidate whose next bytes differ
// from the head is passed over without a call. Only a part longer than its
// head is compared further.
size_t FindComparedPart(std::string_view compared, std::string_view part, SearchWord head,
                        bool folded) {
  if (part.empty()) return 0;
  if (part.size() > compared.size()) return std::string_view::npos;
  size_t lastStart = compared.size() - part.size();
  SearchWord headMask = LowBytesMask(part.size());
  SearchWord firstBytes = (head & 0xFF) * kEveryWordByte;
  for (size_t at = 0; at <= lastStart; at += sizeof(SearchWord)) {
    SearchWord candidates =
        ZeroBytes(WordAt<SearchWord>(compared, at) ^ firstBytes) & LowBytesMask(lastStart - at + 1);
    for (; candidates != 0; candidates &= candidates - 1) {
      size_t start = at + static_cast<size_t>(__builtin_ctzll(candidates)) / 8;
      if ((WordAt<SearchWord>(compared, start) & headMask) != head) continue;
      std::string_view rest = compared.substr(start);
      if (part.size() <= sizeof head ||
          (folded ? LoweredBeginsWith(rest, part) : rest.substr(0, part.size()) == part))
        return start;
    }
  }
  return std::string_view::npos;
}

}  // namespace kovinard
