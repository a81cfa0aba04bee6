// The rule checker: which of the plug-in's distribution rules takes a mail,
// and what happens to it, without a running client. It loads the rules with
// the plug-in's own loader and judges each mail with the plug-in's own filter.
//
//   kovinard-rulecheck [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] MAIL...
// (--help tells the rest).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "receipt/receipt_filter.h"
#include "receipt/rule_loader.h"
#include "receipt/utf8_to_shift_jis.h"
#include "rulecheck/command_line.h"
#include "rulecheck/ini_file.h"
#include "rulecheck/quote_marks_report.h"
#include "rulecheck/rule_problems.h"
#include "rulecheck/terminal_text.h"
#include "settings/settings_store.h"

using namespace kovinard;

namespace {

struct Settings {
  char honey[kSettingsTextSize];
  char darling[kSettingsTextSize];
  bool keepCopy;
  bool caseSensitive;
};

// The partners' addresses and the two options, read as start-up reads them.
Settings ReadSettings(const IniFile& mailbox) {
  Settings settings;
  ProfileText(mailbox, mailbox_ini::Haddr.section, mailbox_ini::Haddr.key, mailbox_ini::Haddr.fallback,
              settings.honey, sizeof settings.honey);
  ProfileText(mailbox, mailbox_ini::Daddr.section, mailbox_ini::Daddr.key, mailbox_ini::Daddr.fallback,
              settings.darling, sizeof settings.darling);
  settings.keepCopy = ProfileInt(mailbox, mailbox_ini::copym.section, mailbox_ini::copym.key,
                                 mailbox_ini::copym.fallback) != 0;
  settings.caseSensitive = ProfileInt(mailbox, mailbox_ini::uplow.section, mailbox_ini::uplow.key,
                                      mailbox_ini::uplow.fallback) != 0;
  return settings;
}

size_t ReadFromFile(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<FILE*>(file));
}

std::string Text(const std::string& shiftJis) { return TerminalText(shiftJis); }

void PrintRule(const char* label, int32_t index, const DistributionRule& rule) {
  std::printf("%s%d: header \"%s\", search \"%s\", folder \"%s\"\n", label, static_cast<int>(index + 1),
              Text(rule.headerName).c_str(), Text(rule.searchText).c_str(), Text(rule.folderPath).c_str());
}

// The value each rule was tried on, decoded as the filter saw it.
void CollectTried(void* context, int32_t rule, std::string_view value) {
  (*static_cast<std::vector<std::pair<int32_t, std::string>>*>(context)).emplace_back(rule, std::string(value));
}

void PrintTried(const std::vector<std::pair<int32_t, std::string>>& tried, const RuleTableRecord& table) {
  for (const auto& [rule, value] : tried) {
    std::string shown = value.substr(0, value.find('\n'));
    std::printf("  Rule%d (%s) tried on the decoded value \"%s\"\n", static_cast<int>(rule + 1),
                Text(table.entries[rule].headerName).c_str(), Text(shown).c_str());
  }
}

void PrintMail(const std::string& path, const MailVerdict& verdict, const RuleTableRecord& table,
               const Settings& settings, const std::vector<std::pair<int32_t, std::string>>& tried) {
  std::printf("%s\n", path.c_str());
  PrintTried(tried, table);
  std::printf("  popup: %s\n", verdict.fromPartner ? "yes, the first From: line holds a partner's address" : "no");
  if (verdict.rule < 0) {
    std::printf("  rule: none\n  result: 0, the mail goes to the mailbox\n");
    return;
  }
  PrintRule("  rule: Rule", verdict.rule, table.entries[verdict.rule]);
  if (settings.keepCopy)
    std::printf("  result: 0; imported into the rule's folder, a copy stays in the mailbox (copym 1)\n");
  else
    std::printf("  result: 4 when the import succeeds (copym 0: left out of the mailbox); 0 and the mailbox if it fails\n");
}

// Without a Mailbox.ini the partner check can only use the placeholders.
void NoteDefaultSettings(FILE* to) {
  std::fprintf(to,
               "note: no --mailbox given: the partner check used the placeholder addresses %s and %s, "
               "and the options are copym 0 and uplow 0\n",
               kHoneyDefaultAddress, kDarlingDefaultAddress);
}

void PrintError(const std::string& message) {
  std::fprintf(stderr, "kovinard-rulecheck: %s\n", message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options = ParseCommandLine(argc, argv);
  switch (options.action) {
    case CommandLine::Action::kHelp:
      std::fputs(UsageText(), stdout);
      return kExitClean;
    case CommandLine::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kExitClean;
    case CommandLine::Action::kError:
      PrintError(options.error);
      std::fprintf(stderr, "%s", "try kovinard-rulecheck --help\n");
      return kExitInputError;
    case CommandLine::Action::kCheck:
      break;
  }
  std::string error;
  IniFile account;
  if (!ReadAccountIni(options.account, account, error)) {
    PrintError(error);
    return kExitInputError;
  }
  IniFile mailbox;
  if (!options.mailbox.empty() && !ReadMailboxIni(options.mailbox, mailbox, error)) {
    PrintError(error);
    return kExitInputError;
  }
  Settings settings = ReadSettings(mailbox);
  static RuleTableRecord table;
  LoadRuleTable(ProfileReaderFor(account), table);
  RuleSet rules = {table.entries, table.count, settings.caseSensitive, table.unsplittable};
  PartnerAddresses partners = {settings.honey, settings.darling};

  // The readable report goes to stdout; beside --tsv's columns, to stderr.
  FILE* report = options.tsv ? stderr : stdout;
  if (!options.tsv) {
    std::printf("%d rule(s) loaded from %s\n", static_cast<int>(table.count), options.account.c_str());
    for (int32_t i = 0; i < table.count; ++i) PrintRule("  Rule", i, table.entries[i]);
  }
  const std::vector<std::string> problems = FindRuleProblems(account, table, settings.caseSensitive);
  for (const std::string& problem : problems) std::fprintf(report, "problem: %s\n", Text(problem).c_str());
  if (options.mailbox.empty()) NoteDefaultSettings(report);
  const std::vector<std::string> marks = DescribeQuoteMarks(mailbox);
  for (size_t i = 0; i < marks.size(); ++i)
    std::fprintf(report, "%s%s\n", i == 0 ? "" : "note: ", Text(marks[i]).c_str());
  int status = problems.empty() ? kExitClean : kExitRuleProblems;
  for (const std::string& path : options.mails) {
    std::string unreadable = InputFileProblem(path);
    FILE* file = unreadable.empty() ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
      PrintError(path + ": " + (unreadable.empty() ? std::string("cannot be read") : unreadable));
      // The filter's own answer for a file it cannot open: no popup, no rule, 0.
      if (options.tsv) std::printf("%s\t0\t0\t\t0\n", path.c_str());
      else std::printf("%s\n  cannot be opened: the filter gives 0\n", path.c_str());
      status = kExitInputError;
      continue;
    }
    TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
    std::vector<std::pair<int32_t, std::string>> tried;
    TriedValues collector = {CollectTried, &tried};
    MailVerdict verdict = JudgeMailHeader(reader, partners, rules, PlatformUtf8ToShiftJis, &collector);
    std::fclose(file);
    if (options.tsv) {
      bool taken = verdict.rule >= 0;
      std::printf("%s\t%d\t%d\t%s\t%d\n", path.c_str(), verdict.fromPartner ? 1 : 0,
                  static_cast<int>(verdict.rule + 1), taken ? Text(table.entries[verdict.rule].folderPath).c_str() : "",
                  taken && !settings.keepCopy ? 4 : 0);
    } else {
      PrintMail(path, verdict, table, settings, tried);
    }
  }
  return status;
}
