// The folder window's entry points linked into the stand-in host: the rules
// that APCFolderCreate loads and the partner item's identifier.
#include <string>

#include "folder/folder_menu_win.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "receipt/rule_store.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

class FolderCreateTest : public wine_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // APCFolderCreate asks the host for the account through the bound functions, so a failed
    // binding ends the test here, before its body runs.
    ASSERT_EQ(BindHostApi(), 1);
  }

  void WriteRules(std::initializer_list<const char*> values) {
    int number = 0;
    for (const char* value : values)
      wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(++number)).c_str(),
                          value);
    // Written after the loop, when number has become the count: two values give Rule1, Rule2 and
    // RuleNumber=2.
    wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", std::to_string(number));
  }
};

TEST_F(FolderCreateTest, LoadsTheRulesOfTheFolderWindowsAccount) {
  WriteRules({"From: friend: D:\\mail\\friends", "Subject: ^[list]: D:\\mail\\list"});
  HWND folder = standin::CreateFolderWindow();
  APCFolderCreate(folder);
  std::vector<standin::HostCall> accounts = standin::CallsTo("APAGetAccount");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].arguments[0], std::to_string(reinterpret_cast<unsigned long>(folder)));
  ASSERT_EQ(RuleTable.count, 2);
  EXPECT_STREQ(RuleTable.entries[0].headerName, "From");
  EXPECT_STREQ(RuleTable.entries[0].searchText, "friend");
  EXPECT_STREQ(RuleTable.entries[0].folderPath, "D:\\mail\\friends");
  // The ^ stored before [list] does not belong to the loaded search text.
  EXPECT_STREQ(RuleTable.entries[1].searchText, "[list]");
  EXPECT_STREQ(RuleTable.entries[1].folderPath, "D:\\mail\\list");
}

TEST_F(FolderCreateTest, AccountPathTooLongForTheBufferLeavesNoRules) {
  WriteRules({"From: friend: D:\\mail\\friends"});
  HWND folder = standin::CreateFolderWindow();
  APCFolderCreate(folder);
  // A rule has to be in the table first; otherwise the count of 0 expected below could also come
  // from a call that cleared nothing.
  ASSERT_EQ(RuleTable.count, 1);
  // 249 bytes of directory and "Account.ini" need 261 bytes with the terminator.
  std::string longAccount = "C:\\" + std::string(245, 'a') + "\\";
  standin::Config().accountDir = longAccount;
  APCFolderCreate(folder);
  EXPECT_EQ(RuleTable.count, 0) << "another account's rules must not stay in force";
}

TEST_F(FolderCreateTest, PartnerCommandIdFollowsTheLatestBuildOfMenu101) {
  HMENU first = CreatePopupMenu();
  HMENU second = CreatePopupMenu();
  APCFolderInitMenu(nullptr, first, 101);
  UINT firstId = partnerCommandId;
  APCFolderInitMenu(nullptr, second, 101);
  // Building menu 102 must leave partnerCommandId alone, or the comparison with the item in second
  // fails below.
  APCFolderInitMenu(nullptr, CreatePopupMenu(), 102);
  EXPECT_NE(partnerCommandId, firstId);
  // The older menu is still alive and keeps the identifier it was built with, while
  // partnerCommandId has moved on to the item of the newer one.
  EXPECT_EQ(GetMenuItemID(first, 0), firstId);
  EXPECT_EQ(GetMenuItemID(second, 0), partnerCommandId);
  DestroyMenu(first);
  DestroyMenu(second);
}

}  // namespace
