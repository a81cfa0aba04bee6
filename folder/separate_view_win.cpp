// Diverting every mail the folder window opens into a separate view window.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "folder/entry_name.h"
#include "folder/folder_menu_win.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "settings/settings_store.h"

namespace {

constexpr DWORD kSeparateViewMark = 0x40000000;

// Set while a mail sent to a separate window is on its way there: the next
// call is the host's own for that opening.
int preOpenPending;

std::string_view AccountOf(HWND folder) {
  LPCSTR account = HostApi.APAGetAccount(folder);
  return account ? account : "";
}

// The first call of a pair: asks for the mail in a separate window. The
// host's path is cut in place to make the entry name. A mail that has no
// entry name is left to the host.
int DivertToSeparateWindow(HWND folder, LPSTR mailPath) {
  char* entry = kovinard::DeriveEntryName(AccountOf(folder), mailPath);
  if (entry == nullptr) return 1;
  preOpenPending = 1;
  HostApi.APAFolderOpenMail(folder, entry, kovinard::kSeparateViewWindow);
  return 0;
}

// The second call: marks the mail and lets the host open it. The host's path
// stays as it is, so the entry name is made from a copy.
int MarkSeparateView(HWND folder, LPCSTR mailPath) {
  size_t size = std::strlen(mailPath) + 1;
  if (char* copy = static_cast<char*>(std::malloc(size))) {
    std::memcpy(copy, mailPath, size);
    if (char* entry = kovinard::DeriveEntryName(AccountOf(folder), copy))
      HostApi.APAMarkMail(entry, kSeparateViewMark, 0);
    std::free(copy);
  }
  preOpenPending = 0;
  return 1;
}

}  // namespace

extern "C" int WINAPI APCFolderPreOpenView(HWND folder, LPSTR mailPath) {
  // No path names no mail: the host opens whatever it meant, and a pair
  // under way stays under way.
  if (mailPath == nullptr || PluginSettings.another == 0) return 1;
  if (preOpenPending == 0) return DivertToSeparateWindow(folder, mailPath);
  return MarkSeparateView(folder, mailPath);
}
