#include "quote/send_hook_win.h"

#include <richedit.h>

#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "quote/quote_marks_win.h"
#include "quote/recolour_win.h"
#include "settings/settings_store.h"
#include "settings/settings_store_win.h"

namespace {

constexpr DWORD kSendEditMenu = 302;
constexpr DWORD kRecolourDelayMilliseconds = 5;
constexpr char kRecolourCaption[] = "引用文の色を付け直す";

WNDPROC savedSendWindowProc;
WNDPROC savedSendEditorProc;
int sendHookPending;
// Hides of a send window that no show has matched yet; kept across windows.
LONG sendHideCount;

WNDPROC Subclass(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(procedure)));
}

void HookEditorAtFirstShow(HWND send) {
  if (!sendHookPending) return;
  sendHookPending = 0;
  HWND editor = HostApi.APASendGetEditor(send);
  if (editor) savedSendEditorProc = Subclass(editor, SendEditorProc);
}

// The host's text is to start in TextColor with the auto-colour bit off.
void PrepareForHostText(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = static_cast<COLORREF>(PluginSettings.TextColor);
  SendMessageA(editor, EM_SETSEL, 0, 1);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

// The host editor's text colour may have changed with its default format.
void RereadTextColour() {
  char path[kovinard::kPathSize];
  if (!BuildMailboxIniPath(path)) return;
  PluginSettings.TextColor =
      static_cast<int32_t>(GetPrivateProfileIntA(kovinard::mailbox_ini::TextColor.section,
                                                 kovinard::mailbox_ini::TextColor.key,
                                                 kovinard::mailbox_ini::TextColor.fallback, path));
}

bool ControlIsDown() { return GetKeyState(VK_CONTROL) < 0; }

LRESULT PassToEditor(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(savedSendEditorProc, editor, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK SendWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) {
    if (wParam == 0) {
      ++sendHideCount;
    } else {
      if (sendHideCount == 0) RecolourQuotes(window, kSendWindowKind);
      else --sendHideCount;
      HookEditorAtFirstShow(window);
    }
  }
  return CallWindowProcA(savedSendWindowProc, window, message, wParam, lParam);
}

LRESULT CALLBACK SendEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      PrepareForHostText(editor);
      LRESULT result = PassToEditor(editor, message, wParam, lParam);
      RecolourQuotes(editor, kSendWindowKind);
      return result;
    }
    case WM_KEYDOWN:
      if (!ControlIsDown()) break;
      if (wParam == VK_RIGHT || wParam == VK_LEFT) {
        EditQuoteMarks(editor, wParam == VK_RIGHT);
        return 0;
      }
      if (wParam == VK_DOWN) {
        RecolourQuotes(editor, kSendWindowKind);
        return 0;
      }
      break;
    case EM_PASTESPECIAL:
      PassToEditor(editor, message, wParam, lParam);
      RecolourQuotes(editor, kSendWindowKind);
      return 0;
    case EM_SETCHARFORMAT:
      if (wParam != SCF_DEFAULT) break;
      RereadTextColour();
      RequestHostTimer(kRecolourDelayMilliseconds, RecolourTimerCallback,
                       reinterpret_cast<DWORD>(editor));
      break;
  }
  return PassToEditor(editor, message, wParam, lParam);
}

DWORD WINAPI RecolourTimerCallback(DWORD, DWORD data) {
  RecolourQuotes(reinterpret_cast<HWND>(data), kSendWindowKind);
  return 0;
}

extern "C" void WINAPI APCSendCreate(HWND send) {
  savedSendWindowProc = Subclass(send, SendWindowProc);
  sendHookPending = 1;
}

extern "C" void WINAPI APCSendClose(HWND send) {
  if (savedSendWindowProc) Subclass(send, savedSendWindowProc);
  if (!savedSendEditorProc) return;
  if (HWND editor = HostApi.APASendGetEditor(send)) Subclass(editor, savedSendEditorProc);
}

extern "C" void WINAPI APCSendInitMenu(HWND, HMENU menu, DWORD menuNumber) {
  if (menuNumber != kSendEditMenu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  UINT command = HostApi.APARegistCallback(RecolourQuotes, kSendWindowKind);
  AppendMenuA(menu, MF_STRING, command, kRecolourCaption);
}
