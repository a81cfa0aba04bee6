// The quote marks in force: ">" and "|", which always count, and up to eight
// marks of the user's own from Mailbox.ini, each a printable ASCII character
// other than the blank or a double-byte Shift_JIS character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/profile_reader.h"

namespace kovinard {

inline constexpr size_t kMaxExtraQuoteMarks = 8;
// The extra marks as stored: each one or two bytes, and the zero byte.
inline constexpr size_t kQuoteMarkTextSize = 2 * kMaxExtraQuoteMarks + 1;

// A mark as Shift_JIS text holds it (a single byte, or the lead byte times
// 256 plus the trail byte) and as UTF-16 text does (0 when unknown).
struct QuoteMark {
  uint16_t shiftJis;
  char16_t utf16;
};

struct QuoteMarkSet {
  QuoteMark marks[2 + kMaxExtraQuoteMarks];
  size_t count;
};
extern QuoteMarkSet quoteMarks;

// What a stored or typed text of marks holds.
struct QuoteMarkReading {
  char marks[kQuoteMarkTextSize];  // the usable marks, at most eight
  size_t count;
  bool hasBlank;      // a blank (or the full-width space) was dropped
  bool hasControl;    // a control character was dropped
  bool hasOtherByte;  // a byte that is no character of a mark was dropped
  bool tooMany;       // marks past the eighth were dropped
};
QuoteMarkReading ReadQuoteMarks(std::string_view text);

// The UTF-16 character of a double-byte Shift_JIS code; 0 when unknown.
using ShiftJisToUtf16 = char16_t (*)(uint16_t code);

// Puts the usable marks of `text` in force after ">" and "|".
void SetExtraQuoteMarks(std::string_view text, ShiftJisToUtf16 convert);

// Puts the marks stored under "qmarks" in force.
void LoadQuoteMarksFrom(const ProfileReader& profile, ShiftJisToUtf16 convert);

}  // namespace kovinard
