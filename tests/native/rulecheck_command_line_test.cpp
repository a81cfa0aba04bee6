// The rule checker's command line and its checks of the files it is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rulecheck/command_line.h"
#include "tests/native/scratch_folder.h"

namespace {

// Takes the arguments without the program name. The language is the default that applies when no
// --lang is given.
kovinard::CommandLine Parse(std::vector<const char*> arguments,
                            kovinard::Language language = kovinard::Language::kJapanese) {
  // The parser expects the program name at index 0, as main receives it, so one is put in front
  // before the count is taken.
  arguments.insert(arguments.begin(), "kovinard-rulecheck");
  return kovinard::ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), language);
}

// The parts looked for in messages are English, so the texts are fetched in that language whatever
// language the parsed line chose.
const kovinard::CheckerTexts& English() {
  return kovinard::CheckerTextsFor(kovinard::Language::kEnglish);
}

TEST(RuleCheckCommandLine, Actions) {
  using Action = kovinard::CommandLine::Action;
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::string error;  // for Action::kError, a part of the English message
  };
  // Help wins even when it stands after a file name. An option whose value is missing is an error,
  // and for --mailbox an empty value counts as missing too.
  const Case cases[] = {
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"Account.ini", "--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"Account.ini"}, Action::kCheck, ""},
      {{"--lang", "en", "Account.ini"}, Action::kCheck, ""},
      {{}, Action::kError, "no Account.ini"},
      {{"--tsv"}, Action::kError, "no Account.ini"},
      {{"Account.ini", "--mailbox"}, Action::kError, "--mailbox needs"},
      {{"Account.ini", "--mailbox", ""}, Action::kError, "--mailbox needs"},
      {{"--frob", "Account.ini"}, Action::kError, "unknown option --frob"},
      {{"--lang", "fr", "Account.ini"}, Action::kError, "--lang needs ja or en"},
      {{"Account.ini", "--lang"}, Action::kError, "--lang needs ja or en"},
  };
  for (const Case& c : cases) {
    kovinard::CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, c.action) << c.arguments.size();
    std::string error = kovinard::CommandLineErrorText(line, English());
    // An empty part is found in any string, so the cases that are no error check the action alone.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The default passed in must give way to the option, so the cases pair each language with the
// other one as default or with none named.
TEST(RuleCheckCommandLine, LanguageFromTheOptionWhereverItStandsElseTheDefault) {
  using kovinard::Language;
  EXPECT_EQ(Parse({"a.ini"}).language, Language::kJapanese);
  EXPECT_EQ(Parse({"a.ini"}, Language::kEnglish).language, Language::kEnglish);
  EXPECT_EQ(Parse({"a.ini", "--lang", "en"}).language, Language::kEnglish);
  EXPECT_EQ(Parse({"--lang", "ja", "a.ini"}, Language::kEnglish).language, Language::kJapanese);
  // --help answers in the language named after it too.
  EXPECT_EQ(Parse({"--help", "--lang", "en"}).language, Language::kEnglish);
  EXPECT_EQ(Parse({"--help", "--lang", "en"}).action, kovinard::CommandLine::Action::kHelp);
}

TEST(RuleCheckCommandLine, AnEnglishLocaleChoosesEnglish) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    kovinard::Language expected;
  };
  using kovinard::Language;
  // LC_ALL goes before LC_MESSAGES and that before LANG, and an empty variable counts as not set.
  // The C locale in LC_ALL hides an English LANG, and what is not English falls back to Japanese.
  const Case cases[] = {
      {"", "", "en_US.UTF-8", Language::kEnglish},
      {"", "", "ja_JP.UTF-8", Language::kJapanese},
      {"", "", "", Language::kJapanese},
      {"ja_JP.UTF-8", "", "en_GB.UTF-8", Language::kJapanese},
      {"", "en_US.UTF-8", "ja_JP.UTF-8", Language::kEnglish},
      {"C", "", "en_US.UTF-8", Language::kJapanese},
  };
  for (const Case& c : cases) {
    // The last argument makes setenv replace a value that is already there; without it, the cases
    // after the first would still see the first one's variables.
    setenv("LC_ALL", c.all, 1);
    setenv("LC_MESSAGES", c.messages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(kovinard::DefaultLanguage(), c.expected)
        << c.all << "/" << c.messages << "/" << c.lang;
  }
  // The environment belongs to the whole process, so the variables are removed to keep the last
  // case from reaching later tests.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

TEST(RuleCheckCommandLine, FilesAndOptionsInAnyOrder) {
  // The first bare argument is the account and later ones are mails, in the order given. The words
  // after --mailbox and --lang belong to those options and are not counted as files.
  kovinard::CommandLine line =
      Parse({"a.ini", "m1.txt", "--mailbox", "box.ini", "--tsv", "m2.txt", "--lang", "en"});
  ASSERT_EQ(line.action, kovinard::CommandLine::Action::kCheck);
  EXPECT_TRUE(line.tsv);
  EXPECT_EQ(line.account, "a.ini");
  EXPECT_EQ(line.mailbox, "box.ini");
  EXPECT_EQ(line.mails, (std::vector<std::string>{"m1.txt", "m2.txt"}));
  // A lone "-" is a file name, as is anything after the account.
  EXPECT_EQ(Parse({"a.ini", "-"}).mails, std::vector<std::string>{"-"});
}

TEST(RuleCheckCommandLine, UsageNamesEveryOptionAndTheTsvColumnsInBothLanguages) {
  // Only fragments are looked for, so the wording round them can change freely. Renaming an option
  // or changing an exit status means changing the usage texts and these lists together.
  const std::string english = English().usage;
  for (const char* part : {"--tsv", "--mailbox", "--help", "-h,", "--version", "--lang ja|en",
                           "Account.ini", "Mailbox.ini", "path, popup (1 or 0)", "its folder",
                           "(4 or 0)", "4 means", "Exit status: 0", "1 when a problem", "2 when"})
    EXPECT_NE(english.find(part), std::string::npos) << part;
  const std::string japanese = kovinard::CheckerTextsFor(kovinard::Language::kJapanese).usage;
  for (const char* part : {"--tsv", "--mailbox", "--help", "--version", "--lang ja|en",
                           "Account.ini", "Mailbox.ini", "終了コード", "結果の 4 は"})
    EXPECT_NE(japanese.find(part), std::string::npos) << part;
}

// Gives each test a scratch folder of its own, since GoogleTest builds a new fixture object for
// every test.
class RuleCheckInputFiles : public testing::Test {
 protected:
  // Returns what the scratch folder's Write gives, which the tests use as the path of the new
  // file.
  std::string Write(const std::string& name, const std::string& text) {
    return scratch_.Write(name, text);
  }
  native_test::ScratchFolder scratch_;
};

TEST_F(RuleCheckInputFiles, EachProblemOfAnInputFileIsTold) {
  using kovinard::InputProblem;
  std::string directory = scratch_.path();
  std::string missing = directory + "no-such-file.ini";
  // Holds a rule, but under the host's section name, so it has to be reported as lacking the
  // plug-in's section.
  std::string hostOnly = Write("rulecheck-host-only.ini", "[Distribute]\r\nRule1=From: a: b\r\n");
  // Has the right section name with none of the rule keys in it; that is what sets it apart from
  // the uncounted file below.
  std::string mailbox =
      Write("rulecheck-mailbox.ini", "[WEXORIM]\r\nHaddr=a@example.jp\r\ncopym=1\r\n");
  // The section name is in lower case with blanks round the brackets and must still be recognised.
  // A count of 0 is enough to make the file an account.
  std::string plugin =
      Write("rulecheck-plugin.ini", "[Distribute]\r\n  [wexorim] \r\nRuleNumber=0\r\n");
  // An Account.ini whose [WEXORIM] holds only rule keys, even without a count, is one.
  std::string uncounted = Write("rulecheck-uncounted.ini", "[WEXORIM]\r\nRule1=From: a: b\r\n");
  struct Case {
    std::string path;
    InputProblem account;
    InputProblem mailboxIni;
    std::string told;  // a part of the English text for the account
  };
  // Only the account is judged by its sections. As a mailbox file, the same texts are accepted and
  // just a directory or a missing path is refused.
  const Case cases[] = {
      {directory, InputProblem::kDirectory, InputProblem::kDirectory,
       directory + ": is a directory"},
      {missing, InputProblem::kMissing, InputProblem::kMissing, "no-such-file.ini: does not exist"},
      {hostOnly, InputProblem::kNoRuleSection, InputProblem::kNone, "no [WEXORIM] section"},
      {mailbox, InputProblem::kLooksLikeMailbox, InputProblem::kNone,
       "looks like the client's Mailbox.ini"},
      {plugin, InputProblem::kNone, InputProblem::kNone, ""},
      {uncounted, InputProblem::kNone, InputProblem::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The same object takes both reads, the mailbox read following on whatever the account read
    // left in it.
    kovinard::IniFile file;
    InputProblem problem = kovinard::ReadAccountIni(c.path, file);
    EXPECT_EQ(problem, c.account);
    EXPECT_EQ(kovinard::ReadMailboxIni(c.path, file), c.mailboxIni);
    std::string told = kovinard::InputProblemText(problem, c.path, English());
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    // Finding an empty part proves nothing, so this line makes sure that a message is given
    // exactly when there is a problem.
    EXPECT_EQ(told.empty(), c.told.empty());
  }
  EXPECT_EQ(kovinard::InputFileProblem(Write("rulecheck-present.txt", "x")), InputProblem::kNone);
}

}  // namespace
