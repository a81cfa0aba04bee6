// The arrival popup: a hidden topmost window shaped like the popup picture,
// shown when a partner's mail arrives.
#pragma once

#include <windows.h>

// The popup's picture, which it is drawn and shaped from: loaded at start-up,
// null when none was found and after clean-up.
extern HBITMAP popupBitmap;
// Null before start-up, when start-up found no picture, and once the window
// has been destroyed.
extern HWND popupWindow;

// Registers the class "child01" as this library's own and creates the hidden,
// topmost, shaped window from popupBitmap. Returns 1 when the window exists;
// 0 when it could not be created, and then the class is not left registered.
int CreatePopupWindow();

namespace kovinard {

// Destroys the window, unregisters its class and deletes the picture, so that
// nothing of the popup points into the library once it is unloaded.
void ReleasePopup();

}  // namespace kovinard

void ShowPopup();
// The host timer callback that hides the popup again; both values are ignored.
DWORD WINAPI HidePopupCallback(DWORD value, DWORD data);
LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives the window the picture's shape and size; 0 when no region could be built.
int ApplyBitmapShape(HWND window, HBITMAP picture);
// The region of the picture's opaque pixels; the picture's whole rectangle
// when it has more runs than a shape is built from; null when no device
// context, memory or region could be had.
HRGN BuildBitmapRegion(HBITMAP picture);
// Copies the whole picture to the device context; 0 when no memory device
// context could be had.
int PaintBitmap(HDC target, HBITMAP picture);
