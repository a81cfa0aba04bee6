// The folder window: menus 101 to 103, its current mail, opening mails.
#include <richedit.h>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

using namespace internal;

namespace internal {

std::string CurrentEntryOf(HWND folder) {
  HostWindow* info = Find(folder);
  return info && !info->currentMail.empty() ? EntryNameForPath(info->currentMail) : std::string();
}

HWND OpenMailInView(HWND folder, const std::string& mailPath, bool separate) {
  HostWindow* info = Find(folder);
  HWND view = nullptr;
  if (!separate && info && info->ownView && Find(info->ownView)) view = info->ownView;
  if (!view) view = CreateViewWindow(separate);
  if (!view) return nullptr;
  if (!separate && (info = Find(folder))) info->ownView = view;
  LoadMailIntoView(view, mailPath);
  return view;
}

}  // namespace internal

HWND CreateFolderWindow() {
  HWND folder = CreateTopLevel(kFolderClass, "AL-Mail32 - main", WindowKind::Folder, 10, 10, 640,
                               420);
  if (!folder) return nullptr;
  if (auto folderCreate = Entry<void(WINAPI*)(HWND)>("APCFolderCreate")) folderCreate(folder);
  BuildMenuBar(folder, {{101, "ファイル(&F)"}, {102, "表示(&V)"}, {103, "ツール(&T)"}},
               "APCFolderInitMenu");
  ShowWindow(folder, SW_SHOW);
  UpdateWindow(folder);
  return folder;
}

void SetCurrentMail(HWND folder, const std::string& mailPath) {
  if (HostWindow* info = Find(folder)) info->currentMail = mailPath;
}

HWND OpenMailFromFolder(HWND folder, const std::string& mailPath) {
  SetCurrentMail(folder, mailPath);
  if (auto preOpen = Entry<DWORD(WINAPI*)(HWND, LPSTR)>("APCFolderPreOpenView")) {
    std::string writable = mailPath;
    if (!preOpen(folder, &writable[0])) return nullptr;
  }
  return internal::OpenMailInView(folder, mailPath, false);
}

}  // namespace standin
