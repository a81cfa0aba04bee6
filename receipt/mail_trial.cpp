/*
 * Judges one mail as the receipt filter does, then tells the outcome as lines of text. TryMail
 * gives JudgeMailHeader a callback that copies each tried value into the MailTrial, and
 * ReportMailTrial reads that record beside the rule table. One rule index serves both, so the
 * table must hold the rules in the order they were judged.
 */
#include "receipt/mail_trial.h"

#include "settings/settings_store.h"

namespace kovinard {

namespace {

// Notes an offset, not a pointer, because values may move as it grows. An empty value still gets
// an offset of 0 or more, which keeps it apart from -1, not tried.
void KeepTriedValue(void* context, int32_t rule, std::string_view value) {
  MailTrial& trial = *static_cast<MailTrial*>(context);
  value = value.substr(0, value.find('\n'));
  trial.triedAt[rule] = static_cast<int32_t>(trial.values.size());
  trial.triedLength[rule] = static_cast<int32_t>(value.size());
  trial.values.insert(trial.values.end(), value.begin(), value.end());
}

}  // namespace

void TryMail(TextModeReader& reader, const PartnerAddresses& partners, const RuleSet& rules,
             ToShiftJis convert, MailTrial& trial) {
  size_t count = rules.count > 0 ? static_cast<size_t>(rules.count) : 0;
  // Reset before the judging, since the callback writes triedAt[rule] without growing it.
  trial.values.clear();
  trial.triedAt.assign(count, -1);
  trial.triedLength.assign(count, 0);
  TriedValues keeper = {KeepTriedValue, &trial};
  trial.verdict = JudgeMailHeader(reader, partners, rules, convert, &keeper);
}

void ReportMailTrial(const MailTrial& trial, const RuleTableRecord& table,
                     const TrialSettings& settings, const RuleReportTexts& texts,
                     const ReportSink& sink) {
  const MailVerdict& verdict = trial.verdict;
  if (verdict.fromPartner) {
    bool honey = verdict.partner == kPartnerHoney;
    PutLine(sink, texts.popupShown,
            {honey ? texts.honey : texts.darling,
             honey ? settings.partners.honey : settings.partners.darling});
  } else {
    PutLine(sink, texts.popupNotShown);
  }
  if (verdict.rule >= 0) {
    const DistributionRule& rule = table.entries[verdict.rule];
    PutLine(sink, texts.takenBy,
            {Decimal(verdict.rule + 1).view(), FieldView(rule.headerName),
             FieldView(rule.searchText), FieldView(rule.folderPath)});
    PutLine(sink, settings.keepCopy ? texts.resultCopyKept : texts.resultLeftOut);
  } else {
    PutLine(sink, texts.takenByNone);
    PutLine(sink, texts.resultNoRule);
  }
  if (table.count == 0) return;
  PutLine(sink, texts.eachRule);
  int32_t last = verdict.rule >= 0 ? verdict.rule : table.count - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const DistributionRule& rule = table.entries[i];
    DecimalText number = Decimal(i + 1);
    if (table.unsplittable[i]) {
      PutLine(sink, texts.ruleNoRule, {number.view()});
    } else if (trial.triedAt[i] < 0) {
      PutLine(sink, texts.ruleNoHeader, {number.view(), FieldView(rule.headerName)});
    } else {
      std::string_view value = std::string_view(trial.values.data(), trial.values.size())
                                   .substr(static_cast<size_t>(trial.triedAt[i]),
                                           static_cast<size_t>(trial.triedLength[i]));
      PutLine(sink, i == verdict.rule ? texts.ruleTakes : texts.ruleLacks,
              {number.view(), FieldView(rule.headerName), value, FieldView(rule.searchText)});
    }
  }
  // With five rules and index 2 taking the mail, rules 1 to 3 were told above and this line gets 4
  // and 3. With no taker, last is the final index and nothing remains to tell.
  if (last + 1 < table.count)
    PutLine(sink, texts.laterRules, {Decimal(last + 2).view(), Decimal(last + 1).view()});
}

}  // namespace kovinard
