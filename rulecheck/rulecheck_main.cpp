// The rule checker: which of the plug-in's distribution rules takes a mail,
// and what happens to it, without a running client. It loads the rules with
// the plug-in's own loader and judges each mail with the plug-in's own filter.
//
//   kovinard-rulecheck [--lang ja|en] [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] MAIL...
// (--help tells the rest).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/plugin_texts.h"
#include "receipt/charset_conversion.h"
#include "receipt/cp932_form.h"
#include "receipt/mail_trial.h"
#include "receipt/rule_loader.h"
#include "rulecheck/checker_texts.h"
#include "rulecheck/command_line.h"
#include "rulecheck/ini_file.h"
#include "rulecheck/quote_marks_report.h"
#include "rulecheck/several_codes.h"
#include "rulecheck/terminal_text.h"
#include "settings/settings_store.h"
#include "text/bounded_text.h"

using namespace kovinard;

namespace {

struct Settings {
  char honey[kSettingsTextSize];
  char darling[kSettingsTextSize];
  bool keepCopy;
  bool caseSensitive;
};

// The partners' addresses and the two options, read as start-up reads them;
// the addresses in the one form of each character, as the filter compares them.
Settings ReadSettings(const IniFile& mailbox) {
  LoadSettingsFrom(ProfileReaderFor(mailbox));
  Settings settings;
  CopyText(settings.honey, sizeof settings.honey, PartnerIdentity[kPartnerHoney].address);
  CopyText(settings.darling, sizeof settings.darling, PartnerIdentity[kPartnerDarling].address);
  settings.keepCopy = PluginSettings.copym != 0;
  settings.caseSensitive = PluginSettings.uplow != 0;
  PutInOneForm(settings.honey, std::strlen(settings.honey));
  PutInOneForm(settings.darling, std::strlen(settings.darling));
  return settings;
}

size_t ReadFromFile(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<FILE*>(file));
}

// Lines of Shift_JIS text as the report's patterns and the rules give them.
struct Lines {
  std::vector<std::string> done;
  std::string current;
};

void AddPiece(void* context, std::string_view text) {
  static_cast<Lines*>(context)->current.append(text);
}

void EndLine(void* context) {
  Lines& lines = *static_cast<Lines*>(context);
  lines.done.push_back(std::move(lines.current));
  lines.current.clear();
}

ReportSink SinkInto(Lines& lines) { return {AddPiece, EndLine, &lines}; }

// Shift_JIS text on the terminal; a path is passed as it was given, since
// the terminal already shows it.
void Print(FILE* to, const std::string& shiftJis) {
  std::fprintf(to, "%s\n", TerminalText(shiftJis).c_str());
}

void PrintError(const std::string& terminalText) {
  std::fprintf(stderr, "kovinard-rulecheck: %s\n", terminalText.c_str());
}

// Whatever part of the message comes from the files is Shift_JIS; the path
// is the terminal's own.
void PrintInputProblem(InputProblem problem, const std::string& path, const CheckerTexts& texts) {
  std::string text = TerminalText(InputProblemText(problem, "\x01", texts));
  text.replace(text.find('\x01'), 1, path);
  PrintError(text);
}

void PrintRules(const RuleTableRecord& table, const std::string& account,
                const CheckerTexts& texts) {
  Lines lines;
  PutLine(SinkInto(lines), texts.rulesLoaded, {Decimal(table.count).view(), "\x01"});
  std::string heading = TerminalText(lines.done.front());
  heading.replace(heading.find('\x01'), 1, account);
  std::printf("%s\n", heading.c_str());
  lines.done.clear();
  for (int32_t i = 0; i < table.count; ++i) {
    const DistributionRule& rule = table.entries[i];
    PutLine(SinkInto(lines), texts.ruleListed,
            {Decimal(i + 1).view(), FieldView(rule.headerName), FieldView(rule.searchText),
             FieldView(rule.folderPath)});
  }
  for (const std::string& line : lines.done) Print(stdout, line);
}

void PrintTsvLine(const std::string& path, const MailVerdict& verdict, const RuleTableRecord& table,
                  bool keepCopy) {
  bool taken = verdict.rule >= 0;
  std::printf("%s\t%d\t%d\t%s\t%d\n", path.c_str(), verdict.fromPartner ? 1 : 0,
              static_cast<int>(verdict.rule + 1),
              taken ? TerminalText(table.entries[verdict.rule].folderPath).c_str() : "",
              taken && !keepCopy ? 4 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options = ParseCommandLine(argc, argv, DefaultLanguage());
  const CheckerTexts& texts = CheckerTextsFor(options.language);
  switch (options.action) {
    case CommandLine::Action::kHelp:
      std::fputs(TerminalText(texts.usage).c_str(), stdout);
      return kExitClean;
    case CommandLine::Action::kVersion: {
      Lines lines;
      PutPattern(SinkInto(lines), texts.version, {kPluginName});
      std::fputs(TerminalText(lines.current).c_str(), stdout);
      return kExitClean;
    }
    case CommandLine::Action::kError:
      PrintError(TerminalText(CommandLineErrorText(options, texts)));
      Print(stderr, texts.tryHelp);
      return kExitInputError;
    case CommandLine::Action::kCheck:
      break;
  }
  IniFile account;
  if (InputProblem problem = ReadAccountIni(options.account, account);
      problem != InputProblem::kNone) {
    PrintInputProblem(problem, options.account, texts);
    return kExitInputError;
  }
  IniFile mailbox;
  if (!options.mailbox.empty()) {
    if (InputProblem problem = ReadMailboxIni(options.mailbox, mailbox);
        problem != InputProblem::kNone) {
      PrintInputProblem(problem, options.mailbox, texts);
      return kExitInputError;
    }
  }
  Settings settings = ReadSettings(mailbox);
  static RuleTableRecord table;
  LoadRuleTable(ProfileReaderFor(account), table);
  RuleSet rules = {table.entries, table.count, settings.caseSensitive, &table.names};
  PartnerAddresses partners = {settings.honey, settings.darling};

  // The readable report goes to stdout; beside --tsv's columns, to stderr.
  FILE* report = options.tsv ? stderr : stdout;
  if (!options.tsv) PrintRules(table, options.account, texts);
  const std::vector<std::string> problems =
      FindRuleProblems(account, table, settings.caseSensitive, *texts.report);
  for (const std::string& problem : problems) {
    Lines line;
    PutPattern(SinkInto(line), texts.problem, {problem});
    Print(report, line.current);
  }
  for (const std::string& note : SeveralCodeNotes(account, table, texts.severalCodes))
    Print(report, note);
  for (const std::string& line : DescribeQuoteMarks(mailbox, texts.quoteMarks)) Print(report, line);
  if (options.mailbox.empty()) {
    Lines note;
    PutPattern(SinkInto(note), texts.placeholderNote,
               {kHoneyDefaultAddress, kDarlingDefaultAddress});
    Print(report, note.current);
  }
  int status = problems.empty() ? kExitClean : kExitRuleProblems;
  for (const std::string& path : options.mails) {
    InputProblem unreadable = InputFileProblem(path);
    FILE* file = unreadable == InputProblem::kNone ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
      PrintInputProblem(unreadable == InputProblem::kNone ? InputProblem::kUnreadable : unreadable,
                        path, texts);
      // The filter's own answer for a file it cannot open: no popup, no rule, 0.
      if (options.tsv) {
        std::printf("%s\t0\t0\t\t0\n", path.c_str());
      } else {
        std::printf("%s\n", path.c_str());
        Print(stdout, texts.mailNotOpened);
      }
      status = kExitInputError;
      continue;
    }
    TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
    MailTrial trial;
    TryMail(reader, partners, rules, PlatformToShiftJis, trial);
    std::fclose(file);
    if (options.tsv) {
      PrintTsvLine(path, trial.verdict, table, settings.keepCopy);
      continue;
    }
    std::printf("%s\n", path.c_str());
    Lines lines;
    ReportMailTrial(trial, table, {settings.keepCopy, partners}, *texts.report, SinkInto(lines));
    for (const std::string& line : lines.done) Print(stdout, "  " + line);
  }
  return status;
}
