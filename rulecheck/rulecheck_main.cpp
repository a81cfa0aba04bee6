// The rule checker: which of the plug-in's distribution rules takes a mail,
// and what happens to it, without a running client. It loads the rules with
// the plug-in's own loader and judges each mail with the plug-in's own filter.
//
//   kovinard-rulecheck [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] MAIL...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "receipt/receipt_filter.h"
#include "receipt/rule_loader.h"
#include "rulecheck/ini_file.h"
#include "rulecheck/rule_problems.h"
#include "rulecheck/terminal_text.h"
#include "settings/settings_store.h"

using namespace kovinard;

namespace {

struct Options {
  bool tsv = false;
  std::string account;
  std::string mailbox;
  std::vector<std::string> mails;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--tsv") options.tsv = true;
    else if (argument == "--mailbox" && i + 1 < argc) options.mailbox = argv[++i];
    else if (options.account.empty()) options.account = argument;
    else options.mails.push_back(argument);
  }
  return !options.account.empty();
}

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

void PrintMail(const std::string& path, const MailVerdict& verdict, const RuleTableRecord& table,
               const Settings& settings) {
  std::printf("%s\n", Text(path).c_str());
  std::printf("  popup: %s\n", verdict.fromPartner ? "yes, the first From: line holds a partner's address" : "no");
  if (verdict.rule < 0) {
    std::printf("  rule: none\n  result: 0, the mail goes to the inbox\n");
    return;
  }
  PrintRule("  rule: Rule", verdict.rule, table.entries[verdict.rule]);
  if (settings.keepCopy)
    std::printf("  result: 0; imported into the rule's folder, a copy stays in the inbox (copym 1)\n");
  else
    std::printf("  result: 4 when the import succeeds (copym 0: left out of the inbox); 0 and the inbox if it fails\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: kovinard-rulecheck [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] MAIL...\n");
    return 2;
  }
  IniFile account = ReadIniFile(options.account);
  if (!account.loaded) {
    std::fprintf(stderr, "kovinard-rulecheck: cannot read %s\n", options.account.c_str());
    return 2;
  }
  IniFile mailbox = options.mailbox.empty() ? IniFile() : ReadIniFile(options.mailbox);
  if (!options.mailbox.empty() && !mailbox.loaded) {
    std::fprintf(stderr, "kovinard-rulecheck: cannot read %s\n", options.mailbox.c_str());
    return 2;
  }
  Settings settings = ReadSettings(mailbox);
  static RuleTableRecord table;
  LoadRuleTable(ProfileReaderFor(account), table);
  RuleSet rules = {table.entries, table.count, settings.caseSensitive};
  PartnerAddresses partners = {settings.honey, settings.darling};

  if (!options.tsv) {
    std::printf("%d rule(s) loaded from %s\n", static_cast<int>(table.count), Text(options.account).c_str());
    for (int32_t i = 0; i < table.count; ++i) PrintRule("  Rule", i, table.entries[i]);
    for (const std::string& problem : FindRuleProblems(account, table, settings.caseSensitive))
      std::printf("problem: %s\n", Text(problem).c_str());
  }
  int status = 0;
  for (const std::string& path : options.mails) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      std::printf(options.tsv ? "%s\tunreadable\n" : "%s\n  cannot be opened: the filter gives 0\n",
                  Text(path).c_str());
      status = 1;
      continue;
    }
    TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
    MailVerdict verdict = JudgeMailHeader(reader, partners, rules);
    std::fclose(file);
    if (options.tsv) {
      bool taken = verdict.rule >= 0;
      std::printf("%s\t%d\t%d\t%s\t%d\n", path.c_str(), verdict.fromPartner ? 1 : 0,
                  static_cast<int>(verdict.rule + 1), taken ? table.entries[verdict.rule].folderPath : "",
                  taken && !settings.keepCopy ? 4 : 0);
    } else {
      PrintMail(path, verdict, table, settings);
    }
  }
  return status;
}
