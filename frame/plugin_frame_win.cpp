#include <windows.h>

#include <commctrl.h>

#include "text/bounded_text.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "frame/plugin_texts.h"
#include "dialog/settings_dialog_win.h"
#include "folder/folder_menu_win.h"
#include "quote/send_hook_win.h"
#include "quote/view_hook_win.h"
#include "receipt/popup_window_win.h"
#include "settings/settings_store.h"
#include "settings/settings_store_win.h"

namespace {

HBITMAP LoadPictureFile(const char* path) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// Whether the user was told that the mailbox path is too long; once is enough.
bool mailboxPathTold;

void TellMailboxPathTooLong() {
  if (mailboxPathTold) return;
  mailboxPathTold = true;
  char text[kovinard::kDialogTextSize];
  wsprintfA(text, kovinard::kMailboxPathTooLongFormat, kovinard::kPluginName);
  MessageBoxA(nullptr, text, kovinard::kLoadErrorCaption, MB_OK | MB_ICONERROR);
}

HBITMAP FindPopupPicture() {
  if (HBITMAP picture = LoadPictureFile(kovinard::kPicturePathPlugins)) return picture;
  if (HBITMAP picture = LoadPictureFile(kovinard::kPicturePathCurrent)) return picture;
  char path[kovinard::kPathSize];
  LPCSTR mailbox = HostApi.APAGetMailbox();
  // A mailbox path too long for the buffer is not tried rather than cut, and
  // the plug-in does not go off without a word.
  if (!kovinard::JoinPath(path, sizeof path, mailbox ? mailbox : "",
                          kovinard::kPicturePathPlugins)) {
    TellMailboxPathTooLong();
    return nullptr;
  }
  return LoadPictureFile(path);
}

void InitListViewControls() {
  InitCommonControls();
  INITCOMMONCONTROLSEX classes = {};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&classes);
}

}  // namespace

extern "C" LPCSTR WINAPI APCGetPlugName() { return kovinard::kPluginName; }

extern "C" int WINAPI APCVersionInfo(HWND owner) {
  return MessageBoxA(owner, kovinard::kAboutText, kovinard::kAboutCaption, MB_OK);
}

// The popup is made before the settings are read: a start-up that fails
// leaves them as a start-up without a picture does.
extern "C" int WINAPI APCStartUp(DWORD) {
  popupBitmap = FindPopupPicture();
  if (popupBitmap == nullptr) return 0;
  if (!CreatePopupWindow()) {
    kovinard::ReleasePopup();
    return 0;
  }
  LoadSettings();
  InitListViewControls();
  return 1;
}

// A partner chosen in the dialog is the one the folder window's menu offers.
extern "C" INT_PTR WINAPI APCSetup(HWND owner) {
  int32_t partner = PluginSettings.IsQelvo;
  INT_PTR result = kovinard::ShowSettingsDialog(owner);
  if (PluginSettings.IsQelvo != partner)
    kovinard::RecaptionPartnerItem(owner, kovinard::ChosenPartnerIndex());
  return result;
}

extern "C" void WINAPI APCCleanUp() {
  kovinard::ReleaseSendHooks();
  kovinard::ReleaseViewHooks();
  kovinard::CancelHostTimers();
  kovinard::ReleasePopup();
}
