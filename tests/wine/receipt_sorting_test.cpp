// Received mails sorted through the real DLL: rules stored in Account.ini,
// loaded when the folder window is created, applied by APCRecFilter as the
// client receives each mail, and the mail files moved by the client's import.
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

// Mail samples are read from the source tree through KOVINARD_SOURCE_DIR, so the result does not
// depend on the directory the test runs in.
std::string SampleMail(const std::string& name) {
  return wine_test::ReadFileBytes(std::string(KOVINARD_SOURCE_DIR) + "/tests/data/mail/" + name);
}

class ReceiptSortingTest : public PluginTest {
 protected:
  // Starts the plug-in with the two options and the rules, and opens the
  // folder window that loads them.
  void StartWith(int copym, int uplow) {
    // A test may call this once per case, so the copy from the previous case has to go before the
    // ini files change; the next load then starts from the new values.
    standin::UnloadPlugin();
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "copym", std::to_string(copym));
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "uplow", std::to_string(uplow));
    // Order matters, since the first rule that matches takes the mail. The last rule names the
    // folder "missing", which is deliberately not among those created below, so its import is
    // refused.
    const char* rules[] = {"X-Mailman-Version: 2.0: lists", "From: ^father.time@: friends",
                           "Subject: SALE$: sales", "List-Id: socal-raves: lists",
                           "Subject: nofolder: missing"};
    wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", "5");
    for (int i = 0; i < 5; ++i)
      wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(i + 1)).c_str(),
                          rules[i]);
    // On later cases the folders already exist and CreateDirectoryA simply fails; the result is
    // ignored for that reason. Old files in them are not removed here.
    for (const char* folder : {"lists", "friends", "sales"})
      CreateDirectoryA(standin::FolderPath(folder).c_str(), nullptr);
    LoadAndStartPlugin();
    ASSERT_NE(standin::CreateFolderWindow(), nullptr);
  }

  // Joins the bytes of all files in the folder. Comparing the result with one mail therefore
  // checks number and content together: two copies give a doubled string, and no file gives an
  // empty one.
  std::string MailsIn(const std::string& folder) {
    std::string all;
    for (const std::string& name : standin::FilesIn(folder))
      all += wine_test::ReadFileBytes(standin::FolderPath(folder) + "\\" + name);
    return all;
  }
};

TEST_F(ReceiptSortingTest, EachMailGoesWhereItsFirstMatchingRuleSays) {
  struct Case {
    const char* what;
    std::string mail;
    int copym;
    int uplow;
    // 4 means that a rule took the mail and the inbox does not get it. 0 leaves it in the inbox,
    // which covers three situations: no match, a refused import, and a successful import with
    // copym set to 1.
    int result;
    const char* folder;  // the rule's folder that gets the mail; null: none
    bool inInbox;
  };
  // "X-Long: " is 8 bytes, so 1015 fill bytes make exactly 1023. In one case "Subject: SALE"
  // follows with no line break and must still match, as a line of its own. In the other, the CR LF
  // left over after 1023 bytes must not pass for the blank line that ends the header, or the
  // Subject behind it would go unread.
  const std::string longLine = "X-Long: " + std::string(1023 - 8, 'p');
  const Case cases[] = {
      {"list digest", SampleMail("msg_02.txt"), 0, 0, 4, "lists", false},
      {"CR LF mail, anchored rule", SampleMail("msg_26.txt"), 0, 0, 4, "friends", false},
      {"fourth rule", SampleMail("msg_16.txt"), 0, 0, 4, "lists", false},
      {"no rule matches", SampleMail("msg_01.txt"), 0, 0, 0, nullptr, true},
      {"mbox line and long folded lines", SampleMail("msg_43.txt"), 0, 0, 0, nullptr, true},
      {"copy kept in the mailbox", SampleMail("msg_02.txt"), 1, 0, 0, "lists", true},
      {"case folded", "To: x\nSubject: Big sale\n\nbody\n", 0, 0, 4, "sales", false},
      {"exact case", "To: x\nSubject: Big sale\n\nbody\n", 0, 1, 0, nullptr, true},
      {"piece of a long line", longLine + "Subject: SALE\n\n", 0, 0, 4, "sales", false},
      {"a line of 1023 bytes and its line feed", longLine + "\r\nSubject: SALE\r\n\r\n", 0, 0, 4,
       "sales", false},
      {"no header end", "To: x\r\nSubject: sale", 0, 0, 4, "sales", false},
      {"after the header", "To: x\r\n\r\nSubject: sale\r\n", 0, 0, 0, nullptr, true},
      {"folder missing: import refused", "Subject: nofolder\n\n", 0, 0, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.copym, c.uplow);
    std::string path = Root() + "\\received.txt";
    wine_test::WriteFileBytes(path, c.mail);
    EXPECT_EQ(standin::ReceiveMail(path), c.result);
    if (c.folder) {
      EXPECT_EQ(MailsIn(c.folder), c.mail);
    }
    for (const char* other : {"lists", "friends", "sales"}) {
      // The null test has to come first: comparing a std::string with a null pointer is undefined.
      if (!c.folder || std::string(other) != c.folder) {
        EXPECT_EQ(MailsIn(other), "") << other;
      }
    }
    // With copym at 1 the mail is expected in both places, its rule's folder and the inbox.
    EXPECT_EQ(MailsIn("inbox"), c.inInbox ? c.mail : "");
    // StartWith does not empty the folders, so a mail left here would be joined to the next case's
    // by MailsIn and fail its comparison.
    for (const char* folder : {"lists", "friends", "sales", "inbox"})
      for (const std::string& name : standin::FilesIn(folder))
        DeleteFileA((standin::FolderPath(folder) + "\\" + name).c_str());
  }
}

// The partner check and the rules are independent: a mail taken out of the inbox by a rule still
// has to raise the popup.
TEST_F(ReceiptSortingTest, PartnersMailThatMatchesARuleShowsThePopupAndIsImported) {
  StartWith(0, 0);
  std::string path = Root() + "\\received.txt";
  wine_test::WriteFileBytes(path, "From: Honey <honey@example.com>\r\nSubject: SALE\r\n\r\n");
  EXPECT_EQ(standin::ReceiveMail(path), 4);
  EXPECT_EQ(standin::FilesIn("sales").size(), 1u);
  HWND popup = standin::OwnWindowOfClass("child01");
  ASSERT_NE(popup, nullptr);
  // The popup window exists from start-up but hidden, so finding it proves nothing; its visibility
  // is the actual check.
  EXPECT_TRUE(IsWindowVisible(popup));
  std::vector<standin::HostCall> imports = standin::CallsTo("APAImportFile");
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].arguments[1], "sales");
  EXPECT_EQ(imports[0].arguments[2], "0");
}

TEST_F(ReceiptSortingTest, WithoutRulesTheMailIsReadAndKept) {
  LoadAndStartPlugin();
  ASSERT_NE(standin::CreateFolderWindow(), nullptr);
  std::string path = Root() + "\\received.txt";
  wine_test::WriteFileBytes(path, "Subject: x\n\n");
  EXPECT_EQ(standin::ReceiveMail(path), 0);
  EXPECT_TRUE(standin::CallsTo("APAImportFile").empty());
  EXPECT_EQ(standin::FilesIn("inbox").size(), 1u);
  // Calls the entry point directly with a path that names no file. A mail that cannot be opened
  // gives 0, the same answer as one that no rule takes.
  auto filter = STANDIN_PLUGIN_ENTRY(APCRecFilter);
  EXPECT_EQ(filter((Root() + "\\no-such-mail.txt").c_str()), 0);
}

// Japanese mails as current clients and list servers write them, each
// received through the real DLL: rules see the headers decoded, and the
// partner check the From address whole and in any case.
class JapaneseMailTest : public ReceiptSortingTest {
 protected:
  void StartWithJapaneseRules() {
    standin::UnloadPlugin();
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "copym", "0");
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "uplow", "0");
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "Haddr", "yuki.yamada@example.ne.jp");
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "Daddr", "yamada@example.ne.jp");
    // The first two rules are traps that no mail here should meet. "ISO" would catch a Subject
    // tested while still encoded, as in =?ISO-2022-JP?B?...?=. In Shift_JIS セ is 83 5A and ホ is 83
    // 7A, which are "Z" and "z" in the second byte, so folding case byte by byte would let セール
    // match ホール.
    const char* rules[] = {"Subject: ISO: noise",
                           "Subject: セール: sale",
                           "Subject: 会議のお知らせ: meetings",
                           "Subject: 資料のご確認: minutes",
                           "To: travel-club@lists.example.jp: travel",
                           "Subject: [TANKA-ML::: tanka",
                           "Subject: 【お知らせ】: notices",
                           "Subject: 1日～3日: holidays"};
    wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", std::to_string(std::size(rules)));
    for (size_t i = 0; i < std::size(rules); ++i)
      wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(i + 1)).c_str(),
                          rules[i]);
    for (const char* folder : kFolders)
      CreateDirectoryA(standin::FolderPath(folder).c_str(), nullptr);
    LoadAndStartPlugin();
    ASSERT_NE(standin::CreateFolderWindow(), nullptr);
  }

  // One folder for each rule, in the rules' order. "noise" and "sale" belong to the trap rules and
  // have to stay empty throughout.
  static constexpr const char* kFolders[] = {"noise",  "sale",  "meetings", "minutes",
                                             "travel", "tanka", "notices",  "holidays"};
};

TEST_F(JapaneseMailTest, RulesAndThePartnerCheckSeeTheHeadersAsTheReaderDoes) {
  struct Case {
    const char* file;
    const char* folder;  // null: the inbox keeps it
    bool popup;
  };
  const Case cases[] = {
      {"iso2022jp_subject.txt", "meetings", false},
      {"utf8_split_subject.txt", "minutes", false},
      {"list_to.txt", "travel", false},
      {"tag_in_word.txt", "tanka", false},
      {"raw_shift_jis_subject.txt", "notices", false},
      {"hall_subject.txt", nullptr, false},
      {"from_folded.txt", nullptr, true},
      {"from_longer_address.txt", nullptr, false},
      {"wave_dash_subject.txt", "holidays", false},
  };
  // Called once, outside the loop: all the mails pass through the same loaded plug-in, so anything
  // carried over from one mail to the next would show as a wrong folder or popup.
  StartWithJapaneseRules();
  HWND popup = standin::OwnWindowOfClass("child01");
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string mail = wine_test::ReadFileBytes(std::string(KOVINARD_SOURCE_DIR) +
                                                "/tests/data/mail_ja/" + c.file);
    // With an empty mail the folder comparisons would be "" against "" and hold wherever the mail
    // went.
    ASSERT_FALSE(mail.empty());
    // The popup stays visible after a partner's mail, so it is hidden before each one to tie the
    // later check to this mail alone.
    ShowWindow(popup, SW_HIDE);
    std::string path = Root() + "\\received.txt";
    wine_test::WriteFileBytes(path, mail);
    EXPECT_EQ(standin::ReceiveMail(path), c.folder ? 4 : 0);
    EXPECT_EQ(IsWindowVisible(popup) != FALSE, c.popup);
    for (const char* folder : kFolders) {
      bool here = c.folder && std::string(folder) == c.folder;
      EXPECT_EQ(MailsIn(folder), here ? mail : "") << folder;
    }
    EXPECT_EQ(MailsIn("inbox"), c.folder ? "" : mail);
    std::vector<std::string> used(std::begin(kFolders), std::end(kFolders));
    used.push_back("inbox");
    for (const std::string& folder : used)
      for (const std::string& name : standin::FilesIn(folder))
        DeleteFileA((standin::FolderPath(folder) + "\\" + name).c_str());
  }
}

// Stored values that the loader cannot split, or reads cut inside their
// first two fields, are no rules: the next rule sorts the mail.
TEST_F(ReceiptSortingTest, ValuesThatCannotBeSplitAreNoRules) {
  standin::UnloadPlugin();
  wine_test::WriteIni(MailboxIni(), "WEXORIM", "copym", "0");
  // The search text alone is 300 bytes, so the read ends before the separator that should
  // introduce the folder.
  const std::string cut = "Subject: " + std::string(300, 'a') + ": sales";
  const std::string rules[] = {"Subject", "From only", cut, "Subject: report: lists"};
  wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", "4");
  for (int i = 0; i < 4; ++i)
    wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(i + 1)).c_str(),
                        rules[i]);
  // "sales" exists so that a wrongly accepted third rule could import there and be noticed.
  for (const char* folder : {"lists", "sales"})
    CreateDirectoryA(standin::FolderPath(folder).c_str(), nullptr);
  LoadAndStartPlugin();
  ASSERT_NE(standin::CreateFolderWindow(), nullptr);
  std::string path = Root() + "\\received.txt";
  // Bait for the bad values: a header line named "From only", and a Subject holding all 300
  // letters of the cut rule. Were one of them accepted as a rule, it would come before the fourth
  // and take the mail. Only "report" should match, which leads to "lists".
  const std::string mail = "From only: x\r\nSubject: " + std::string(300, 'a') + " report\r\n\r\n";
  wine_test::WriteFileBytes(path, mail);
  EXPECT_EQ(standin::ReceiveMail(path), 4);
  std::vector<standin::HostCall> imports = standin::CallsTo("APAImportFile");
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].arguments[1], "lists");
  EXPECT_EQ(MailsIn("lists"), mail);
}

// A mail path of 260 bytes or more is refused whole, even when Windows would
// open the file that its first bytes name (trailing blanks are dropped).
TEST_F(ReceiptSortingTest, AMailPathOf260BytesOrMoreIsRefused) {
  StartWith(0, 0);
  std::string path = Root() + "\\received.txt";
  // This mail would both match the SALE rule and count as the partner's, so reading it would leave
  // an import or a timer among the recorded calls.
  const std::string mail = "From: honey@example.com\r\nSubject: SALE\r\n\r\n";
  wine_test::WriteFileBytes(path, mail);
  auto filter = STANDIN_PLUGIN_ENTRY(APCRecFilter);
  for (size_t length : {260, 300}) {
    // Needs a path shorter than 260 bytes, because the subtraction is unsigned and would wrap. A
    // path of 40 bytes, for example, gets 220 blanks and then 260.
    std::string padded = path + std::string(length - path.size(), ' ');
    ASSERT_EQ(padded.size(), length);
    standin::ClearCalls();
    EXPECT_EQ(filter(padded.c_str()), 0) << length;
    EXPECT_TRUE(standin::CallsTo("APAImportFile").empty()) << length;
    EXPECT_TRUE(standin::CallsTo("APASetTimer").empty()) << length;
  }
  EXPECT_EQ(wine_test::ReadFileBytes(path), mail);
  // The same file under its unpadded path is accepted, which shows that the length alone caused
  // the refusals above.
  EXPECT_EQ(filter(path.c_str()), 4);
}

}  // namespace
