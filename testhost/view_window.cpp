// The view window: a read-only rich-edit control filled by an RTF stream-in.
#include <richedit.h>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

using namespace internal;

namespace {

// A cursor over chunks it only borrows: `chunk` is the next one to deliver and `offset` the bytes
// of it already handed out.
struct StreamSource {
  const std::vector<std::string>* chunks;
  size_t chunk = 0;
  size_t offset = 0;
};

// The client's stream callback: one chunk per call, or as much of it as the
// offered buffer holds, so that a long line comes in pieces cut at any byte.
DWORD CALLBACK DeliverRtfChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  StreamSource& source = *reinterpret_cast<StreamSource*>(cookie);
  *written = 0;
  // Zero bytes written with a zero result tells the control that the stream has ended. An empty
  // chunk would do the same too early; MailRtfChunks makes none, since even a blank line yields
  // "\par".
  if (source.chunk >= source.chunks->size() || size <= 0) return 0;
  const std::string& chunk = (*source.chunks)[source.chunk];
  size_t count = chunk.size() - source.offset;
  // With a 4-byte buffer, a 10-byte chunk goes out as 4, 4 and 2 bytes over three calls.
  if (count > static_cast<size_t>(size)) count = size;
  memcpy(buffer, chunk.data() + source.offset, count);
  *written = static_cast<LONG>(count);
  source.offset += count;
  if (source.offset >= chunk.size()) {
    ++source.chunk;
    source.offset = 0;
  }
  return 0;
}

}  // namespace

HWND CreateViewWindow(bool separate) {
  HWND view = CreateTopLevel(kViewClass, separate ? "メール表示 (別ウィンドウ)" : "メール表示",
                             WindowKind::View, 60, 60, Config().viewEditorWidth + 40, 480);
  if (!view) return nullptr;
  windows[view].editor =
      CreateRichEdit(view, ES_READONLY | ES_AUTOVSCROLL, Config().viewEditorWidth);
  FitEditor(view);
  if (auto viewCreate = STANDIN_PLUGIN_ENTRY(APCViewCreate)) viewCreate(0);
  ShowWindow(view, SW_SHOW);
  return view;
}

void LoadMailIntoView(HWND view, const std::string& mailPath) {
  HostWindow* info = Find(view);
  if (!info) return;
  if (auto loadMail = STANDIN_PLUGIN_ENTRY(APCViewLoadMail)) loadMail(view, 0, 0);
  StreamRtfInto(info->editor, MailRtfChunks(MailBody(ReadWholeFile(mailPath))));
}

void StreamRtfInto(HWND editor, const std::vector<std::string>& chunks) {
  // Both structures can live on the stack, because SendMessageA returns only after the control has
  // finished calling back.
  StreamSource source;
  source.chunks = &chunks;
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = DeliverRtfChunk;
  // Without SFF_SELECTION the stream replaces the editor's whole content, so loading another mail
  // leaves nothing of the last.
  SendMessageA(editor, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

HWND ViewEditor(HWND view) { return internal::EditorOf(view); }

std::vector<HWND> ViewWindows() { return WindowsOfKind(WindowKind::View); }

void CloseViewWindow(HWND view) {
  if (!Find(view)) return;
  // The plug-in is told while the window handle is still valid.
  if (auto viewClose = STANDIN_PLUGIN_ENTRY(APCViewClose)) viewClose(view);
  // No folder window may keep the handle of a destroyed view as its own.
  for (auto& [window, info] : windows)
    if (info.ownView == view) info.ownView = nullptr;
  DestroyWindow(view);
  Forget(view);
}

}  // namespace standin
