// The rule checker's command line and the checks of the files it is given,
// apart from main so that both can be tested without running the program.
#pragma once

#include <string>
#include <vector>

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
  std::string error;  // for kError: what is wrong, one line
  bool tsv = false;
  std::string account;
  std::string mailbox;  // empty: no --mailbox given
  std::vector<std::string> mails;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help: what the checker reads, its options, the --tsv
// columns and the exit statuses.
const char* UsageText();
// The text of --version.
std::string VersionText();

// Why a file given on the command line cannot be read ("is a directory",
// "cannot be read: No such file or directory"), or empty when it can.
std::string InputFileProblem(const std::string& path);

// Reads Account.ini for the checker; fails with a message when the file
// cannot be read or holds no [WEXORIM] section (so no rule of the plug-in).
bool ReadAccountIni(const std::string& path, IniFile& file, std::string& error);
// Reads Mailbox.ini; fails with a message when it cannot be read. A file
// without a [WEXORIM] section is read: the plug-in then uses its defaults.
bool ReadMailboxIni(const std::string& path, IniFile& file, std::string& error);

}  // namespace kovinard
