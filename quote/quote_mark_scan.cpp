/*
 * Matches character codes against the marks in force and splits Shift_JIS text into characters for
 * the scan.
 */
#include "quote/quote_mark_scan.h"

#include "text/folded_text.h"
#include "settings/quote_marks_setting.h"

namespace kovinard {

bool IsQuoteMark(uint32_t code, MarkForm form) {
  // A mark whose code in this form is zero thus never matches.
  if (code == 0) return false;
  for (size_t i = 0; i < quoteMarks.count; ++i) {
    const QuoteMark& mark = quoteMarks.marks[i];
    if ((form == MarkForm::ShiftJis ? mark.shiftJis : mark.utf16) == code) return true;
  }
  return false;
}

LeadCharacter ShiftJisCharacterAt(std::string_view text, size_t at) {
  if (at >= text.size()) return {0, 0};
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  // A lead byte at the text's end has no trail byte, so it stands alone.
  if (IsShiftJisLeadByte(lead) && at + 1 < text.size())
    return {static_cast<uint32_t>(lead << 8 | static_cast<unsigned char>(text[at + 1])), 2};
  return {lead, 1};
}

}  // namespace kovinard
