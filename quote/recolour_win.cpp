#include "quote/recolour_win.h"

#include <richedit.h>

#include <cstring>

#include "host/host_api.h"
#include "settings/settings_store.h"

static_assert(sizeof(CHARFORMATA) == 60, "the record the control expects");

using kovinard::kLineBufferSize;

void ReadDisplayLine(HWND editor, int line, char (&buffer)[kLineBufferSize]) {
  std::memset(buffer, 0, sizeof buffer);
  WORD limit = kLineBufferSize;
  std::memcpy(buffer, &limit, sizeof limit);
  LRESULT copied = SendMessageA(editor, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer));
  // The control need not end the text with a zero byte, and a line shorter
  // than two bytes would leave part of the limit behind as text.
  if (copied >= 0 && copied < static_cast<LRESULT>(kLineBufferSize)) buffer[copied] = '\0';
}

namespace {

struct RunWalkTarget {
  HWND editor;
  CHARFORMATA* format;
};

void ReadLine(void* target, int line, char (&buffer)[kLineBufferSize]) {
  ReadDisplayLine(static_cast<RunWalkTarget*>(target)->editor, line, buffer);
}

int LineIndex(void* target, int line) {
  return static_cast<int>(
      SendMessageA(static_cast<RunWalkTarget*>(target)->editor, EM_LINEINDEX, line, 0));
}

void ColourRange(void* target, int start, int end, int32_t colour) {
  auto* walk = static_cast<RunWalkTarget*>(target);
  SendMessageA(walk->editor, EM_SETSEL, start, end);
  walk->format->crTextColor = static_cast<COLORREF>(colour);
  SendMessageA(walk->editor, EM_SETCHARFORMAT, SCF_SELECTION,
               reinterpret_cast<LPARAM>(walk->format));
}

HWND ControlOf(HWND window, DWORD kind) {
  HWND editor = kind == kSendWindowKind ? HostApi.APASendGetEditor(window)
                                        : HostApi.APAViewGetEditor(window);
  return editor ? editor : window;
}

}  // namespace

DWORD WINAPI RecolourQuotes(HWND window, DWORD kind) {
  HWND editor = ControlOf(window, kind);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  WPARAM modified = SendMessageA(editor, EM_GETMODIFY, 0, 0) ? 1 : 0;
  SendMessageA(editor, EM_HIDESELECTION, 1, 0);
  if (kind == kSendWindowKind)
    SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
  SendMessageA(editor, EM_SETSEL, 0, 1);
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // Only the colour changes. CFM_COLOR also carries the auto-colour bit, and a
  // run given the system's colour would not show its own: the bit is cleared
  // even where the first character has it (the control may have given the
  // host's text its default format rather than the first character's).
  format.crTextColor = static_cast<COLORREF>(PluginSettings.TextColor);
  format.dwMask = CFM_COLOR;
  format.dwEffects &= ~CFE_AUTOCOLOR;
  format.cbSize = sizeof format;
  int lineCount = static_cast<int>(SendMessageA(editor, EM_GETLINECOUNT, 0, 0));
  if (lineCount >= 0) {
    RunWalkTarget target = {editor, &format};
    kovinard::QuoteRunControl control = {&target, ReadLine, LineIndex, ColourRange};
    kovinard::ColourQuoteRuns(control, lineCount);
  }
  SendMessageA(editor, EM_SETSEL, selectionStart, selectionEnd);
  SendMessageA(editor, EM_HIDESELECTION, 0, 0);
  SendMessageA(editor, EM_SETMODIFY, modified, 0);
  return 0;
}
