/*
 * Loads the account's rules when a folder window is created and adds two items to its menus. The
 * partner item's caption is set when menu 101 is built, but its recipient is looked up at each
 * click. After a change of partner, RecaptionPartnerItem must therefore run to keep the two in
 * agreement; it finds the item by the identifier stored at that build.
 */
#include "folder/folder_menu_win.h"

#include "text/bounded_text.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/profile_files_win.h"
#include "receipt/rule_loader.h"
#include "receipt/rule_store.h"
#include "settings/settings_store.h"

UINT partnerCommandId;

namespace {

constexpr DWORD kPartnerMenu = 101;
constexpr DWORD kViewMenu = 102;
constexpr char kSeparateWindowCaption[] = "別ウィンドウで表示(&/)";

}  // namespace

DWORD WINAPI PartnerMailCommand(HWND window, DWORD) {
  return HostApi.APAFolderMailTo(window,
                                 PartnerIdentity[kovinard::ChosenPartnerIndex()].recipientText);
}

DWORD WINAPI OpenSeparateCommand(HWND window, DWORD) {
  LPCSTR entry = HostApi.APAFolderGetCurrentEntry(window);
  return HostApi.APAFolderOpenMail(window, entry, kovinard::kSeparateViewWindow);
}

void kovinard::RecaptionPartnerItem(HWND owner, int partner) {
  // The menu bar's handle is enough: a change by command identifier searches the submenus too.
  HMENU menu = GetMenu(owner);
  // Identifier 0 would be the separators' one: no partner item was built yet.
  if (partnerCommandId != 0)
    ModifyMenuA(menu, partnerCommandId, MF_BYCOMMAND | MF_STRING, partnerCommandId,
                PartnerIdentity[partner].menuCaption);
  DrawMenuBar(owner);
}

extern "C" void WINAPI APCFolderCreate(HWND folder) {
  char path[kovinard::kPathSize];
  LPCSTR account = HostApi.APAGetAccount(folder);
  // An account path too long for the buffer names no readable file; the
  // rules of some other account must not stay in force for this one.
  if (!kovinard::JoinPath(path, sizeof path, account ? account : "", kovinard::kAccountIniName)) {
    RuleTable.count = 0;
    return;
  }
  kovinard::LoadRuleTable(kovinard::ProfileFileReader(path), RuleTable);
}

// Runs once per menu; numbers other than 101 and 102 get no item.
extern "C" void WINAPI APCFolderInitMenu(HWND, HMENU menu, DWORD menuNumber) {
  if (menuNumber == kPartnerMenu) {
    partnerCommandId = HostApi.APARegistCallback(PartnerMailCommand, 0);
    AppendMenuA(menu, MF_STRING, partnerCommandId,
                PartnerIdentity[kovinard::ChosenPartnerIndex()].menuCaption);
  } else if (menuNumber == kViewMenu) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // A local is enough here, as this item's caption is constant and nothing looks the item up
    // later.
    UINT command = HostApi.APARegistCallback(OpenSeparateCommand, 0);
    AppendMenuA(menu, MF_STRING, command, kSeparateWindowCaption);
  }
}
