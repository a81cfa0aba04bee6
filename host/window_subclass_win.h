// Subclassing of host windows: one place that swaps window procedures.
#pragma once

#include <windows.h>

namespace kovinard {

// Puts `procedure` in place of the window's procedure and returns the one it
// replaced. A window that already runs `procedure` is left alone and null is
// returned: saving our own procedure would make every message call itself.
WNDPROC InstallWindowProc(HWND window, WNDPROC procedure);

// Gives the window `previous` back, provided it still runs `procedure`: a
// procedure installed later by someone else stays in place. Returns 1 when the
// window got `previous` back.
int RestoreWindowProc(HWND window, WNDPROC procedure, WNDPROC previous);

}  // namespace kovinard
