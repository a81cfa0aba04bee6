// The rule checker's command line and its checks of the files it is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rulecheck/command_line.h"
#include "tests/native/scratch_folder.h"

namespace {

kovinard::CommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "kovinard-rulecheck");
  return kovinard::ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(RuleCheckCommandLine, Actions) {
  using Action = kovinard::CommandLine::Action;
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::string error;  // for Action::kError, a part of the message
  };
  const Case cases[] = {
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"Account.ini", "--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"Account.ini"}, Action::kCheck, ""},
      {{}, Action::kError, "no Account.ini"},
      {{"--tsv"}, Action::kError, "no Account.ini"},
      {{"Account.ini", "--mailbox"}, Action::kError, "--mailbox needs"},
      {{"Account.ini", "--mailbox", ""}, Action::kError, "--mailbox needs"},
      {{"--frob", "Account.ini"}, Action::kError, "unknown option --frob"},
  };
  for (const Case& c : cases) {
    kovinard::CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, c.action) << c.arguments.size();
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
}

TEST(RuleCheckCommandLine, FilesAndOptionsInAnyOrder) {
  kovinard::CommandLine line = Parse({"a.ini", "m1.txt", "--mailbox", "box.ini", "--tsv", "m2.txt"});
  ASSERT_EQ(line.action, kovinard::CommandLine::Action::kCheck);
  EXPECT_TRUE(line.tsv);
  EXPECT_EQ(line.account, "a.ini");
  EXPECT_EQ(line.mailbox, "box.ini");
  EXPECT_EQ(line.mails, (std::vector<std::string>{"m1.txt", "m2.txt"}));
  // A lone "-" is a file name, as is anything after the account.
  EXPECT_EQ(Parse({"a.ini", "-"}).mails, std::vector<std::string>{"-"});
}

TEST(RuleCheckCommandLine, UsageNamesEveryOptionAndTheTsvColumns) {
  const std::string usage = kovinard::UsageText();
  for (const char* part : {"--tsv", "--mailbox", "--help", "-h,", "--version", "Account.ini",
                           "Mailbox.ini", "path, popup (1 or 0)", "its folder", "(4 or 0)",
                           "Exit status: 0", "1 when a problem", "2 when"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  EXPECT_NE(kovinard::VersionText().find("ver1.06b"), std::string::npos);
}

class RuleCheckInputFiles : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) { return scratch_.Write(name, text); }
  native_test::ScratchFolder scratch_;
};

TEST_F(RuleCheckInputFiles, DirectoriesAndMissingFilesAreNamedAsSuch) {
  std::string directory = scratch_.path();
  EXPECT_NE(kovinard::InputFileProblem(directory).find("is a directory"), std::string::npos);
  EXPECT_NE(kovinard::InputFileProblem(directory + "no-such-file.ini").find("cannot be read"), std::string::npos);
  EXPECT_EQ(kovinard::InputFileProblem(Write("rulecheck-present.txt", "x")), "");

  kovinard::IniFile file;
  std::string error;
  EXPECT_FALSE(kovinard::ReadAccountIni(directory, file, error));
  EXPECT_EQ(error.find(directory + ": is a directory"), 0u) << error;
  EXPECT_FALSE(kovinard::ReadMailboxIni(directory + "no-such-file.ini", file, error));
  EXPECT_NE(error.find("no-such-file.ini: cannot be read"), std::string::npos) << error;
}

TEST_F(RuleCheckInputFiles, AccountIniNeedsThePluginsSectionMailboxIniDoesNot) {
  kovinard::IniFile file;
  std::string error;
  std::string hostOnly = Write("rulecheck-host-only.ini", "[Distribute]\r\nRule1=From: a: b\r\n");
  EXPECT_FALSE(kovinard::ReadAccountIni(hostOnly, file, error));
  EXPECT_NE(error.find("no [WEXORIM] section"), std::string::npos) << error;
  EXPECT_TRUE(kovinard::ReadMailboxIni(hostOnly, file, error)) << error;

  std::string plugin = Write("rulecheck-plugin.ini", "[Distribute]\r\n  [wexorim] \r\nRuleNumber=0\r\n");
  EXPECT_TRUE(kovinard::ReadAccountIni(plugin, file, error)) << error;
  EXPECT_TRUE(kovinard::HasSection(file, "WEXORIM"));
  EXPECT_FALSE(kovinard::HasSection(file, "Editor"));
}

}  // namespace
