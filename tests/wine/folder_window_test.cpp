// The folder window through the real DLL in the stand-in host: the partner
// mail item and the separate-window item as the user sees and chooses them,
// and every opened mail going to a separate view window when asked for.
#include <string>
#include <vector>

#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

// The client's own items of a menu, followed by the plug-in's.
std::vector<std::string> WithHostItems(int menuNumber, std::vector<std::string> pluginItems) {
  // Callers compare the whole list in order, so an extra, missing or misplaced item fails the
  // test.
  std::vector<std::string> items = standin::HostMenuItems(menuNumber);
  items.insert(items.end(), pluginItems.begin(), pluginItems.end());
  return items;
}
const char kSeparateItem[] = "別ウィンドウで表示(&/)";
const std::string kSeparateTitle =
    std::string("メール表示 (別ウィンドウ) - ") + standin::kStandInTitle;
// The same value appears in decimal, 1073741824, where a test looks at the recorded arguments of
// APAMarkMail.
const char kSeparateMark[] = "0x40000000";

struct Setting {
  const char* key;
  const char* value;
};

class FolderWindowTest : public PluginTest {
 protected:
  // A fresh plug-in that has read these settings at start-up.
  void StartWith(std::initializer_list<Setting> settings) {
    // The order matters: the old plug-in goes first, then the old file is deleted so that no
    // setting of an earlier case survives, and the new settings are written before the load that
    // reads them. Clearing the calls last keeps start-up calls out of the counts that tests make.
    standin::UnloadPlugin();
    DeleteFileA(MailboxIni().c_str());
    for (const Setting& setting : settings)
      wine_test::WriteIni(MailboxIni(), "WEXORIM", setting.key, setting.value);
    LoadAndStartPlugin();
    standin::ClearCalls();
  }

  // The result is the path of the mail file. Tests pass it to the host or straight to the plug-in,
  // and expect 0001.txt in the default account to become the entry main\inbox\0001.
  std::string AddMail(const char* fileName, const char* body) {
    return standin::AddMail(
        "inbox", fileName,
        std::string("From: someone@example.jp\r\nSubject: test\r\n\r\n") + body + "\r\n");
  }

  static std::string HandleText(HWND window) {
    // Recorded calls hold their arguments as text, so a handle has to be written in decimal before
    // it can be compared with them.
    return std::to_string(reinterpret_cast<unsigned long>(window));
  }

  static std::string TitleOf(HWND window) {
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
  }

  static std::string ShownText(HWND view) {
    return wine_test::EditorText(standin::ViewEditor(view));
  }

  // The view windows that were not open before.
  static std::vector<HWND> NewViews(const std::vector<HWND>& before) {
    // The caller must take its list before the action under test. An empty result means that the
    // action opened no view window, whatever was open already.
    std::vector<HWND> added;
    for (HWND view : standin::ViewWindows()) {
      bool old = false;
      for (HWND seen : before) old = old || seen == view;
      if (!old) added.push_back(view);
    }
    return added;
  }

  // Calls the plug-in's entry directly, without the host's own handling around it. The path is
  // passed by reference because the plug-in may write into its buffer, and the tests look at what
  // is left there. A missing entry gives -1, which matches neither of the two results that tests
  // expect, 0 for a diverted mail and 1 for one left to the host.
  static int CallPreOpenView(HWND folder, std::string& path) {
    auto preOpen = STANDIN_PLUGIN_ENTRY(APCFolderPreOpenView);
    EXPECT_NE(preOpen, nullptr);
    return preOpen ? preOpen(folder, &path[0]) : -1;
  }
};

TEST_F(FolderWindowTest, MenusShowThePartnerAndSeparateWindowItems) {
  struct Case {
    const char* isQelvo;
    const char* partnerCaption;
  };
  // The value 5 gives the same caption as 1, so the choice does not depend on the setting being
  // exactly 1.
  const Case cases[] = {{"0", "ダーリン(&D)"}, {"1", "ハニー(&O)"}, {"5", "ハニー(&O)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isQelvo);
    StartWith({{"IsQelvo", c.isQelvo}});
    HWND folder = standin::CreateFolderWindow();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(standin::MenuItemTexts(folder, 101), WithHostItems(101, {c.partnerCaption}));
    EXPECT_EQ(standin::MenuItemTexts(folder, 102), WithHostItems(102, {"-", kSeparateItem}));
    EXPECT_EQ(standin::MenuItemTexts(folder, 103), WithHostItems(103, {}));
    // One registration for each of the two items, none for menu 103.
    std::vector<standin::HostCall> registrations = standin::CallsTo("APARegistCallback");
    // Menu 102 gains two lines, but the separator needs no callback, which leaves one registration
    // there and one for menu 101.
    ASSERT_EQ(registrations.size(), 2u);
    for (const standin::HostCall& call : registrations) EXPECT_EQ(call.arguments[1], "0");
  }
}

TEST_F(FolderWindowTest, PartnerItemOpensAMailToTheChosenPartner) {
  struct Case {
    const char* isQelvo;
    const char* honeyName;
    const char* darlingName;
    const char* caption;
    const char* recipient;
  };
  // IsQelvo picks which name and address pair is used, while both pairs are set in each case so
  // that a mix-up would show. With an empty name the recipient is the bare address, without a
  // space or empty brackets.
  const Case cases[] = {
      {"1", "花子", "太郎", "ハニー(&O)", "hanako@example.jp (花子)"},
      {"0", "花子", "太郎", "ダーリン(&D)", "taro@example.jp (太郎)"},
      {"1", "", "太郎", "ハニー(&O)", "hanako@example.jp"},
      {"0", "花子", "", "ダーリン(&D)", "taro@example.jp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipient);
    StartWith({{"IsQelvo", c.isQelvo},
               {"Hname", c.honeyName},
               {"Haddr", "hanako@example.jp"},
               {"Dname", c.darlingName},
               {"Daddr", "taro@example.jp"}});
    HWND folder = standin::CreateFolderWindow();
    UINT command = standin::FindMenuCommand(folder, c.caption);
    // Zero means that the caption was not found, so the test stops before choosing a command that
    // does not exist.
    ASSERT_NE(command, 0u);
    standin::ChooseMenuItem(folder, command);
    std::vector<HWND> sends = standin::SendWindows();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(standin::SendRecipient(sends[0]), c.recipient);
    std::vector<standin::HostCall> mailTo = standin::CallsTo("APAFolderMailTo");
    ASSERT_EQ(mailTo.size(), 1u);
    EXPECT_EQ(mailTo[0].arguments[0], HandleText(folder));
  }
}

TEST_F(FolderWindowTest, SeparateItemOpensTheCurrentMailInANewViewWindow) {
  StartWith({{"another", "0"}});
  HWND folder = standin::CreateFolderWindow();
  std::string first = AddMail("0001.txt", "first mail");
  std::string second = AddMail("0002.txt", "second mail");
  // The folder's own view is filled with the first mail beforehand, so that the check below can
  // tell whether the menu item replaced its text.
  HWND ownView = standin::OpenMailFromFolder(folder, first);
  ASSERT_NE(ownView, nullptr);

  // The menu item works on the current mail and not on the one being shown, so the two are made to
  // differ here.
  standin::SetCurrentMail(folder, second);
  std::vector<HWND> before = standin::ViewWindows();
  standin::ChooseMenuItem(folder, standin::FindMenuCommand(folder, kSeparateItem));

  std::vector<HWND> added = NewViews(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(TitleOf(added[0]), kSeparateTitle);
  EXPECT_NE(ShownText(added[0]).find("second mail"), std::string::npos);
  EXPECT_NE(ShownText(ownView).find("first mail"), std::string::npos) << "the own view is kept";
  std::vector<standin::HostCall> opens = standin::CallsTo("APAFolderOpenMail");
  ASSERT_EQ(opens.size(), 1u);
  // The entry is the account's name, the folder and the file name without its extension, so
  // 0002.txt in the inbox becomes main\inbox\0002.
  EXPECT_EQ(opens[0].arguments,
            (std::vector<std::string>{HandleText(folder), "main\\inbox\\0002", "1"}));
  // With the setting off, the menu item opens the window but leaves the mail unmarked.
  EXPECT_TRUE(standin::MarksOf("main\\inbox\\0002").empty());
}

TEST_F(FolderWindowTest, WithAnotherOnEachOpenedMailGoesToOneSeparateWindowAndIsMarked) {
  StartWith({{"another", "1"}});
  HWND folder = standin::CreateFolderWindow();
  struct Opening {
    const char* file;
    const char* body;
    const char* entry;
    bool fromMenu;  // the separate-window item instead of opening from the list
  };
  // The third mail goes through the menu item while the setting is on as well. Both ways must end
  // the same, with one new window and one mark, and not with a second window from the item and the
  // setting acting together.
  const Opening openings[] = {
      {"0001.txt", "first mail", "main\\inbox\\0001", false},
      {"0002.txt", "second mail", "main\\inbox\\0002", false},
      {"0003.txt", "third mail", "main\\inbox\\0003", true},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.file);
    std::string path = AddMail(opening.file, opening.body);
    std::vector<HWND> before = standin::ViewWindows();
    // Clearing in each round limits the loop over APAFolderOpenMail below to the calls made for
    // this mail.
    standin::ClearCalls();
    if (opening.fromMenu) {
      standin::SetCurrentMail(folder, path);
      standin::ChooseMenuItem(folder, standin::FindMenuCommand(folder, kSeparateItem));
    } else {
      EXPECT_EQ(standin::OpenMailFromFolder(folder, path), nullptr)
          << "the host must not open the mail in its own view as well";
    }
    std::vector<HWND> added = NewViews(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(TitleOf(added[0]), kSeparateTitle);
    EXPECT_NE(ShownText(added[0]).find(opening.body), std::string::npos);
    EXPECT_EQ(standin::MarksOf(opening.entry), std::vector<std::string>{kSeparateMark});
    // The number of calls is left open here; what counts is that whichever calls occur name this
    // mail and pass 1 as the last argument.
    for (const standin::HostCall& open : standin::CallsTo("APAFolderOpenMail")) {
      EXPECT_EQ(open.arguments[1], opening.entry);
      EXPECT_EQ(open.arguments[2], "1");
    }
  }
}

TEST_F(FolderWindowTest, AccountNamedWithASecondByte5COpensMailsInSeparateWindows) {
  // The second byte of ソ and of 表 is 0x5C, the byte of a backslash.
  StartWith({{"another", "1"}});
  struct Account {
    const char* name;
    const char* body;
  };
  // The two names put the 0x5C byte in different places. In ソフト it is followed by the rest of the
  // name, and in 表 it stands directly before the real separator, so the directory ends in two such
  // bytes. Code that looks for backslashes byte by byte would split either name in the middle of a
  // character.
  for (const Account& account : {Account{"ソフト", "soft mail"}, Account{"表", "table mail"}}) {
    const char* name = account.name;
    SCOPED_TRACE(name);
    std::string directory = standin::Config().mailboxDir + name + "\\";
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((directory + "inbox").c_str(), nullptr));
    // The account changes after the plug-in was started, and the expected entry begins with the
    // new name, so the plug-in has to use the account as it is when the mail is opened. The change
    // must also come before AddMail, which is told just the folder and the file name.
    standin::Config().accountDir = directory;
    HWND folder = standin::CreateFolderWindow();
    std::string path = AddMail("0001.txt", account.body);
    std::vector<HWND> before = standin::ViewWindows();
    standin::ClearCalls();
    EXPECT_EQ(standin::OpenMailFromFolder(folder, path), nullptr);
    std::vector<HWND> added = NewViews(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(TitleOf(added[0]), kSeparateTitle);
    EXPECT_NE(ShownText(added[0]).find(account.body), std::string::npos);
    const std::string entry = std::string(name) + "\\inbox\\0001";
    std::vector<standin::HostCall> opens = standin::CallsTo("APAFolderOpenMail");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].arguments[1], entry);
    EXPECT_EQ(standin::MarksOf(entry), std::vector<std::string>{kSeparateMark});
  }
}

TEST_F(FolderWindowTest, WithoutTheNestedCallTheNextOpeningCompletesThePair) {
  // The plug-in handles the calls before a view opens in pairs: the first diverts the mail and the
  // second lets it open and marks it. Normally the second call comes from within the first one's
  // opening. With nesting off, the user's next opening takes that place.
  standin::Config().nestedPreOpenView = false;
  StartWith({{"another", "1"}});
  HWND folder = standin::CreateFolderWindow();
  struct Opening {
    const char* file;
    const char* entry;
    bool diverted;  // shown in a separate window instead of the folder's own view
  };
  // The openings therefore alternate. 0001 starts a pair and is diverted, 0002 completes it and
  // opens in the folder's own view, then 0003 and 0004 repeat this.
  const Opening openings[] = {
      {"0001.txt", "main\\inbox\\0001", true},
      {"0002.txt", "main\\inbox\\0002", false},
      {"0003.txt", "main\\inbox\\0003", true},
      {"0004.txt", "main\\inbox\\0004", false},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.file);
    std::string path = AddMail(opening.file, opening.file);
    std::vector<HWND> before = standin::ViewWindows();
    HWND ownView = standin::OpenMailFromFolder(folder, path);
    std::vector<HWND> added = NewViews(before);
    if (opening.diverted) {
      EXPECT_EQ(ownView, nullptr);
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(TitleOf(added[0]), kSeparateTitle);
      EXPECT_NE(ShownText(added[0]).find(opening.file), std::string::npos);
      // The mark belongs to the second call of a pair, which this mail did not get.
      EXPECT_TRUE(standin::MarksOf(opening.entry).empty());
    } else {
      ASSERT_NE(ownView, nullptr);
      EXPECT_NE(TitleOf(ownView), kSeparateTitle);
      EXPECT_NE(ShownText(ownView).find(opening.file), std::string::npos);
      EXPECT_EQ(standin::MarksOf(opening.entry), std::vector<std::string>{kSeparateMark});
    }
  }
}

TEST_F(FolderWindowTest, FirstCallCutsTheHostPathAndTheSecondLeavesIt) {
  standin::Config().nestedPreOpenView = false;
  StartWith({{"another", "1"}});
  HWND folder = standin::CreateFolderWindow();
  std::string mail = AddMail("0001.txt", "first mail");

  std::string path = mail;
  // The result 0 tells the host not to open the mail itself.
  EXPECT_EQ(CallPreOpenView(folder, path), 0);
  // The plug-in ends the text in place, four bytes early, so that a path ending in 0001.txt now
  // ends in 0001. The string object keeps its old length, which is why the comparison stops at the
  // terminating null.
  EXPECT_STREQ(path.c_str(), mail.substr(0, mail.size() - 4).c_str());
  std::vector<standin::HostCall> opens = standin::CallsTo("APAFolderOpenMail");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].arguments,
            (std::vector<std::string>{HandleText(folder), "main\\inbox\\0001", "1"}));

  // The first call changed the buffer, so the second needs a fresh copy of the full path.
  path = mail;
  EXPECT_EQ(CallPreOpenView(folder, path), 1);
  EXPECT_EQ(path, mail);
  std::vector<standin::HostCall> marks = standin::CallsTo("APAMarkMail");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].arguments, (std::vector<std::string>{"main\\inbox\\0001", "1073741824", "0"}));
}

TEST_F(FolderWindowTest, WithAnotherOffTheHostOpensMailsAndNothingIsCalled) {
  StartWith({{"another", "0"}});
  HWND folder = standin::CreateFolderWindow();
  std::string mail = AddMail("0001.txt", "first mail");
  standin::ClearCalls();
  // Two rounds are needed because a pair would show as 0 and then 1. Getting 1 both times proves
  // that no pair was started.
  for (int round = 0; round < 2; ++round) {
    std::string path = mail;
    EXPECT_EQ(CallPreOpenView(folder, path), 1);
    EXPECT_EQ(path, mail);
  }
  EXPECT_TRUE(standin::Calls().empty());

  HWND view = standin::OpenMailFromFolder(folder, mail);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(TitleOf(view), kSeparateTitle);
  EXPECT_TRUE(standin::MarksOf("main\\inbox\\0001").empty());
}

TEST_F(FolderWindowTest, MailWithoutEntryNameIsLeftToTheHost) {
  standin::Config().nestedPreOpenView = false;
  StartWith({{"another", "1"}});
  HWND folder = standin::CreateFolderWindow();
  const std::string account = standin::Config().accountDir;
  const std::string mail = AddMail("0001.txt", "first mail");
  struct Case {
    const char* what;
    std::string account;
    std::string path;
  };
  const Case cases[] = {
      {"one-byte account", "\\", mail},
      {"no backslash before the account's last byte", "main\\", mail},
      {"path outside the account", account, Root() + "\\elsewhere\\0001.txt"},
      {"fewer than four bytes from the account's name", Root() + "\\m\\", "C:\\m\\"},
  };
  // The odd account is in place for this one call and the real one is restored at once, because
  // the ordinary calls between the odd ones need it. The path is checked here for both positions
  // in a pair, since in neither may the plug-in write to it.
  auto call = [&](const std::string& accountDir, const std::string& original) {
    standin::Config().accountDir = accountDir;
    std::string path = original;
    int result = CallPreOpenView(folder, path);
    EXPECT_EQ(path, original) << "a mail that is not diverted keeps its path";
    standin::Config().accountDir = account;
    return result;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing for each case makes the single mark expected at the end belong to this case alone.
    standin::ClearCalls();
    // Not diverted, and the next mail starts a pair of its own.
    EXPECT_EQ(call(c.account, c.path), 1);
    EXPECT_TRUE(standin::CallsTo("APAFolderOpenMail").empty());
    std::string path = mail;
    EXPECT_EQ(CallPreOpenView(folder, path), 0);
    // As the second call of a pair: not marked, and the pair is over.
    EXPECT_EQ(call(c.account, c.path), 1);
    EXPECT_TRUE(standin::CallsTo("APAMarkMail").empty());
    path = mail;
    // A result of 0 shows that this mail starts a new pair. Had the odd mail left the old pair
    // waiting, this call would have completed it and returned 1.
    EXPECT_EQ(CallPreOpenView(folder, path), 0);
    path = mail;
    EXPECT_EQ(CallPreOpenView(folder, path), 1);
    // The one mark comes from the complete pair just above; the pair that the odd mail ended added
    // none.
    EXPECT_EQ(standin::CallsTo("APAMarkMail").size(), 1u);
  }
}

TEST_F(FolderWindowTest, NullPathIsLeftToTheHostAndKeepsThePairAsItWas) {
  standin::Config().nestedPreOpenView = false;
  StartWith({{"another", "1"}});
  HWND folder = standin::CreateFolderWindow();
  std::string mail = AddMail("0001.txt", "first mail");
  auto preOpen = STANDIN_PLUGIN_ENTRY(APCFolderPreOpenView);
  ASSERT_NE(preOpen, nullptr);
  standin::ClearCalls();
  // The entry is called directly because CallPreOpenView takes a string and cannot pass a null
  // pointer.
  EXPECT_EQ(preOpen(folder, nullptr), 1);
  EXPECT_TRUE(standin::Calls().empty());
  // The first call of a pair still diverts, and a null path between the two
  // calls neither marks nor ends the pair.
  std::string path = mail;
  EXPECT_EQ(CallPreOpenView(folder, path), 0);
  // The diversion has just recorded its own calls, so they are cleared to let the empty list below
  // speak for the null path alone.
  standin::ClearCalls();
  EXPECT_EQ(preOpen(folder, nullptr), 1);
  EXPECT_TRUE(standin::Calls().empty());
  path = mail;
  // The result 1 together with one mark shows that the pair was still waiting after the null path.
  // A pair ended by it would have made this call divert the mail and return 0.
  EXPECT_EQ(CallPreOpenView(folder, path), 1);
  EXPECT_EQ(standin::CallsTo("APAMarkMail").size(), 1u);
}

}  // namespace
