// Rules and the partner check through the real DLL meet a mail whatever code
// of a character, and whatever charset, either side was written in.
#include "tests/wine_support/wine_test_support.h"

namespace {

class OneFormReceiptTest : public wine_test::PluginTest {};

TEST_F(OneFormReceiptTest, ARuleMeetsTheMailAsTheUserTypedIt) {
  struct Case {
    const char* rule;  // as Account.ini holds it
    const char* folder;
    const char* subject;  // as the mail's header holds it
  };
  const Case cases[] = {
      {"Subject: \xEE\xE0\x8B\xB4: takahashi", "takahashi",
       "=?ISO-2022-JP?B?GyRCfGI2NhsoQg==?="},                           // 髙橋, Outlook
      {"Subject: \x81\xE0: nearly", "nearly", "=?Shift_JIS?B?h5A=?="},  // ≒ as NEC row 13
      {"Subject: \x87\x82: numero", "numero", "=?EUC-JP?B?j6Lx?="},     // № of JIS X 0212
      {"Subject: 5\\: yen", "yen", "=?UTF-8?B?NcKl?="},                 // 5¥ in UTF-8
      {"Subject: \xD7\xBC\xDE\xB5: radio", "radio", "\xD7\xBC\xDE\xB5"},  // ﾗｼﾞｵ in raw Shift_JIS
      {"Subject: Meeting: meetings", "meetings", "=?ISO-8859-1?Q?Meeting_notes?="},
      {"Subject: \x84\x81\x84\x82: russian", "russian", "=?KOI8-R?B?0NLJ18XU?="},  // пр
  };
  wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", std::to_string(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(i + 1)).c_str(),
                        cases[i].rule);
    CreateDirectoryA(standin::FolderPath(cases[i].folder).c_str(), nullptr);
  }
  // A partner's address written with the NEC-selected code of 髙.
  wine_test::WriteIni(MailboxIni(), "WEXORIM", "Haddr", "\xEE\xE0@example.jp");
  LoadAndStartPlugin();
  ASSERT_NE(standin::CreateFolderWindow(), nullptr);
  HWND popup = standin::OwnWindowOfClass("child01");
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string path = Root() + "\\received.txt";
    wine_test::WriteFileBytes(
        path, std::string("From: a@example.jp\r\nSubject: ") + c.subject + "\r\n\r\nbody\r\n");
    standin::ClearCalls();
    EXPECT_EQ(standin::ReceiveMail(path), 4);
    std::vector<standin::HostCall> imports = standin::CallsTo("APAImportFile");
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].arguments[1], c.folder);
  }
  ShowWindow(popup, SW_HIDE);
  std::string path = Root() + "\\partner.txt";
  wine_test::WriteFileBytes(
      path, "From: =?ISO-2022-JP?B?GyRCfGIbKEI=?=@example.jp\r\nSubject: x\r\n\r\n");
  standin::ReceiveMail(path);
  EXPECT_TRUE(IsWindowVisible(popup));
}

}  // namespace
