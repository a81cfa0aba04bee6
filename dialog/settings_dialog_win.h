// The settings dialog: partners, options, quote colours and the rule lists.
#pragma once

#include <windows.h>

#include <cstdint>

// The colour chooser's custom colours, kept until the library is unloaded.
extern COLORREF customColours[16];

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace kovinard {

// Runs the modal settings dialog over `owner`; what OK writes is in force
// when it returns.
INT_PTR ShowSettingsDialog(HWND owner);

}  // namespace kovinard

// Lets the user pick a colour, starting from `colour`; 1 and the new colour
// in `colour` when one was picked, 0 when nothing changed.
int ChooseQuoteColour(HWND owner, int32_t& colour);
