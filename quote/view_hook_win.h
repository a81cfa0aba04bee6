// The view window's editor subclass: J and K page the view, and every RTF
// stream-in passes through the quote colouring of quote/rtf_rewrite.h.
#pragma once

#include <windows.h>

#include <richedit.h>

// Set when the host creates a view window; cleared at the next mail loaded,
// once that view's editor has been dealt with.
extern int viewHookPending;
// The procedure the view editors had before the subclass; null until the first.
extern WNDPROC savedViewEditorProc;
// The host's stream of the latest EM_STREAMIN, and the one the control gets.
extern EDITSTREAM hostEditStream;
extern EDITSTREAM substituteEditStream;

LRESULT CALLBACK ViewEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The control's stream callback: fetches a chunk from the host's callback and
// rewrites it in the control's buffer. Always 0.
DWORD CALLBACK RewriteRtfChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* count);
