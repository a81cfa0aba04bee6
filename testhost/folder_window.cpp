// The folder window: menus 101 to 103, its current mail, opening mails.
#include <richedit.h>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

using namespace internal;

namespace internal {

// Gives an empty string when the window is not in the registry or no mail has been made current.
// APAFolderGetCurrentEntry and APAFolderGetSelectEntry pass that on to the plug-in.
std::string CurrentEntryOf(HWND folder) {
  HostWindow* info = Find(folder);
  return info && !info->currentMail.empty() ? EntryNameForPath(info->currentMail) : std::string();
}

// With separate false the folder's own view is reused, or created and remembered; with separate
// true a new view is made and not recorded in ownView, so the next ordinary open does not replace
// its mail.
HWND OpenMailInView(HWND folder, const std::string& mailPath, bool separate) {
  HostWindow* info = Find(folder);
  HWND view = nullptr;
  // The remembered handle counts only while the registry still has it, as ownView may name a view
  // that has been closed.
  if (!separate && info && info->ownView && Find(info->ownView)) view = info->ownView;
  if (!view) view = CreateViewWindow(separate);
  if (!view) return nullptr;
  // The folder is looked up again after the view is created, because a pointer from Find dangles
  // once Forget has erased the entry.
  if (!separate && (info = Find(folder))) info->ownView = view;
  LoadMailIntoView(view, mailPath);
  return view;
}

}  // namespace internal

namespace {

constexpr int kMailListId = 200;

// The subject of a mail file, as the list shows it.
std::string SubjectOf(const std::string& path) {
  std::string text = ReadWholeFile(path);
  size_t at = text.find("Subject:");
  if (at == std::string::npos) return "(件名なし)";
  size_t end = text.find_first_of("\r\n", at);
  // For "Subject: Hello" at 0 the line ends at 14, so 14 - 0 - 8 = 6 characters are taken, "
  // Hello", and the single leading space is then dropped.
  std::string subject =
      text.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
  return subject.empty() || subject[0] != ' ' ? subject : subject.substr(1);
}

HWND MailList(HWND folder) { return GetDlgItem(folder, kMailListId); }

}  // namespace

void RefreshMailList(HWND folder) {
  HWND list = MailList(folder);
  if (!list) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The list box has no LBS_SORT style, so strings keep the order of FilesIn. OpenSelectedMail
  // relies on this to use a list position as an index into the same sorted names.
  for (const std::string& name : FilesIn("inbox"))
    SendMessageA(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(
                     (name + "    " + SubjectOf(FolderPath("inbox") + "\\" + name)).c_str()));
}

namespace internal {

void RefreshMailLists() {
  for (HWND folder : WindowsOfKind(WindowKind::Folder)) RefreshMailList(folder);
}

// A double click in the list opens the mail under it, as the client does.
void OpenSelectedMail(HWND folder) {
  HWND list = MailList(folder);
  LRESULT index = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  std::vector<std::string> names = FilesIn("inbox");
  // LB_ERR means no list or no selection. The upper bound matters because the directory is read
  // afresh and may hold fewer files than when the list was filled.
  if (index == LB_ERR || static_cast<size_t>(index) >= names.size()) return;
  OpenMailFromFolder(folder, FolderPath("inbox") + "\\" + names[index]);
}

}  // namespace internal

HWND CreateFolderWindow() {
  HWND folder =
      CreateTopLevel(kFolderClass, "AL-Mail32 - main", WindowKind::Folder, 10, 10, 640, 420);
  if (!folder) return nullptr;
  if (auto folderCreate = STANDIN_PLUGIN_ENTRY(APCFolderCreate)) folderCreate(folder);
  // The menu bar takes height from the client area, so it is set before the client rectangle is
  // measured for the list.
  BuildMenuBar(folder, {{101, "ファイル(&F)"}, {102, "表示(&V)"}, {103, "ツール(&T)"}},
               "APCFolderInitMenu");
  RECT client;
  GetClientRect(folder, &client);
  CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY,
                  0, 0, client.right, client.bottom, folder, reinterpret_cast<HMENU>(kMailListId),
                  GetModuleHandleA(nullptr), nullptr);
  RefreshMailList(folder);
  ShowWindow(folder, SW_SHOW);
  UpdateWindow(folder);
  return folder;
}

void SetCurrentMail(HWND folder, const std::string& mailPath) {
  if (HostWindow* info = Find(folder)) info->currentMail = mailPath;
}

HWND OpenMailFromFolder(HWND folder, const std::string& mailPath) {
  // The mail becomes current before the plug-in is asked, so a hook that queries the current entry
  // gets this one. It stays current even if the hook refuses.
  SetCurrentMail(folder, mailPath);
  if (auto preOpen = STANDIN_PLUGIN_ENTRY(APCFolderPreOpenView)) {
    // The hook takes a writable buffer, so it gets a copy; whatever it writes there is dropped and
    // mailPath itself is opened.
    std::string writable = mailPath;
    if (!preOpen(folder, &writable[0])) return nullptr;
  }
  return internal::OpenMailInView(folder, mailPath, false);
}

}  // namespace standin
