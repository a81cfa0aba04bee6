/*
 * Swaps window procedures only after comparing the one the window runs now.
 */
#include "host/window_subclass_win.h"

namespace kovinard {

namespace {

WNDPROC CurrentWindowProc(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
}

}  // namespace

WNDPROC InstallWindowProc(HWND window, WNDPROC procedure) {
  if (window == nullptr || CurrentWindowProc(window) == procedure) return nullptr;
  // A failed swap gives null too, so null means there is nothing to restore.
  return reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(procedure)));
}

int RestoreWindowProc(HWND window, WNDPROC procedure, WNDPROC previous) {
  if (window == nullptr || previous == nullptr) return 0;
  // Writing `previous` over a later procedure would cut that one out of the chain.
  if (CurrentWindowProc(window) != procedure) return 0;
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(previous));
  return 1;
}

}  // namespace kovinard
