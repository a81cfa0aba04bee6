// The one scan of a line's start that every place counting a quote level goes
// through: the view window's RTF rewriting, the send window's walk and the
// quote-mark edit, each over the marks in force.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

// Which text a character code comes from: Shift_JIS (a single byte, or the
// lead byte times 256 plus the trail byte) or UTF-16.
enum class MarkForm : unsigned char { ShiftJis, Utf16 };

// Whether the character is one of the quote marks in force.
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
  int level;         // marks counted
  size_t units;      // units that the blanks and marks take
  size_t markUnits;  // units up to the end of the last mark
  bool settled;      // a character other than a blank or mark followed, or the limit was reached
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
