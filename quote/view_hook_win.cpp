#include "quote/view_hook_win.h"

#include "host/entry_points.h"
#include "host/host_api.h"
#include "quote/rtf_rewrite.h"

int viewHookPending;
WNDPROC savedViewEditorProc;
EDITSTREAM hostEditStream;
EDITSTREAM substituteEditStream;

namespace {

constexpr char kNoEditorText[] = "エディットコントロールの取得に失敗";
constexpr char kNoEditorCaption[] = "Kovinard.dll";
constexpr DWORD_PTR kUnusedCookie = 0xFFFFFFFF;

bool IsPagingLetter(WPARAM character) {
  return character == 'j' || character == 'J' || character == 'k' || character == 'K';
}

// The control reads through the substitute stream; the host's record is only
// read, and the host is told 0 whatever the control answers.
LRESULT StreamInThroughRewrite(HWND editor, WPARAM format, LPARAM lParam) {
  const EDITSTREAM& host = *reinterpret_cast<const EDITSTREAM*>(lParam);
  hostEditStream.dwCookie = host.dwCookie;
  hostEditStream.dwError = host.dwError;
  hostEditStream.pfnCallback = host.pfnCallback;
  substituteEditStream.dwCookie = kUnusedCookie;
  substituteEditStream.dwError = 0;
  substituteEditStream.pfnCallback = RewriteRtfChunk;
  prefixCapturePending = 1;
  CallWindowProcA(savedViewEditorProc, editor, EM_STREAMIN, format,
                  reinterpret_cast<LPARAM>(&substituteEditStream));
  return 0;
}

void SubclassViewEditor(HWND editor) {
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongA(editor, GWL_WNDPROC));
  // An editor that is already ours keeps the procedure saved for it: saving
  // our own would make every message call itself.
  if (current == ViewEditorProc) return;
  savedViewEditorProc = current;
  SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(ViewEditorProc));
}

}  // namespace

DWORD CALLBACK RewriteRtfChunk(DWORD_PTR, LPBYTE buffer, LONG size, LONG* count) {
  // The host fills less than the whole buffer, so that the rewritten chunk
  // always fits; it simply streams more chunks.
  LONG hostRoom = HostChunkRoom(size);
  *count = 0;
  hostEditStream.pfnCallback(hostEditStream.dwCookie, buffer, hostRoom, count);
  *count = RewriteChunkInBuffer(reinterpret_cast<char*>(buffer), size, hostRoom, *count);
  return 0;
}

LRESULT CALLBACK ViewEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == 'J') wParam = VK_NEXT;
      else if (wParam == 'K') wParam = VK_PRIOR;
      break;
    case WM_CHAR:
      if (IsPagingLetter(wParam)) return 0;
      break;
    case EM_STREAMIN:
      return StreamInThroughRewrite(window, wParam, lParam);
  }
  return CallWindowProcA(savedViewEditorProc, window, message, wParam, lParam);
}

extern "C" void WINAPI APCViewCreate(DWORD) { viewHookPending = 1; }

extern "C" void WINAPI APCViewLoadMail(HWND view, DWORD, DWORD) {
  HWND editor = HostApi.APAViewGetEditor(view);
  if (!viewHookPending) return;
  // Cleared first: a view whose editor the host does not give is not tried again.
  viewHookPending = 0;
  if (editor == nullptr) {
    MessageBoxA(view, kNoEditorText, kNoEditorCaption, MB_OK);
    return;
  }
  SubclassViewEditor(editor);
}

extern "C" void WINAPI APCViewClose(HWND view) {
  HWND editor = HostApi.APAViewGetEditor(view);
  if (savedViewEditorProc == nullptr || editor == nullptr) return;
  SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(savedViewEditorProc));
}
