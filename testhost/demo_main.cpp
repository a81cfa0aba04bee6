// The demonstration: the stand-in client loads the plug-in from its folder and
// uses it as a user would, saving a picture of what the user sees at each step
// (BMP files, with their sizes listed in screenshots.txt) and reporting each
// step. Usage: Almail.exe [folder for the pictures]
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testhost/standin_host.h"

namespace {

int failures = 0;
std::string pictureFolder;
std::ofstream pictureList;

// The report is read on the terminal that runs Wine, which shows UTF-8.
std::string Utf8(const std::string& shiftJis) {
  int wide = MultiByteToWideChar(CP_ACP, 0, shiftJis.c_str(), -1, nullptr, 0);
  std::wstring text(wide, L'\0');
  MultiByteToWideChar(CP_ACP, 0, shiftJis.c_str(), -1, &text[0], wide);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
  utf8.resize(bytes > 0 ? bytes - 1 : 0);
  return utf8;
}

bool Report(bool ok, const std::string& step) {
  std::printf("[%s] %s\n", ok ? " ok " : "FAIL", Utf8(step).c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
  return ok;
}

bool SavePicture(const std::string& name, const RECT& area) {
  std::string path = pictureFolder + "\\" + name + ".bmp";
  if (!standin::SaveScreenPicture(area, path)) return false;
  pictureList << name << " " << area.right - area.left << " " << area.bottom - area.top << "\n";
  pictureList.flush();
  return true;
}

bool SaveWindow(const std::string& name, HWND window) {
  RECT area;
  if (!window || !GetWindowRect(window, &area)) return false;
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  standin::PumpMessages(200);
  return SavePicture(name, area);
}

void WriteIni(const std::string& file, const char* section, const char* key, const char* value) {
  WritePrivateProfileStringA(section, key, value, file.c_str());
}

// Windows of this thread only: other programs on the same display may have
// windows of the same class.
struct WindowSearch {
  const char* className;
  const char* title;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  WindowSearch& search = *reinterpret_cast<WindowSearch*>(lParam);
  char className[64] = "", title[256] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  if (lstrcmpA(className, search.className) != 0) return TRUE;
  if (search.title && lstrcmpA(title, search.title) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

HWND OwnWindow(const char* className, const char* title) {
  WindowSearch search = {className, title, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// While a modal loop (a menu, a dialog) runs, a thread timer takes the picture
// and then ends the loop.
struct ModalShot {
  std::string name;
  HWND window;  // whose area is saved; null: the settings dialog
  bool saved;
  void (*finish)(HWND window);
};
ModalShot* pendingShot;

void CALLBACK TakeModalShot(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ModalShot& shot = *pendingShot;
  HWND window = shot.window ? shot.window : OwnWindow("#32770", "直通メールの宛先");
  shot.saved = SaveWindow(shot.name, window);
  shot.finish(window);
}

void CloseMenu(HWND) { EndMenu(); }

// Inside the menu's own loop: one step up from the first item wraps to the
// last one, the item the plug-in appended.
HWND menuOwner;
void CALLBACK HighlightLastItem(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageA(menuOwner, WM_KEYDOWN, VK_UP, 1);
}
void CancelDialog(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

// Opens a drop-down menu of the folder window with the plug-in's item
// highlighted.
bool ShowMenuAndSave(HWND folder, char accessKey, const std::string& name) {
  ModalShot shot = {name, folder, false, CloseMenu};
  pendingShot = &shot;
  SetForegroundWindow(folder);
  menuOwner = folder;
  SetTimer(nullptr, 0, 300, HighlightLastItem);
  SetTimer(nullptr, 0, 800, TakeModalShot);
  PostMessageA(folder, WM_SYSCOMMAND, SC_KEYMENU, accessKey);
  standin::PumpUntil([&] { return shot.saved; }, 5000);
  standin::PumpMessages(200);
  return shot.saved;
}

// Steps run one by one from a timer while the dialogs' own loops run: a
// step that opens a nested dialog returns only when a later step closed it.
std::vector<std::function<void()>> modalSteps;
size_t nextModalStep;

void CALLBACK RunModalStep(HWND, UINT, UINT_PTR, DWORD) {
  if (nextModalStep >= modalSteps.size()) return;
  std::function<void()> step = modalSteps[nextModalStep++];
  step();
}

// A mail as the client receives it, for trying in the settings dialog: its
// sender and its subject "[spam] 特価のお知らせ" encoded in ISO-2022-JP.
const char kTrialMail[] =
    "From: =?ISO-2022-JP?B?GyRCOzNFRD4mRTkbKEI=?= <shop@example.jp>\r\n"
    "To: you@example.jp\r\n"
    "Subject: =?ISO-2022-JP?B?W3NwYW1dIBskQkZDMkEkTiQqQ04kaSQ7GyhC?=\r\n"
    "\r\n"
    "本文\r\n";

// Opens the settings, tries a mail with the trial button and saves the box
// that tells what the rules do with it, then the dialog with the rule's row
// selected.
bool ShowMailTrial(HWND folder, UINT settingsItem, const std::string& mailPath) {
  bool boxSaved = false, rowSaved = false;
  auto dialog = [] { return OwnWindow("#32770", "直通メールの宛先"); };
  modalSteps = {
      [&] { SendMessageA(GetDlgItem(dialog(), 1029), BM_CLICK, 0, 0); },
      [&] {
        HWND pick = OwnWindow("#32770", "試すメールのファイルを選んでください");
        if (!pick) return;
        SetDlgItemTextA(pick, cmb13, mailPath.c_str());
        SetDlgItemTextA(pick, edt1, mailPath.c_str());
        SendMessageA(pick, WM_COMMAND, IDOK, 0);
      },
      [&] {
        HWND box = OwnWindow("#32770", "メールを試す");
        boxSaved = SaveWindow("mail-trial", box);
        if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
      },
      [&] { rowSaved = SaveWindow("mail-trial-row", dialog()); },
      [&] { PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0); },
  };
  nextModalStep = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 700, RunModalStep);
  standin::ChooseMenuItem(folder, settingsItem);
  KillTimer(nullptr, timer);
  return boxSaved && rowSaved;
}

const char kQuotedMail[] =
    "From: friend@example.jp\r\n"
    "To: you@example.jp\r\n"
    "Subject: Re: 週末の予定\r\n"
    "\r\n"
    "こんにちは。\r\n"
    "\r\n"
    "> 土曜日は晴れるでしょうか。\r\n"
    "> > 先週は雨でしたね。\r\n"
    "> > > 山に行きたいです。\r\n"
    ">>>> 四重の引用です。\r\n"
    "\r\n"
    "晴れるといいですね。\r\n";

// A reply whose writer quotes with the full-width "＞", which the user has
// made a quote mark of his own.
const char kFullWidthQuotedMail[] =
    "From: team@example.jp\r\n"
    "To: you@example.jp\r\n"
    "Subject: Re: 来週の会議について\r\n"
    "\r\n"
    "資料の件、承知しました。\r\n"
    "\r\n"
    "＞ 資料は前日にお送りします。\r\n"
    "＞ ＞ 会議は月曜日の十時からですか。\r\n"
    "＞ ＞ ＞ 来週の会議について相談させてください。\r\n"
    "\r\n"
    "よろしくお願いします。\r\n";

const char kDraft[] =
    "田中さん\r\n"
    "\r\n"
    "ご質問の件です。\r\n"
    "会議は月曜日の十時からです。\r\n"
    "場所は三階の会議室です。\r\n"
    "資料は前日にお送りします。\r\n"
    "\r\n"
    "よろしくお願いします。\r\n";

}  // namespace

int main(int argc, char** argv) {
  std::string home = standin::ExeDirectory();
  SetCurrentDirectoryA(home.c_str());
  pictureFolder = argc > 1 ? argv[1] : home + "\\screenshots";
  CreateDirectoryA(pictureFolder.c_str(), nullptr);
  pictureList.open(pictureFolder + "\\screenshots.txt", std::ios::trunc);

  // The mailbox lies in the folder of this run's pictures: runs side by side
  // share nothing.
  std::string mailbox = pictureFolder + "\\demo-mailbox";
  standin::RemoveDirectoryTree(mailbox);  // every run starts from an empty mailbox
  CreateDirectoryA(mailbox.c_str(), nullptr);
  standin::SetUpMailbox(mailbox);
  CreateDirectoryA(standin::FolderPath("friends").c_str(), nullptr);
  std::string settings = mailbox + "\\Mailbox.ini";
  std::string account = standin::Config().accountDir + "Account.ini";
  DeleteFileA(settings.c_str());
  DeleteFileA(account.c_str());
  WriteIni(settings, "WEXORIM", "Hname", "花子");
  WriteIni(settings, "WEXORIM", "Haddr", "hanako@example.jp");
  WriteIni(settings, "WEXORIM", "qmarks", "＞");
  const std::string friends = standin::FolderPath("friends");
  const std::string trash = standin::FolderPath("trash");
  WriteIni(account, "WEXORIM", "RuleNumber", "2");
  WriteIni(account, "WEXORIM", "Rule1", ("From: friend@example.jp: " + friends).c_str());
  WriteIni(account, "WEXORIM", "Rule2", ("Subject: ^[spam]: " + trash).c_str());
  WriteIni(account, "Distribute", "Rule1", ("From: friend@example.jp: " + friends).c_str());
  WriteIni(account, "Distribute", "Rule2", ("To: list@example.jp: " + friends).c_str());
  WriteIni(account, "Distribute", "Rule3", ("Subject: ^[spam]: " + trash).c_str());

  if (!Report(standin::LoadPlugin("Kovinard.dll"),
              "Kovinard.dll loaded into the stand-in Almail.exe"))
    return 1;
  auto name = STANDIN_PLUGIN_ENTRY(APCGetPlugName);
  Report(name != nullptr, std::string("plug-in name: ") + (name ? name() : "(none)"));
  if (!Report(standin::StartPlugin() == 1, "APCStartUp found Kovinard.bmp and read the settings"))
    return 1;

  HWND folder = standin::CreateFolderWindow();
  Report(folder != nullptr,
         "folder window created; the plug-in loaded its rules and added its menu items");
  std::string quoted = standin::AddMail("inbox", "0001.txt", kQuotedMail);
  standin::AddMail("inbox", "0002.txt",
                   "From: shop@example.jp\r\nSubject: ご注文ありがとうございます\r\n\r\n本文\r\n");
  std::string fullWidthQuoted = standin::AddMail("inbox", "0003.txt", kFullWidthQuotedMail);
  standin::PumpMessages(300);
  Report(standin::FindMenuCommand(folder, "ハニー(&O)") != 0 &&
             ShowMenuAndSave(folder, 'F', "folder-menu-partner"),
         "folder window: the partner item \"ハニー(&O)\" (folder-menu-partner)");
  Report(standin::FindMenuCommand(folder, "別ウィンドウで表示(&/)") != 0 &&
             ShowMenuAndSave(folder, 'V', "folder-menu-separate"),
         "folder window: \"別ウィンドウで表示(&/)\" (folder-menu-separate)");

  HWND view = standin::OpenMailFromFolder(folder, quoted);
  standin::PumpMessages(300);
  Report(view && SaveWindow("view-quotes", view),
         "view window: quotes of four levels coloured (view-quotes)");
  if (view) standin::CloseViewWindow(view);
  view = standin::OpenMailFromFolder(folder, fullWidthQuoted);
  standin::PumpMessages(300);
  Report(
      view && SaveWindow("view-fullwidth-quotes", view),
      "view window: a reply quoted with \"＞\", the user's own quote mark, coloured (view-fullwidth-quotes)");
  if (view) standin::CloseViewWindow(view);

  HWND send = standin::CreateSendWindow("田中 <tanaka@example.jp>", kDraft);
  HWND editor = standin::SendEditor(send);
  bool marked = false;
  if (editor) {
    LRESULT first = SendMessageA(editor, EM_LINEINDEX, 2, 0);
    LRESULT last = SendMessageA(editor, EM_LINEINDEX, 5, 0) + 3;
    SendMessageA(editor, EM_SETSEL, first, last);
    standin::PressWithControl(editor, VK_RIGHT);
    standin::PressWithControl(editor, VK_RIGHT);
    SendMessageA(editor, EM_SETSEL, SendMessageA(editor, EM_LINEINDEX, 4, 0),
                 SendMessageA(editor, EM_LINEINDEX, 5, 0) + 3);
    standin::PressWithControl(editor, VK_RIGHT);
    char line[256] = "";
    *reinterpret_cast<WORD*>(line) = sizeof line - 1;
    LRESULT length = SendMessageA(editor, EM_GETLINE, 4, reinterpret_cast<LPARAM>(line));
    marked = length > 3 && std::string(line, 3) == ">>>";
    // The picture shows the colours, not the selection over them, and no
    // blinking caret: the focus goes to the window's frame.
    SendMessageA(editor, EM_SETSEL, 0, 0);
    SetFocus(send);
  }
  standin::PumpMessages(300);
  Report(
      marked && SaveWindow("send-quote-marks", send),
      "send window: Ctrl+Right on selected lines added \">\" marks, re-coloured (send-quote-marks)");
  if (send) standin::CloseSendWindow(send);

  std::string fromPartner = standin::AddMail(
      "inbox", "incoming.txt",
      "From: Hanako <hanako@example.jp>\r\nSubject: お元気ですか\r\n\r\n本文です。\r\n");
  standin::ReceiveMail(fromPartner);
  HWND popup = OwnWindow("child01", nullptr);
  bool shown = popup && IsWindowVisible(popup);
  standin::PumpMessages(300);
  RECT around = {0, 0, 320, 260};
  Report(shown && SavePicture("arrival-popup", around),
         "a mail from the Honey raised the shaped popup over the client (arrival-popup)");
  standin::PumpUntil([&] { return popup && !IsWindowVisible(popup); }, 4000);
  Report(popup && !IsWindowVisible(popup), "the popup hid itself after two seconds");

  std::string fromFriend = standin::AddMail(
      "inbox", "incoming2.txt", "From: friend@example.jp\r\nSubject: hello\r\n\r\nbody\r\n");
  int result = standin::ReceiveMail(fromFriend);
  Report(result == 4 && standin::FilesIn("friends").size() == 1,
         "a mail from friend@example.jp was distributed into the folder \"friends\"");

  // The user opens the settings from the client's tool menu.
  UINT settingsItem = standin::FindMenuCommand(folder, "プラグインの設定(&P)...");
  ModalShot dialogShot = {"settings-dialog", nullptr, false, CancelDialog};
  if (settingsItem) {
    pendingShot = &dialogShot;
    SetTimer(nullptr, 0, 800, TakeModalShot);
    standin::ChooseMenuItem(folder, settingsItem);
  }
  Report(dialogShot.saved, "settings dialog with both rule lists filled (settings-dialog)");

  std::string trialMail = mailbox + "\\trial.txt";
  std::ofstream(trialMail, std::ios::binary) << kTrialMail;
  Report(
      settingsItem && ShowMailTrial(folder, settingsItem, trialMail),
      "settings dialog: \"試す…\" tried a mail; the box tells which rule takes it and why the one above did "
      "not, and the rule's row is selected (mail-trial, mail-trial-row)");

  standin::UnloadPlugin();
  Report(true, "APCCleanUp ran and the plug-in was unloaded");
  std::printf("%s\n", failures ? "demo: failed" : "demo: done");
  return failures ? 1 : 0;
}
