// Problems of the stored rules that a user cannot see from the client: told
// by the rule checker and by the settings dialog's trial of a mail alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "receipt/rule_report.h"
#include "receipt/rule_store.h"

namespace kovinard {

// How many bytes of `text`, at most `limit`, the profile functions give:
// a double-byte Shift_JIS character is never split.
size_t ShiftJisPrefixLength(std::string_view text, size_t limit);

// Section "WEXORIM" as stored: its "RuleNumber" as read, and the whole value
// of each key that the loader read into the table (values[i] for Rule i+1).
struct StoredRules {
  int32_t ruleNumber;
  const std::string_view* values;
};

// Tells, one line each: a "RuleNumber" above 500, a gap before "RuleNumber"
// is reached, a value the format cannot split (or that is cut at 255
// bytes), a value whose byte after a field's ending colon is not the blank
// the format puts there (the loader drops it, whatever it is), and a rule
// that never takes a mail because an earlier rule with the same header name
// and a search text contained in its own always takes its mails first.
// Returns how many it told.
int32_t ReportRuleProblems(const StoredRules& stored, const RuleTableRecord& table,
                           bool caseSensitive, const RuleReportTexts& texts,
                           const ReportSink& sink);

}  // namespace kovinard
