// Trying a mail in the settings dialog through the real DLL in the stand-in
// host: the open-file dialog, the box that tells what the rules as listed
// (before OK) do with the mail, the row of the rule that takes it, and that
// nothing is written, imported, popped up or timed.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <map>
#include <string>

#include "dialog/mail_trial_texts.h"
#include "dialog/settings_dialog_ids.h"
#include "tests/wine_support/dialog_driver.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::DialogStep;

const char kCaption[] = "直通メールの宛先";
using kovinard::kTrialCaption;
using kovinard::kTrialPickTitle;

HWND Dialog() { return wine_test::FindDialog(kCaption); }
HWND Control(int id) { return GetDlgItem(Dialog(), id); }
void Click(int id) { SendMessageA(Control(id), BM_CLICK, 0, 0); }

std::string WindowText(HWND window) {
  std::string text(GetWindowTextLengthA(window) + 1, '\0');
  text.resize(GetWindowTextA(window, &text[0], static_cast<int>(text.size())));
  return text;
}

// Every file under a folder with its bytes, to tell that nothing was written.
void CollectFiles(const std::string& folder, std::map<std::string, std::string>& files) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CollectFiles(path, files);
    else
      files[path] = wine_test::ReadFileBytes(path);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

class MailTrialTest : public wine_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    for (const char* box : {"sales", "friends", "travel"})
      CreateDirectoryA(standin::FolderPath(box).c_str(), nullptr);
    // Two rules on headers every mail here has, then six that no mail has:
    // more than the list shows at once.
    std::string rules =
        "[WEXORIM]\r\nRuleNumber=8\r\n"
        "Rule1=Subject: sale: " +
        standin::FolderPath("sales") +
        "\r\n"
        "Rule2=From: nobody@: " +
        standin::FolderPath("friends") + "\r\n";
    for (int i = 3; i <= 8; ++i)
      rules += "Rule" + std::to_string(i) + "=X-Other-" + std::to_string(i) +
               ": x: " + standin::FolderPath("friends") + "\r\n";
    wine_test::WriteFileBytes(AccountIni(), rules + "[Distribute]\r\nRule1=Subject: 旅行: " +
                                                standin::FolderPath("travel") + "\r\n");
    LoadAndStartPlugin();
    owner_ = standin::CreateFolderWindow();
    ASSERT_NE(owner_, nullptr);
  }

  std::string WriteMail(const std::string& name, const std::string& text) {
    std::string path = standin::Config().mailboxDir + name;
    wine_test::WriteFileBytes(path, text);
    return path;
  }

  // Opens the settings dialog, runs `edit` in it, presses the trial button,
  // picks `mailPath` in the open-file dialog, then runs `inTrial` while the
  // box or message that follows is open (it closes it), `afterTrial` back in
  // the settings dialog, and cancels that. Expects nothing written and no host call that imports a
  // mail or starts a timer, and no popup.
  void TryMail(
      const std::string& mailPath, const DialogStep& edit, const DialogStep& inTrial,
      const DialogStep& afterTrial = [] {}) {
    std::map<std::string, std::string> before;
    CollectFiles(WithoutTrailingBackslash(Root()), before);
    standin::ClearCalls();
    auto setup = STANDIN_PLUGIN_ENTRY(APCSetup);
    ASSERT_NE(setup, nullptr);
    std::string startFolder;
    wine_test::ModalRun run = wine_test::RunModal(
        [&] { return setup(owner_); }, {edit, [] { Click(IDC_TRY_MAIL); },
                                        [&] {
                                          HWND pick = wine_test::FindDialog(kTrialPickTitle);
                                          ASSERT_NE(pick, nullptr) << "no open-file dialog";
                                          char folder[MAX_PATH] = "";
                                          SendMessageA(pick, CDM_GETFOLDERPATH, sizeof folder,
                                                       reinterpret_cast<LPARAM>(folder));
                                          startFolder = folder;
                                          SetDlgItemTextA(pick, cmb13, mailPath.c_str());
                                          SetDlgItemTextA(pick, edt1, mailPath.c_str());
                                          SendMessageA(pick, WM_COMMAND, IDOK, 0);
                                        },
                                        inTrial, afterTrial, [] { Click(IDCANCEL); }});
    EXPECT_TRUE(run.closedByScript) << "a dialog was left open";
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(startFolder, WithoutTrailingBackslash(standin::Config().mailboxDir));
    std::map<std::string, std::string> after;
    CollectFiles(WithoutTrailingBackslash(Root()), after);
    EXPECT_EQ(after, before) << "a file was written";
    for (const char* call :
         {"APAImportFile", "APASetTimer", "APAFolderMailTo", "APAFolderOpenMail"})
      EXPECT_TRUE(standin::CallsTo(call).empty()) << call;
    EXPECT_EQ(standin::PendingHostTimers(), 0u);
    HWND popup = standin::OwnWindowOfClass("child01");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindowVisible(popup));
  }

  // The trial box's text; closes the box.
  static std::string ReadTrialBox() {
    HWND box = wine_test::FindDialog(kTrialCaption);
    if (box == nullptr) return "(no box)";
    std::string text = WindowText(GetDlgItem(box, IDC_TRIAL_TEXT));
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
  }

  HWND owner_ = nullptr;
};

TEST_F(MailTrialTest, RuleAddedWithoutOkTakesTheMailByItsDecodedValueAndItsRowIsShown) {
  // "旅行の計画" in ISO-2022-JP, encoded.
  std::string mail =
      WriteMail("trip.txt",
                "From: Friend <friend@example.jp>\r\n"
                "Subject: =?ISO-2022-JP?B?GyRCTjk5VCRON1cyaBsoQg==?=\r\n\r\nbody\r\n");
  std::string report;
  int selected = -1, top = -1, perPage = 0;
  bool listFocused = false;
  TryMail(
      mail,
      [] {
        // The host's rule copied up as rule 9 of the plug-in's list, out of
        // sight below the first rows, and not saved.
        SetFocus(Control(IDC_HOST_RULES));
        ListView_SetItemState(Control(IDC_HOST_RULES), 0, LVIS_SELECTED, LVIS_SELECTED);
        Click(IDC_ADD_RULES);
        ListView_EnsureVisible(Control(IDC_PLUGIN_RULES), 0, FALSE);
      },
      [&] {
        HWND list = Control(IDC_PLUGIN_RULES);
        selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        EXPECT_EQ(ListView_GetNextItem(list, selected, LVNI_SELECTED), -1) << "one row selected";
        top = ListView_GetTopIndex(list);
        perPage = ListView_GetCountPerPage(list);
        report = ReadTrialBox();
      },
      [&] { listFocused = GetFocus() == Control(IDC_PLUGIN_RULES); });
  EXPECT_EQ(selected, 8);
  EXPECT_TRUE(top <= 8 && 8 < top + perPage) << top << " " << perPage;
  EXPECT_TRUE(listFocused) << "the selection shows only while the list has the focus";
  EXPECT_NE(report.find("受け取る規則：規則9（ヘッダ「Subject」、検索文字列「旅行」、フォルダ「" +
                        standin::FolderPath("travel") + "」）"),
            std::string::npos)
      << report;
  EXPECT_NE(
      report.find(
          "  規則1（Subject）：値「: 旅行の計画」で試しました。「sale」を含まないので合いません"),
      std::string::npos)
      << report;
  EXPECT_NE(
      report.find(
          "  規則2（From）：値「: Friend <friend@example.jp>」で試しました。「nobody@」を含まないので"),
      std::string::npos)
      << report;
  EXPECT_NE(
      report.find("  規則3（X-Other-3）：「X-Other-3」で始まるヘッダの行がないので合いません"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("→規則9（Subject）：値「: 旅行の計画」で試しました。「旅行」を含むので"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("郵便受けには残りません"), std::string::npos) << report;
  EXPECT_NE(report.find("お知らせのウィンドウ：出ません"), std::string::npos) << report;
  EXPECT_NE(report.find("メール：" + mail), std::string::npos) << report;
}

TEST_F(MailTrialTest, MailNoRuleTakesTellsEveryRuleAndThePartnerAndCaseAsTheyStandNow) {
  std::string mail = WriteMail(
      "hello.txt", "From: Hanako <hanako@example.jp>\r\nSubject: Big SALE\r\n\r\nbody\r\n");
  std::string report;
  int selected = 0;
  TryMail(
      mail,
      [] {
        // Typed but not confirmed: the trial uses them, nothing stores them.
        SetDlgItemTextA(Dialog(), IDC_HONEY_ADDRESS, "hanako@example.jp");
        Click(IDC_UPLOW);
      },
      [&] {
        selected = ListView_GetNextItem(Control(IDC_PLUGIN_RULES), -1, LVNI_SELECTED);
        report = ReadTrialBox();
      });
  EXPECT_EQ(selected, -1);
  EXPECT_NE(
      report.find(
          "お知らせのウィンドウ：出ます（ハニー。最初の From: 行にアドレス hanako@example.jp があります）"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("受け取る規則：なし"), std::string::npos) << report;
  EXPECT_NE(report.find("結果：0。メールは郵便受けに入ります"), std::string::npos) << report;
  EXPECT_NE(report.find("大文字小文字を区別する：オン"), std::string::npos) << report;
  // Case counts as ticked now: "sale" is not in "Big SALE".
  EXPECT_NE(
      report.find(
          "  規則1（Subject）：値「: Big SALE」で試しました。「sale」を含まないので合いません"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("  規則8（X-Other-8）："), std::string::npos) << report;
  EXPECT_EQ(report.find("→"), std::string::npos) << report;
  EXPECT_NE(report.find("規則の問題：見つかりません"), std::string::npos) << report;
}

TEST_F(MailTrialTest, MailThatCannotBeTriedIsToldClearly) {
  struct Case {
    const char* name;
    std::string content;
    bool locked;  // held open by another program that shares it with none
    std::string told;
  };
  const Case cases[] = {
      {"locked.txt", "From: a@example.jp\r\n\r\n", true, "」を読めません。"},
      {"empty.txt", "", false, "」は空（0 バイト）です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string mail = WriteMail(c.name, c.content);
    HANDLE holder =
        c.locked ? CreateFileA(mail.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                 : INVALID_HANDLE_VALUE;
    std::string told;
    TryMail(
        mail, [] {}, [&] { told = wine_test::AnswerBox(kTrialCaption, IDOK); });
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    EXPECT_EQ(told.find("メールのファイル「" + mail + c.told), 0u) << told;
  }
}

}  // namespace
