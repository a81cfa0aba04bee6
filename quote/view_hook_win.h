// The view window's editor subclass: J and K page the view, and every RTF
// stream-in passes through the quote colouring of quote/rtf_rewrite.h.
#pragma once

#include <windows.h>

LRESULT CALLBACK ViewEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The control's stream callback: reads from the host's callback and hands the
// control the rewritten stream. The cookie is the stream-in's own record.
DWORD CALLBACK RewriteRtfChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* count);

namespace kovinard {

// Gives every view editor that still runs ViewEditorProc its own procedure
// back, so that none calls into the library once it is unloaded.
void ReleaseViewHooks();

}  // namespace kovinard
