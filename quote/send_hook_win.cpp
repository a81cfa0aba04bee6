#include "quote/send_hook_win.h"

#include <richedit.h>

#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "host/profile_files_win.h"
#include "host/window_subclass_win.h"
#include "quote/quote_marks_win.h"
#include "quote/recolour_win.h"
#include "settings/settings_store.h"

namespace {

constexpr DWORD kSendEditMenu = 302;
constexpr DWORD kRecolourDelayMilliseconds = 5;
constexpr char kRecolourCaption[] = "引用文の色を付け直す";

// Hides of a send window that no show has matched yet; kept across windows.
LONG sendHideCount;

// One subclassed send window: the procedures it and its editor ran before,
// and whether its editor is still to be dealt with at its first show.
struct SendHook {
  HWND window;
  WNDPROC windowProc;
  HWND editor;
  WNDPROC editorProc;
  bool editorPending;
};
constexpr int kMaxSendWindows = 64;
SendHook sendHooks[kMaxSendWindows];

SendHook* HookOfWindow(HWND window) {
  for (SendHook& hook : sendHooks)
    if (hook.window == window && window != nullptr) return &hook;
  return nullptr;
}

SendHook* HookOfEditor(HWND editor) {
  for (SendHook& hook : sendHooks)
    if (hook.editor == editor && editor != nullptr) return &hook;
  return nullptr;
}

void HookEditorAtFirstShow(SendHook& hook) {
  if (!hook.editorPending) return;
  hook.editorPending = false;
  HWND editor = HostApi.APASendGetEditor(hook.window);
  // An editor already hooked (as another send window's) keeps its one hook.
  if (!editor || HookOfEditor(editor)) return;
  if (WNDPROC previous = kovinard::InstallWindowProc(editor, SendEditorProc)) {
    hook.editor = editor;
    hook.editorProc = previous;
  }
}

// Gives the window and its editor their own procedures back. One that runs
// a procedure put in after ours is still passed through, so it is kept.
void Unhook(SendHook& hook) {
  if (kovinard::RestoreWindowProc(hook.editor, SendEditorProc, hook.editorProc)) {
    hook.editor = nullptr;
    hook.editorProc = nullptr;
  }
  if (kovinard::RestoreWindowProc(hook.window, SendWindowProc, hook.windowProc)) {
    hook.window = nullptr;
    hook.windowProc = nullptr;
  }
  hook.editorPending = false;
}

// A place for a new send window, after forgetting windows that are gone.
SendHook* FreeHook() {
  SendHook* free = nullptr;
  for (SendHook& hook : sendHooks) {
    if (hook.editor && !IsWindow(hook.editor)) hook.editor = nullptr;
    if (hook.window && !IsWindow(hook.window)) hook.window = nullptr;
    if (!free && !hook.window && !hook.editor) free = &hook;
  }
  return free;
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
  if (!kovinard::BuildMailboxIniPath(path)) return;
  kovinard::ReadSetting(kovinard::ProfileFileReader(path), kovinard::mailbox_ini::TextColor);
}

bool ControlIsDown() { return GetKeyState(VK_CONTROL) < 0; }

LRESULT PassToEditor(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  SendHook* hook = HookOfEditor(editor);
  if (!hook) return DefWindowProcA(editor, message, wParam, lParam);
  return CallWindowProcA(hook->editorProc, editor, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK SendWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SendHook* hook = HookOfWindow(window);
  if (!hook) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_SHOWWINDOW) {
    if (wParam == 0) {
      ++sendHideCount;
    } else {
      if (sendHideCount == 0) RecolourQuotes(window, kovinard::kSendWindowKind);
      else --sendHideCount;
      HookEditorAtFirstShow(*hook);
    }
  }
  return CallWindowProcA(hook->windowProc, window, message, wParam, lParam);
}

LRESULT CALLBACK SendEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      PrepareForHostText(editor);
      LRESULT result = PassToEditor(editor, message, wParam, lParam);
      RecolourQuotes(editor, kovinard::kSendWindowKind);
      return result;
    }
    case WM_KEYDOWN:
      if (!ControlIsDown()) break;
      if (wParam == VK_RIGHT || wParam == VK_LEFT) {
        EditQuoteMarks(editor, wParam == VK_RIGHT);
        return 0;
      }
      if (wParam == VK_DOWN) {
        RecolourQuotes(editor, kovinard::kSendWindowKind);
        return 0;
      }
      break;
    case EM_PASTESPECIAL:
      PassToEditor(editor, message, wParam, lParam);
      RecolourQuotes(editor, kovinard::kSendWindowKind);
      return 0;
    case EM_SETCHARFORMAT: {
      if (wParam != SCF_DEFAULT) break;
      RereadTextColour();
      if (kovinard::RequestHostTimer(kRecolourDelayMilliseconds, RecolourTimerCallback,
                                     reinterpret_cast<DWORD>(editor)))
        break;
      // With no timer to be had the re-colouring is not lost: it follows
      // the new default format at once.
      LRESULT result = PassToEditor(editor, message, wParam, lParam);
      RecolourQuotes(editor, kovinard::kSendWindowKind);
      return result;
    }
  }
  return PassToEditor(editor, message, wParam, lParam);
}

DWORD WINAPI RecolourTimerCallback(DWORD, DWORD data) {
  RecolourQuotes(reinterpret_cast<HWND>(data), kovinard::kSendWindowKind);
  return 0;
}

extern "C" void WINAPI APCSendCreate(HWND send) {
  SendHook* free = FreeHook();
  // With every place taken the window is left as the host made it.
  if (HookOfWindow(send) || !free) return;
  if (WNDPROC previous = kovinard::InstallWindowProc(send, SendWindowProc))
    *free = SendHook{send, previous, nullptr, nullptr, true};
}

extern "C" void WINAPI APCSendClose(HWND send) {
  if (SendHook* hook = HookOfWindow(send)) Unhook(*hook);
}

void kovinard::ReleaseSendHooks() {
  for (SendHook& hook : sendHooks) Unhook(hook);
}

extern "C" void WINAPI APCSendInitMenu(HWND, HMENU menu, DWORD menuNumber) {
  if (menuNumber != kSendEditMenu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  UINT command = HostApi.APARegistCallback(RecolourQuotes, kovinard::kSendWindowKind);
  AppendMenuA(menu, MF_STRING, command, kRecolourCaption);
}
