// Trying one mail against the rules without receiving it: the receipt
// filter's own judging, with the value each rule was tried on kept, and the
// outcome told rule by rule. Nothing is imported and no popup is shown.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "receipt/receipt_filter.h"
#include "receipt/rule_report.h"
#include "receipt/rule_store.h"

namespace kovinard {

struct MailTrial {
  MailVerdict verdict;
  // The decoded values that rules were tried on, up to their line feeds,
  // one after the other; rule i's is at triedAt[i] (-1: not tried), of
  // length triedLength[i].
  std::vector<char> values;
  std::vector<int32_t> triedAt;
  std::vector<int32_t> triedLength;
};

void TryMail(TextModeReader& reader, const PartnerAddresses& partners, const RuleSet& rules,
             ToShiftJis convert, MailTrial& trial);

struct TrialSettings {
  bool keepCopy;  // copym
  PartnerAddresses partners;
};

// Tells whether the popup shows and for whom, which rule takes the mail and
// what becomes of it, then each rule up to the one that takes it, in rule
// order: the value it was tried on and why it did not match.
void ReportMailTrial(const MailTrial& trial, const RuleTableRecord& table,
                     const TrialSettings& settings, const RuleReportTexts& texts,
                     const ReportSink& sink);

}  // namespace kovinard
