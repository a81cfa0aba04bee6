#include "rulecheck/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/plugin_texts.h"
#include "receipt/rule_store.h"
#include "settings/settings_store.h"

namespace kovinard {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto fail = [&line](std::string error) {
    line.action = CommandLine::Action::kError;
    line.error = std::move(error);
    return line;
  };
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
    } else if (argument == "--mailbox") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0')
        return fail("--mailbox needs the path of a Mailbox.ini after it");
      line.mailbox = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      return fail("unknown option " + argument);
    } else if (line.account.empty()) {
      line.account = argument;
    } else {
      line.mails.push_back(argument);
    }
  }
  if (line.account.empty()) return fail("no Account.ini given");
  return line;
}

const char* UsageText() {
  return "usage: kovinard-rulecheck [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] [MAIL...]\n"
         "\n"
         "Tells which of the plug-in's distribution rules takes each mail and what the\n"
         "client then does with it, with the plug-in's own rule loader and filter.\n"
         "\n"
         "It reads:\n"
         "  ACCOUNT.INI  the account's Account.ini; its [WEXORIM] section holds the\n"
         "               plug-in's rules (RuleNumber, Rule1, Rule2, ...)\n"
         "  MAILBOX.INI  the client's Mailbox.ini; from its [WEXORIM] section the\n"
         "               partners' addresses (Haddr, Daddr), the options copym\n"
         "               and uplow, and the extra quote marks (qmarks). Without it\n"
         "               the defaults stand: the placeholder addresses, copym 0,\n"
         "               uplow 0 and no extra quote marks.\n"
         "  MAIL...      mail files as the client receives them; only their header\n"
         "               (up to the first empty line) is read\n"
         "\n"
         "It prints the rules it loaded, the problems it finds in them, the quote\n"
         "marks that the view and send windows count (and what in qmarks is no mark),\n"
         "and for each mail whether the partner popup shows, which rule takes it and\n"
         "the result.\n"
         "\n"
         "Options:\n"
         "  --mailbox MAILBOX.INI  read the settings from this Mailbox.ini\n"
         "  --tsv                  one line per mail, fields separated by tabs:\n"
         "                           path, popup (1 or 0), number of the rule that\n"
         "                           takes the mail (0: none), its folder (empty:\n"
         "                           none), the filter's result (4 or 0);\n"
         "                         the rules' problems and notes go to stderr\n"
         "  -h, --help             print this text\n"
         "  --version              print the version\n"
         "\n"
         "Exit status: 0 when the rules have no problem, 1 when a problem was found in\n"
         "them, 2 when the command line is wrong or a file cannot be read.\n";
}

std::string VersionText() {
  return std::string("kovinard-rulecheck, with the rules and filter of ") + kovinard::kPluginName + "\n";
}

std::string InputFileProblem(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "is a directory, not a file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot be read: ") + std::strerror(errno);
  return "";
}

namespace {

bool ReadInput(const std::string& path, IniFile& file, std::string& error) {
  error = InputFileProblem(path);
  if (error.empty()) file = ReadIniFile(path);
  if (error.empty() && !file.loaded) error = "cannot be read";
  if (!error.empty()) error = path + ": " + error;
  return error.empty();
}

}  // namespace

bool ReadAccountIni(const std::string& path, IniFile& file, std::string& error) {
  if (!ReadInput(path, file, error)) return false;
  if (HasSection(file, kovinard::kRuleSection)) return true;
  error = path + ": no [" + kovinard::kRuleSection +
          "] section, so none of the plug-in's rules: is this the account's Account.ini?";
  return false;
}

bool ReadMailboxIni(const std::string& path, IniFile& file, std::string& error) {
  return ReadInput(path, file, error);
}

}  // namespace kovinard
