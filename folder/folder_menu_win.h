// The folder window's menu items and separate-window viewing.
#pragma once

#include <windows.h>

// Command identifier of the partner mail item from the latest build of menu
// 101; 0 until that menu has been built once.
extern UINT partnerCommandId;

namespace kovinard {

// The last argument of APAFolderOpenMail that asks for a separate view window.
constexpr DWORD kSeparateViewWindow = 1;

// Gives the partner item of the owner's menu the caption of `partner`.
void RecaptionPartnerItem(HWND owner, int partner);

}  // namespace kovinard

// Menu command callbacks, called by the host with the folder window and the
// data value 0 given at registration.
DWORD WINAPI PartnerMailCommand(HWND window, DWORD data);
DWORD WINAPI OpenSeparateCommand(HWND window, DWORD data);
