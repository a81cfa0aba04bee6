/*
 * Turns the argument list into a CommandLine, chooses the message language, and vets and reads the
 * two INI files. Failures travel as enum values and become words only in CommandLineErrorText and
 * InputProblemText, so parsing and file checks need no texts. ReadAccountIni and ReadMailboxIni
 * share ReadInput, which probes the path before loading it. FindRuleProblems needs the table
 * already loaded from the same account file, and turns what ReportRuleProblems writes to a sink
 * into one string per problem.
 */
#include "rulecheck/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "receipt/rule_problems.h"
#include "receipt/rule_store.h"
#include "settings/settings_store.h"

namespace kovinard {

// Options and paths may be mixed in any order: the first argument that is no option becomes the
// account, later ones the mails. The first error, --help or --version ends the parse, so what
// follows it is not judged.
CommandLine ParseCommandLine(int argc, const char* const* argv, Language defaultLanguage) {
  CommandLine line;
  line.language = defaultLanguage;
  // Returns a copy of the line as filled so far, so unknownOption has to be set before this is
  // called.
  auto fail = [&line](CommandLine::Error error) {
    line.action = CommandLine::Action::kError;
    line.error = error;
    return line;
  };
  // The language first, so that every message, --help's too, is in it.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--lang") {
      // A name other than en or ja leaves the language alone here; the second loop reports it, in
      // whatever language stands by then.
      std::string name = argv[i + 1];
      if (name == "en" || name == "ja")
        line.language = name == "en" ? Language::kEnglish : Language::kJapanese;
    }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (argument == "--tsv") {
      line.tsv = true;
    } else if (argument == "--lang") {
      std::string name = i + 1 < argc ? argv[i + 1] : "";
      if (name != "en" && name != "ja") return fail(CommandLine::Error::kLangNeedsName);
      // The first loop has already applied the language. The name is only skipped here, or "en"
      // would be taken for the account path.
      ++i;
    } else if (argument == "--mailbox") {
      // An empty path is refused because an empty mailbox field means that no --mailbox was given.
      if (i + 1 >= argc || argv[i + 1][0] == '\0')
        return fail(CommandLine::Error::kMailboxNeedsPath);
      line.mailbox = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not get here, since an option needs at least two characters; it counts as
      // a path.
      line.unknownOption = argument;
      return fail(CommandLine::Error::kUnknownOption);
    } else if (line.account.empty()) {
      line.account = argument;
    } else {
      line.mails.push_back(argument);
    }
  }
  // Checked after the loop, so an unknown option is reported in preference to a missing account.
  if (line.account.empty()) return fail(CommandLine::Error::kNoAccount);
  return line;
}

Language DefaultLanguage() {
#if defined(_WIN32)
  return Language::kJapanese;
#else
  // The first variable with a value decides alone: LC_ALL=ja_JP.UTF-8 gives Japanese even when
  // LANG is en_US.UTF-8.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    // Searching backwards from position 0 tests the prefix only, so "en_GB" is English while "C"
    // falls to Japanese.
    return std::string(value).rfind("en", 0) == 0 ? Language::kEnglish : Language::kJapanese;
  }
  return Language::kJapanese;
#endif
}

namespace {

std::string Filled(const char* pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  // The pieces are appended to the string and the line-end callback does nothing, so the result
  // carries no line break from the sink.
  ReportSink sink = {[](void* context, std::string_view piece) {
                       static_cast<std::string*>(context)->append(piece);
                     },
                     [](void*) {}, &text};
  PutPattern(sink, pattern, arguments);
  return text;
}

}  // namespace

std::string CommandLineErrorText(const CommandLine& line, const CheckerTexts& texts) {
  switch (line.error) {
    case CommandLine::Error::kNoAccount:
      return texts.noAccount;
    case CommandLine::Error::kMailboxNeedsPath:
      return texts.mailboxNeedsPath;
    case CommandLine::Error::kLangNeedsName:
      return texts.langNeedsName;
    case CommandLine::Error::kUnknownOption:
      return Filled(texts.unknownOption, {line.unknownOption});
    case CommandLine::Error::kNone:
      break;
  }
  return "";
}

InputProblem InputFileProblem(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
    return errno == ENOENT ? InputProblem::kMissing : InputProblem::kUnreadable;
  // Tested before the open below, because opening a directory for reading can succeed on some
  // systems.
  if (S_ISDIR(status.st_mode)) return InputProblem::kDirectory;
  std::ifstream in(path, std::ios::binary);
  return in ? InputProblem::kNone : InputProblem::kUnreadable;
}

std::string InputProblemText(InputProblem problem, const std::string& path,
                             const CheckerTexts& texts) {
  switch (problem) {
    case InputProblem::kDirectory:
      return Filled(texts.isDirectory, {path});
    case InputProblem::kMissing:
      return Filled(texts.doesNotExist, {path});
    case InputProblem::kUnreadable:
      return Filled(texts.cannotRead, {path});
    case InputProblem::kNoRuleSection:
      return Filled(texts.noRuleSection, {path, kRuleSection});
    case InputProblem::kLooksLikeMailbox:
      return Filled(texts.looksLikeMailbox, {path});
    case InputProblem::kNone:
      break;
  }
  return "";
}

namespace {

InputProblem ReadInput(const std::string& path, IniFile& file) {
  InputProblem problem = InputFileProblem(path);
  if (problem != InputProblem::kNone) return problem;
  file = ReadIniFile(path);
  // The file may vanish or change between the probe and the read, so the load is checked on its
  // own.
  return file.loaded ? InputProblem::kNone : InputProblem::kUnreadable;
}

// Settings keys of Mailbox.ini's [WEXORIM], which an Account.ini never holds.
bool HoldsSettingsKeys(const IniFile& file) {
  for (const char* key : {mailbox_ini::IsQelvo.key, mailbox_ini::over3.key, mailbox_ini::copym.key,
                          mailbox_ini::uplow.key, mailbox_ini::another.key, mailbox_ini::Hname.key,
                          mailbox_ini::Haddr.key, mailbox_ini::Dname.key, mailbox_ini::Daddr.key,
                          mailbox_ini::line1.key, mailbox_ini::line2.key, mailbox_ini::line3.key})
    if (IniValue(file, kSettingsSection, key)) return true;
  return false;
}

}  // namespace

InputProblem ReadAccountIni(const std::string& path, IniFile& file) {
  InputProblem problem = ReadInput(path, file);
  if (problem != InputProblem::kNone) return problem;
  if (!HasSection(file, kRuleSection)) return InputProblem::kNoRuleSection;
  // Both conditions are needed: a rule section with neither a count nor settings keys is accepted
  // as an account file without rules, and one that has the count is accepted whatever else it
  // holds.
  if (!IniValue(file, kRuleSection, kRuleCountKey) && HoldsSettingsKeys(file))
    return InputProblem::kLooksLikeMailbox;
  return InputProblem::kNone;
}

InputProblem ReadMailboxIni(const std::string& path, IniFile& file) {
  return ReadInput(path, file);
}

std::vector<std::string> FindRuleProblems(const IniFile& account, const RuleTableRecord& table,
                                          bool caseSensitive, const RuleReportTexts& texts) {
  std::vector<std::string> wholeValues;
  for (int32_t i = 1; i <= table.count; ++i) {
    char key[16];
    FormatRuleKey(key, i);
    // The values are kept uncut here, unlike those that ProfileText hands to the loader, and index
    // 0 holds rule 1.
    wholeValues.push_back(IniValue(account, kRuleSection, key).value_or(""));
  }
  // These views point into wholeValues, which must not grow or go away until the report is done.
  std::vector<std::string_view> values(wholeValues.begin(), wholeValues.end());
  // The last string is the line being written. Each line end opens a new one, so two reported
  // lines leave three strings, and the empty third is popped below.
  std::vector<std::string> problems(1);
  ReportSink sink = {
      [](void* context, std::string_view piece) {
        static_cast<std::vector<std::string>*>(context)->back().append(piece);
      },
      [](void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(); },
      &problems};
  ReportRuleProblems({ProfileInt(account, kRuleSection, kRuleCountKey, 0), values.data()}, table,
                     caseSensitive, texts, sink);
  problems.pop_back();
  return problems;
}

}  // namespace kovinard
