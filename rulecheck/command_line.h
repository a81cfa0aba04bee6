// The rule checker's command line and the checks of the files it is given,
// apart from main so that both can be tested without running the program.
#pragma once

#include <string>
#include <vector>

#include "receipt/rule_store.h"
#include "rulecheck/checker_texts.h"
#include "rulecheck/ini_file.h"

namespace kovinard {

// Exit statuses: no problem in the rules; a problem found in them; the
// command line or an input file is wrong and nothing (or not all) could be
// judged.
inline constexpr int kExitClean = 0;
inline constexpr int kExitRuleProblems = 1;
inline constexpr int kExitInputError = 2;

struct CommandLine {
  enum class Action { kCheck, kHelp, kVersion, kError } action = Action::kCheck;
  // For kError: what is wrong.
  enum class Error {
    kNone,
    kNoAccount,
    kMailboxNeedsPath,
    kLangNeedsName,
    kUnknownOption
  } error = Error::kNone;
  std::string unknownOption;
  Language language = Language::kJapanese;
  bool tsv = false;
  std::string account;
  std::string mailbox;  // empty: no --mailbox given
  std::vector<std::string> mails;
};

// `defaultLanguage` stands unless --lang names another.
CommandLine ParseCommandLine(int argc, const char* const* argv, Language defaultLanguage);

// The language of the messages without --lang: Japanese, or on systems other
// than Windows English when the locale (LC_ALL, LC_MESSAGES or LANG, the
// first one set) is an English one.
Language DefaultLanguage();

// The command line's error in words, one line.
std::string CommandLineErrorText(const CommandLine& line, const CheckerTexts& texts);

// What is wrong with a file given on the command line.
enum class InputProblem {
  kNone,
  kDirectory,
  kMissing,
  kUnreadable,
  kNoRuleSection,
  kLooksLikeMailbox
};
InputProblem InputFileProblem(const std::string& path);
std::string InputProblemText(InputProblem problem, const std::string& path,
                             const CheckerTexts& texts);

// Reads Account.ini for the checker; fails when the file cannot be read,
// holds no [WEXORIM] section (so no rule of the plug-in), or is a
// Mailbox.ini given in its place (its [WEXORIM] holds settings keys and no
// "RuleNumber").
InputProblem ReadAccountIni(const std::string& path, IniFile& file);
// Reads Mailbox.ini; fails when it cannot be read. A file without a
// [WEXORIM] section is read: the plug-in then uses its defaults.
InputProblem ReadMailboxIni(const std::string& path, IniFile& file);

// The problems of the rules that `table` loaded from `account`, one text
// each (Shift_JIS), as the plug-in's rule problem finder tells them.
std::vector<std::string> FindRuleProblems(const IniFile& account, const RuleTableRecord& table,
                                          bool caseSensitive, const RuleReportTexts& texts);

}  // namespace kovinard
