// The quote marks a line may begin with, and the one scan of a line's start
// that every place counting a quote level goes through: the view window's RTF
// rewriting, the send window's walk and the quote-mark edit. ">" and "|"
// always count; the user may add up to eight marks of his own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

inline constexpr size_t kMaxExtraQuoteMarks = 8;
// The extra marks as stored: each one or two bytes, and the zero byte.
inline constexpr size_t kQuoteMarkTextSize = 2 * kMaxExtraQuoteMarks + 1;

// Which text a character code comes from: Shift_JIS (a single byte, or the
// lead byte times 256 plus the trail byte) or UTF-16.
enum class MarkForm : unsigned char { ShiftJis, Utf16 };

// A Shift_JIS character of a user's marks and the same character in UTF-16.
struct QuoteMark {
  uint16_t shiftJis;
  char16_t utf16;
};

// The marks in force: the two that always count, then the user's.
struct QuoteMarkSet {
  QuoteMark marks[2 + kMaxExtraQuoteMarks];
  size_t count;
  char extraText[kQuoteMarkTextSize];  // the user's marks, Shift_JIS
};
extern QuoteMarkSet quoteMarks;

// What a stored or typed text of marks holds.
struct QuoteMarkReading {
  char marks[kQuoteMarkTextSize];  // the usable marks, at most eight
  size_t count;
  bool hasBlank;           // a blank (or the full-width space) was dropped
  bool hasControl;         // a control character was dropped
  bool hasOtherByte;       // a byte that is no character of a mark was dropped
  bool tooMany;            // marks past the eighth were dropped
};
QuoteMarkReading ReadQuoteMarks(std::string_view text);

// The UTF-16 character of a double-byte Shift_JIS code; 0 when unknown.
using ShiftJisToUtf16 = char16_t (*)(uint16_t code);

// Puts the usable marks of `text` in force after ">" and "|".
void SetExtraQuoteMarks(std::string_view text, ShiftJisToUtf16 convert);

bool IsQuoteMark(uint32_t code, MarkForm form);

// One character at a line's start: its code and how many units (bytes or
// UTF-16 characters) of the text it takes. No units: the text ends there, or
// more must be read before the character is known.
struct LeadCharacter {
  uint32_t code;
  size_t units;
};

// The blanks and marks that begin a line.
struct LeadingMarks {
  int level;     // marks counted
  size_t units;      // units that the blanks and marks take
  size_t markUnits;  // units up to the end of the last mark
  bool settled;  // a character other than a blank or mark followed, or the limit was reached
};

// Reads characters with `read(at)` from unit 0 on over blanks (0x20) and
// marks, at most `limit` units (a character that crosses it still counts).
template <typename ReadCharacter>
LeadingMarks ScanLeadingMarks(ReadCharacter read, MarkForm form, size_t limit) {
  LeadingMarks found = {0, 0, 0, false};
  while (found.units < limit) {
    LeadCharacter character = read(found.units);
    if (character.units == 0) return found;
    const bool blank = character.code == ' ';
    if (!blank && !IsQuoteMark(character.code, form)) {
      found.settled = true;
      return found;
    }
    found.units += character.units;
    if (!blank) {
      ++found.level;
      found.markUnits = found.units;
    }
  }
  found.settled = true;
  return found;
}

// The character at `at` of 8-bit Shift_JIS text.
LeadCharacter ShiftJisCharacterAt(std::string_view text, size_t at);

}  // namespace kovinard
