// The arrival popup: a hidden topmost window shaped like the popup picture,
// shown when a partner's mail arrives.
#pragma once

#include <windows.h>

// Null before start-up, when start-up found no picture, and once the window
// has been destroyed.
extern HWND popupWindow;

// Registers the class "child01" and creates the hidden, topmost, shaped window.
void CreatePopupWindow();
void ShowPopup();
// The host timer callback that hides the popup again; both values are ignored.
DWORD WINAPI HidePopupCallback(DWORD value, DWORD data);
LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives the window the picture's shape and size; 0 when no region could be built.
int ApplyBitmapShape(HWND window, HBITMAP picture);
// The region of the picture's opaque pixels; null when no device context,
// memory or region could be had.
HRGN BuildBitmapRegion(HBITMAP picture);
// Copies the whole picture to the device context; 0 when no memory device
// context could be had.
int PaintBitmap(HDC target, HBITMAP picture);
