// The words in which the rule checker and the settings dialog tell what the
// rules do with a mail and what is wrong with them, written piece by piece to
// a sink, so that neither needs a buffer of a fixed size for a line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/bounded_text.h"

namespace kovinard {

// A fixed text field's text, never read past the field's end.
template <size_t N>
std::string_view FieldView(const char (&field)[N]) {
  return {field, BoundedLength(field, N)};
}

// Takes a report's text: pieces of a line, then the end of the line.
struct ReportSink {
  void (*piece)(void* context, std::string_view text);
  void (*endLine)(void* context);
  void* context;
};

// Writes `pattern` with %1 to %9 replaced by the arguments in that order.
void PutPattern(const ReportSink& sink, std::string_view pattern,
                std::initializer_list<std::string_view> arguments);
// The same, and ends the line.
void PutLine(const ReportSink& sink, std::string_view pattern,
             std::initializer_list<std::string_view> arguments = {});

// The decimal digits of a number, in a buffer of its own.
struct DecimalText {
  char digits[12];
  std::string_view view() const { return digits; }
};
DecimalText Decimal(int32_t number);

// One language's words. Rules are named by their number from 1 (%1 is
// always a rule's number where a pattern names one).
struct RuleReportTexts {
  // Problems of the stored rules.
  const char* countAboveLimit;  // %1 the stored count, %2 the limit
  const char* gap;              // %1 the missing rule, %2 the stored count
  const char* unsplittable;     // %1, %2 the value
  const char* separator;  // %1, %2 the value, %3 the field ended, %4 the byte, %5 the next field,
                          // %6 as loaded
  const char* printableByte;  // %1 the byte
  const char* otherByte;      // %1 two hex digits
  const char* headerNameField;
  const char* searchTextField;
  const char* folderPathField;
  const char* tooLong;  // %1, %2 its length, %3 the folder path as cut
  const char*
      shadowed;  // %1, %2 the earlier rule, %3 header, %4 its search text, %5 the later one's
  // One mail tried.
  const char* popupShown;  // %1 the partner, %2 the partner's address
  const char* popupNotShown;
  const char* honey;
  const char* darling;
  const char* takenBy;  // %1, %2 header, %3 search text, %4 folder
  const char* takenByNone;
  const char* resultCopyKept;
  const char* resultLeftOut;
  const char* resultNoRule;
  const char* eachRule;
  const char* ruleNoRule;    // %1
  const char* ruleNoHeader;  // %1, %2 header
  const char* ruleLacks;     // %1, %2 header, %3 the decoded value, %4 search text
  const char* ruleTakes;     // %1, %2 header, %3 the decoded value, %4 search text
  const char* laterRules;    // %1 the first rule after the taker, %2 the taker
};

}  // namespace kovinard
