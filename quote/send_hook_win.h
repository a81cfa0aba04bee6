// The send window's hook: the window and its editor subclassed, the
// re-colour menu command, and the keys that edit quote marks.
#pragma once

#include <windows.h>

LRESULT CALLBACK SendWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SendEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
// The host's timer callback that re-colours the editor given as data.
DWORD WINAPI RecolourTimerCallback(DWORD value, DWORD data);

namespace kovinard {

// Gives every send window and send editor still subclassed its own procedure
// back, for clean-up before the library is unloaded.
void ReleaseSendHooks();

}  // namespace kovinard
