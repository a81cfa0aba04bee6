#include "quote/view_hook_win.h"

#include <richedit.h>

#include <cstdlib>

#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/window_subclass_win.h"
#include "quote/rtf_rewrite.h"

namespace {

constexpr char kNoEditorText[] = "エディットコントロールの取得に失敗";
constexpr char kNoEditorCaption[] = "Kovinard.dll";

// Set when the host creates a view window; cleared at the next mail loaded,
// once that view's editor has been dealt with.
int viewHookPending;

// Each subclassed editor with the procedure it had before. A view opened
// while the table is full stays uncoloured.
constexpr size_t kMaxHookedEditors = 128;
kovinard::SubclassTable<kovinard::NothingKept, kMaxHookedEditors> hookedEditors;

WNDPROC OwnProcedureOf(HWND editor) { return hookedEditors.PreviousOf(editor); }

// One stream-in: the host's record as it came, and the rewriting's state.
struct ViewStream {
  EDITSTREAM host;
  kovinard::RtfRewriteStream rewrite;
};

long ReadFromHost(void* source, char* buffer, long room) {
  const EDITSTREAM& host = static_cast<ViewStream*>(source)->host;
  LONG count = 0;
  host.pfnCallback(host.dwCookie, reinterpret_cast<LPBYTE>(buffer), room, &count);
  return count < room ? count : room;
}

bool IsPagingLetter(WPARAM character) {
  return character == 'j' || character == 'J' || character == 'k' || character == 'K';
}

// An RTF stream-in reads through a record of its own, so that a stream-in
// started from inside the host's callback leaves this one intact. The host's
// record is only read, and the host is told 0 whatever the control answers.
// Plain text passes on untouched.
LRESULT StreamInThroughRewrite(HWND editor, WPARAM format, LPARAM lParam) {
  const WNDPROC own = OwnProcedureOf(editor);
  const EDITSTREAM* host = reinterpret_cast<const EDITSTREAM*>(lParam);
  if (!(format & SF_RTF) || host == nullptr || host->pfnCallback == nullptr)
    return CallWindowProcA(own, editor, EM_STREAMIN, format, lParam);
  ViewStream* stream = static_cast<ViewStream*>(malloc(sizeof(ViewStream)));
  if (stream == nullptr) return CallWindowProcA(own, editor, EM_STREAMIN, format, lParam);
  stream->host = *host;
  kovinard::BeginRtfRewrite(stream->rewrite);
  EDITSTREAM substitute = {};
  substitute.dwCookie = reinterpret_cast<DWORD_PTR>(stream);
  substitute.pfnCallback = RewriteRtfChunk;
  CallWindowProcA(own, editor, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&substitute));
  free(stream);
  return 0;
}

}  // namespace

DWORD CALLBACK RewriteRtfChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* count) {
  ViewStream* stream = reinterpret_cast<ViewStream*>(cookie);
  *count = kovinard::NextRewrittenPiece(stream->rewrite, reinterpret_cast<char*>(buffer), size,
                                        ReadFromHost, stream);
  return 0;
}

LRESULT CALLBACK ViewEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == 'J')
        wParam = VK_NEXT;
      else if (wParam == 'K')
        wParam = VK_PRIOR;
      break;
    case WM_CHAR:
      if (IsPagingLetter(wParam)) return 0;
      break;
    case EM_STREAMIN:
      return StreamInThroughRewrite(window, wParam, lParam);
    case WM_NCDESTROY: {
      // The window's last message: its entry goes with it.
      LRESULT result = CallWindowProcA(OwnProcedureOf(window), window, message, wParam, lParam);
      hookedEditors.Forget(window);
      return result;
    }
  }
  return CallWindowProcA(OwnProcedureOf(window), window, message, wParam, lParam);
}

void kovinard::ReleaseViewHooks() {
  hookedEditors.ReleaseAll(ViewEditorProc);
  viewHookPending = 0;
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
  hookedEditors.Subclass(editor, ViewEditorProc, {});
}

extern "C" void WINAPI APCViewClose(HWND view) {
  hookedEditors.Release(HostApi.APAViewGetEditor(view), ViewEditorProc);
}
