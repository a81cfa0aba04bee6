// The rule checker as the release zip holds it gives the plug-in's own
// answer: for the same Account.ini, Mailbox.ini and mails, its verdicts equal
// what the real DLL's filter does inside the stand-in client. Its messages
// are Japanese in code page 932 unless --lang en asks for English.
#include <sstream>

#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::WriteFileBytes;

// Checks the rule checker as a finished program: each test writes its ini files and mails, runs
// the checker through cmd with its output redirected to a file, and reads that file back as bytes.
// One test also loads the plug-in on the same files and compares the two verdicts mail by mail.
// The others look for expected pieces of the readable report, the errors and the exit status, and
// need no plug-in. The files must be written before the checker runs or the folder window is
// created, since both work from what is on disk.
class RuleCheckAgreementTest : public wine_test::PluginTest {};

// What both sides are reduced to before they are compared: one value is parsed from a row of the
// checker's report, the other is gathered from what the host saw during one mail.
struct Verdict {
  int popup = 0;
  std::string folder;  // where the mail went; empty: no rule took it
  int result = 0;
};

// The checker unpacked from the release zip by the build.
std::string CheckerPath() {
  // Relative to the test program's own directory, so the result does not depend on the current
  // directory, but the build must keep the two directories side by side.
  return standin::ExeDirectory() + "\\..\\release\\unpacked\\kovinard-rulecheck.exe";
}

std::string RunChecker(const std::string& arguments, const std::string& output) {
  // cmd /c strips the first and the last quote of its command line. The extra outer pair is there
  // to be stripped, so that the quotes around the program and the output path survive and either
  // may hold blanks.
  std::string command =
      "cmd /c \"\"" + CheckerPath() + "\" " + arguments + " > \"" + output + "\"\"";
  // The exit status is dropped here, and stderr is not redirected: a caller can judge the run only
  // by the text in the output file.
  wine_test::RunProgram(command, "");
  return wine_test::ReadFileBytes(output);
}

TEST_F(RuleCheckAgreementTest, CheckerAndFilterAgreeOnEveryMail) {
  const std::string account = AccountIni();
  const std::string boxes[] = {"lists", "friends", "sales", "work"};
  for (const std::string& box : boxes) CreateDirectoryA(standin::FolderPath(box).c_str(), nullptr);
  // Written by hand, with the blanks, quotes and cases the profile functions forgive.
  WriteFileBytes(account,
                 "[wexorim]\r\n"
                 "RuleNumber = 6\r\n"
                 "Rule1=Subject: ^[ml-news]: lists\r\n"
                 "  rule2 =  From: hanako@: friends  \r\n"
                 "Rule3=\"subject: sale$: sales\"\r\n"
                 "Rule4=To: team@example.jp: work\r\n"
                 "Rule5=X-Mailer: : work\r\n"
                 "Rule6=Subject: sale: sales\r\n");
  // The section name is in capitals here and in small letters in Account.ini; the profile
  // functions ignore case.
  WriteFileBytes(
      MailboxIni(),
      "[WEXORIM]\r\nHaddr=hanako@example.jp\r\nDaddr=taro@example.jp\r\nuplow=0\r\ncopym=0\r\n");
  // Among the shapes covered are lines that end in a bare LF, a second From line, a To line that
  // stands in the body after the blank line, and a header that stops with neither a blank line nor
  // a final line break.
  const char* mails[][2] = {
      {"list.txt", "From: news@example.jp\r\nSubject: [ml-news] weekly\r\n\r\nbody\r\n"},
      {"partner.txt", "From: Hanako <hanako@example.jp>\r\nSubject: hi\r\n\r\nbody\r\n"},
      {"darling.txt", "Subject: BIG SALE\nFrom: taro@example.jp\n\nbody\n"},
      {"second-from.txt", "From: shop@example.jp\r\nFrom: hanako@example.jp\r\n\r\n"},
      {"after-header.txt", "Subject: hello\r\n\r\nTo: team@example.jp\r\n"},
      {"no-end.txt", "Received: x\r\nTo: team@example.jp\r\nX-Mailer: y"},
      {"long.txt",
       ("Subject: " + std::string(1100, 'x') + " sale\r\nTo: team@example.jp\r\n\r\n").c_str()},
      {"mailer.txt", "From: a@example.jp\r\nX-Mailer: Something 1.0\r\n\r\n"},
      {"nothing.txt", "From: a@example.jp\r\nSubject: plain\r\n\r\n"},
  };
  std::string incoming = Root() + "\\incoming";
  CreateDirectoryA(incoming.c_str(), nullptr);
  // Without --mailbox the checker falls back on placeholder addresses, and its popup column would
  // no longer rest on the Haddr and Daddr that the plug-in is given.
  std::string arguments = "--tsv \"" + account + "\" --mailbox \"" + MailboxIni() + "\"";
  // The order of this list ties everything together: paths[i], the checker's row i and the
  // plug-in's verdict on mail i belong to one another.
  std::vector<std::string> paths;
  for (auto& mail : mails) {
    paths.push_back(incoming + "\\" + mail[0]);
    WriteFileBytes(paths.back(), mail[1]);
    arguments += " \"" + paths.back() + "\"";
  }

  // The checker runs before the plug-in receives anything, so it reads the mails just as they were
  // written.
  std::istringstream report(RunChecker(arguments, Root() + "\\report.txt"));
  std::vector<Verdict> checker;
  std::string line;
  // A row holds path, popup, rule, folder and result, separated by tabs. A row ending in "0, 0,
  // nothing, 0" after its path gives popup 0, an empty folder and result 0. Path and rule are read
  // only to step over them.
  while (std::getline(report, line)) {
    std::istringstream fields(line);
    std::string path, popup, rule, folder, result;
    std::getline(fields, path, '\t');
    std::getline(fields, popup, '\t');
    std::getline(fields, rule, '\t');
    std::getline(fields, folder, '\t');
    // The file is read as bytes, so a row that ends in CRLF still has its CR after getline has
    // split at the LF; the last field stops there.
    std::getline(fields, result, '\r');
    checker.push_back({std::atoi(popup.c_str()), folder, std::atoi(result.c_str())});
  }
  // An assertion, not an expectation: the loop below indexes checker by the mail's number and
  // would run past its end on a short report.
  ASSERT_EQ(checker.size(), paths.size()) << "the checker's report was incomplete";

  LoadAndStartPlugin();
  HWND folderWindow = standin::CreateFolderWindow();  // loads the rules from Account.ini
  ASSERT_NE(folderWindow, nullptr);
  HWND popup = standin::OwnWindowOfClass("child01");
  ASSERT_NE(popup, nullptr);
  int taken = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    // Hidden before every mail, so that a visible popup afterwards can only come from this mail.
    // The recorded calls are cleared for the same reason.
    ShowWindow(popup, SW_HIDE);
    standin::ClearCalls();
    Verdict plugin;
    plugin.result = standin::ReceiveMail(paths[i]);
    plugin.popup = IsWindowVisible(popup) ? 1 : 0;
    std::vector<standin::HostCall> imports = standin::CallsTo("APAImportFile");
    // The folder is the second argument of the first import call. With no such call it stays
    // empty, which matches the empty folder column of a mail that no rule took.
    if (!imports.empty()) plugin.folder = imports[0].arguments[1];
    EXPECT_EQ(plugin.popup, checker[i].popup);
    EXPECT_EQ(plugin.folder, checker[i].folder);
    EXPECT_EQ(plugin.result, checker[i].result);
    taken += plugin.folder.empty() ? 0 : 1;
  }
  // The set is only a test if the rules do take some of the mails, and not all.
  EXPECT_GT(taken, 2);
  // With these nine mails the count must lie between 3 and 8.
  EXPECT_LT(taken, static_cast<int>(paths.size()));
}

TEST_F(RuleCheckAgreementTest, ReadableReportNamesTheRuleAndTheProblems) {
  // RuleNumber promises three rules but two are given, hence "2 rule(s) loaded" and a missing
  // Rule3. Rule2's search text contains Rule1's, so a subject that would match Rule2 has already
  // gone to Rule1.
  WriteFileBytes(
      AccountIni(),
      "[WEXORIM]\r\nRuleNumber=3\r\nRule1=Subject: 件名: box\r\nRule2=Subject: 件名です: box\r\n");
  std::string mail = Root() + "\\m.txt";
  WriteFileBytes(mail, "Subject: 件名です\r\n\r\n");
  std::string report =
      RunChecker("--lang en \"" + AccountIni() + "\" \"" + mail + "\"", Root() + "\\report.txt");
  EXPECT_NE(report.find("2 rule(s) loaded"), std::string::npos) << report;
  EXPECT_NE(report.find("problem: Rule3 is missing"), std::string::npos) << report;
  EXPECT_NE(report.find("problem: Rule2 can never take a mail: Rule1"), std::string::npos)
      << report;
  EXPECT_NE(report.find("rule: Rule1: header \"Subject\", search \"件名\", folder \"box\""),
            std::string::npos)
      << report;
}

TEST_F(RuleCheckAgreementTest, ReadableReportShowsTheDecodedValueEachRuleWasTriedOn) {
  // Rule1's text does not occur in the decoded subject, and Rule2 has no colon to split at.
  // Neither stops the search: Rule3 keeps its number and takes the mail.
  WriteFileBytes(
      AccountIni(),
      "[WEXORIM]\r\nRuleNumber=3\r\nRule1=Subject: ISO: noise\r\nRule2=From\r\nRule3=To: travel-club@: travel\r\n");
  std::string mail = std::string(KOVINARD_SOURCE_DIR) + "/tests/data/mail_ja/list_to.txt";
  // The option stands after the files here and before them in the test above; both orders must
  // work.
  std::string report =
      RunChecker("\"" + AccountIni() + "\" \"" + mail + "\" --lang en", Root() + "\\report.txt");
  // The value a rule is tried on starts right after the header's name, so it still begins with the
  // colon and the blank.
  EXPECT_NE(report.find("Rule1 (Subject) tried on the decoded value \": 旅行の計画\""),
            std::string::npos)
      << report;
  EXPECT_NE(
      report.find(
          "Rule3 (To) tried on the decoded value \": 伊藤 三郎 <saburo@example.jp>, 渡辺 四郎 "
          "<shiro@example.jp>, travel-club@lists.example.jp\""),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("  Rule2: no rule (its value cannot be split), never tried"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("problem: Rule2 \"From\" cannot be split"), std::string::npos) << report;
  EXPECT_NE(report.find("rule: Rule3"), std::string::npos) << report;
}

struct CheckerRun {
  long status;
  std::string out;
  std::string err;
};

// Keeps stdout and stderr in separate files, since the tests check which of the two a message went
// to. Each run overwrites both files, and cmd /c hands on the checker's own exit status.
CheckerRun RunCheckerWithStatus(const std::string& arguments, const std::string& root) {
  const std::string out = root + "\\out.txt", err = root + "\\err.txt";
  std::string command =
      "cmd /c \"\"" + CheckerPath() + "\" " + arguments + " > \"" + out + "\" 2> \"" + err + "\"\"";
  long status = wine_test::RunProgram(command, "");
  return {status, wine_test::ReadFileBytes(out), wine_test::ReadFileBytes(err)};
}

TEST_F(RuleCheckAgreementTest, ExitStatusAndErrorsTellWhatIsWrongInEitherLanguage) {
  const std::string root = Root();
  const std::string clean = root + "\\clean.ini", faulty = root + "\\faulty.ini",
                    hostOnly = root + "\\host-only.ini", settings = root + "\\Mailbox.ini",
                    mail = root + "\\m.txt";
  WriteFileBytes(clean, "[WEXORIM]\r\nRuleNumber=1\r\nRule1=Subject: sale: 特売\r\n");
  // There is no blank after the header's colon, which makes the rule a reported problem and the
  // status 1.
  WriteFileBytes(faulty, "[WEXORIM]\r\nRuleNumber=1\r\nRule1=From:friend: box\r\n");
  WriteFileBytes(hostOnly, "[Distribute]\r\nRule1=From: a: b\r\n");
  // Has the right section but settings keys and no RuleNumber, which is how the checker recognises
  // a Mailbox.ini given in place of Account.ini.
  WriteFileBytes(settings, "[WEXORIM]\r\nIsQelvo=1\r\nHaddr=hanako@example.jp\r\nline1=255\r\n");
  WriteFileBytes(mail, "From: a@example.jp\r\nSubject: sale\r\n\r\n");
  const std::string q = "\"";
  struct Case {
    std::string arguments;
    long status;
    std::string inOut;  // a part of stdout ("" to skip)
    std::string inErr;  // a part of stderr ("" to skip)
  };
  // Status 0 stands for help, version and rules without problems, 1 for rules with a problem, even
  // though the mail is still reported on, and 2 for arguments or files that cannot be used. An
  // unknown language is reported in Japanese, the default.
  const Case cases[] = {
      {"--help", 0, "使い方: kovinard-rulecheck [--lang ja|en]", ""},
      {"--help --lang en", 0, "usage: kovinard-rulecheck", ""},
      {"--lang en -h", 0, "Exit status", ""},
      {"-h", 0, "終了コード", ""},
      {"--version", 0, "ver1.06b", ""},
      {"--lang en " + q + clean + q + " " + q + mail + q, 0, "rule: Rule1", ""},
      {q + clean + q + " " + q + mail + q, 0,
       "受け取る規則：規則1（ヘッダ「Subject」、検索文字列「sale」、フォルダ「特売」）", ""},
      {"--lang en " + q + faulty + q + " " + q + mail + q, 1, "problem: Rule1", ""},
      {q + faulty + q + " " + q + mail + q, 1,
       "問題: 規則1「From:friend: box」：ヘッダ名の終わりのコロンの後が空白ではなく「f」です", ""},
      {"--tsv " + q + faulty + q + " " + q + mail + q, 1, mail + "\t0\t0\t\t0", "問題: 規則1"},
      {"--tsv --lang en " + q + clean + q + " " + q + mail + q, 0, mail + "\t0\t1\t特売\t4",
       "placeholder addresses honey@example.com and darling@example.com"},
      {"--lang en " + q + root + q, 2, "", "is a directory"},
      {q + root + q, 2, "", root + ": フォルダです"},
      {"--lang en " + q + root + "\\none.ini" + q, 2, "", "none.ini: does not exist"},
      {"--lang en " + q + hostOnly + q, 2, "", "no [WEXORIM] section"},
      {"--lang en " + q + settings + q + " " + q + mail + q, 2, "",
       "Mailbox.ini: this looks like the client's Mailbox.ini (settings keys and no RuleNumber)"},
      {q + settings + q, 2, "",
       "Mailbox.ini: Account.ini ではなく、AL-Mail32 の Mailbox.ini のようです"},
      {"--lang en " + q + clean + q + " --mailbox", 2, "", "--mailbox needs"},
      {"--lang fr " + q + clean + q, 2, "", "--lang の後に ja か en が必要です"},
      {"--lang en " + q + clean + q + " " + q + root + "\\none.txt" + q, 2, "",
       "none.txt: does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CheckerRun run = RunCheckerWithStatus(c.arguments, root);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // An empty part is found at position 0, so a skipped check passes.
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    // With --tsv, stdout holds the columns alone.
    if (c.arguments.rfind("--tsv", 0) == 0) {
      // rfind from position 0 matches only at the start, so this covers the cases whose arguments
      // begin with --tsv. Problems belong on stderr there, where they cannot be mistaken for a
      // row.
      EXPECT_EQ(run.out.find("problem"), std::string::npos);
      EXPECT_EQ(run.out.find("問題"), std::string::npos);
    }
  }
}

// The default report, as a Japanese console shows it: code page 932 text,
// the rules tried in their order with the one that takes the mail marked.
TEST_F(RuleCheckAgreementTest, JapaneseReportListsTheRulesInOrderAndMarksTheTaker) {
  // The mail fails Rule1 and Rule2 and is taken by Rule3. Rule4 has an empty search text but is
  // never reached, so the report must show all three outcomes: no match, taken and not tried.
  WriteFileBytes(
      AccountIni(),
      "[WEXORIM]\r\nRuleNumber=4\r\nRule1=To: team@: work\r\nRule2=Subject: 会議: meetings\r\n"
      "Rule3=Subject: 旅行: travel\r\nRule4=From: : all\r\n");
  std::string mail = std::string(KOVINARD_SOURCE_DIR) + "/tests/data/mail_ja/list_to.txt";
  std::string report =
      RunChecker("\"" + AccountIni() + "\" \"" + mail + "\"", Root() + "\\report.txt");
  const char* inOrder[] = {
      "規則を 4 件読み込みました",
      "  規則1: ヘッダ「To」、検索文字列「team@」、フォルダ「work」",
      "注意: --mailbox がないので、仮のアドレス honey@example.com と darling@example.com で",
      "  お知らせのウィンドウ：出ません",
      "  受け取る規則：規則3（ヘッダ「Subject」、検索文字列「旅行」、フォルダ「travel」）",
      "  結果：取り込みに成功すると 4。",
      "  規則ごとの結果（上から順に）：",
      "    規則1（To）：値「: 伊藤 三郎 <saburo@example.jp>, 渡辺 四郎 <shiro@example.jp>, "
      "travel-club@lists.example.jp」で試しました。「team@」を含まないので合いません",
      "    規則2（Subject）：値「: 旅行の計画」で試しました。「会議」を含まないので合いません",
      "  →規則3（Subject）：値「: 旅行の計画」で試しました。「旅行」を含むので、この規則がメールを受け取ります",
      "    規則4 から後：規則3 が先に受け取るので、試されません",
  };
  // Each part is searched for from where the last one was found, which checks the order as well as
  // the presence. A missing part leaves the position alone, so the parts after it are still
  // checked.
  size_t at = 0;
  for (const char* part : inOrder) {
    size_t found = report.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << "\n" << report;
    if (found != std::string::npos) at = found;
  }
  // Code page 932 throughout: the text converts to UTF-16 and back unchanged.
  int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, report.data(),
                                 static_cast<int>(report.size()), nullptr, 0);
  // MB_ERR_INVALID_CHARS makes the conversion return 0 when a byte sequence is not valid in the
  // code page; an empty report gives 0 as well.
  EXPECT_GT(wide, 0) << "not code page 932";
}

}  // namespace
