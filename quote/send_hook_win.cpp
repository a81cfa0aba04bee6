#include "quote/send_hook_win.h"

#include <richedit.h>

#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "host/profile_files_win.h"
#include "host/window_subclass_win.h"
#include "quote/paste_win.h"
#include "quote/quote_marks_win.h"
#include "quote/recolour_win.h"
#include "settings/settings_store.h"

namespace {

constexpr DWORD kSendEditMenu = 302;
constexpr DWORD kRecolourDelayMilliseconds = 5;
constexpr char kRecolourCaption[] = "引用文の色を付け直す";

// Hides of a send window that no show has matched yet; kept across windows.
LONG sendHideCount;

// What a subclassed send window keeps: its editor once hooked, and whether
// that editor is still to be dealt with at the window's first show.
struct SendWindowKept {
  HWND editor;
  bool editorPending;
};
constexpr size_t kMaxSendWindows = 64;
kovinard::SubclassTable<SendWindowKept, kMaxSendWindows> sendWindows;
kovinard::SubclassTable<kovinard::NothingKept, kMaxSendWindows> sendEditors;

void HookEditorAtFirstShow(HWND window, SendWindowKept& kept) {
  if (!kept.editorPending) return;
  kept.editorPending = false;
  HWND editor = HostApi.APASendGetEditor(window);
  // An editor already hooked (as another send window's) keeps its one hook.
  if (sendEditors.Subclass(editor, SendEditorProc, {})) kept.editor = editor;
}

// Gives the window and its editor their own procedures back. One that runs
// a procedure put in after ours is still passed through, so it is kept.
void Unhook(HWND window) {
  auto* hook = sendWindows.Find(window);
  if (hook == nullptr) return;
  if (sendEditors.Release(hook->kept.editor, SendEditorProc)) hook->kept.editor = nullptr;
  hook->kept.editorPending = false;
  sendWindows.Release(window, SendWindowProc);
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
  return CallWindowProcA(sendEditors.PreviousOf(editor), editor, message, wParam, lParam);
}

// Plain text goes in with its colours at once. Anything else the control
// pastes: the pasted text replaces the selection and leaves the caret after
// it, so only the paragraphs from the selection's start to the caret can
// change colour.
void PasteAndRecolour(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PastePlainText(editor, wParam)) return;
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  PassToEditor(editor, message, wParam, lParam);
  DWORD pastedStart = 0;
  DWORD pastedEnd = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&pastedStart),
               reinterpret_cast<LPARAM>(&pastedEnd));
  if (pastedStart < start) start = pastedStart;
  kovinard::RecolourChange(editor, static_cast<int>(start), static_cast<int>(pastedEnd));
}

}  // namespace

LRESULT CALLBACK SendWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* hook = sendWindows.Find(window);
  if (!hook) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_SHOWWINDOW) {
    if (wParam == 0) {
      ++sendHideCount;
    } else {
      if (sendHideCount == 0)
        RecolourQuotes(window, kovinard::kSendWindowKind);
      else
        --sendHideCount;
      HookEditorAtFirstShow(window, hook->kept);
    }
  }
  return CallWindowProcA(hook->previous, window, message, wParam, lParam);
}

LRESULT CALLBACK SendEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      auto* hook = sendEditors.Find(editor);
      LRESULT result = 0;
      if (hook && kovinard::SetColouredText(editor, hook->previous,
                                            reinterpret_cast<const char*>(lParam), &result))
        return result;
      PrepareForHostText(editor);
      result = PassToEditor(editor, message, wParam, lParam);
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
      PasteAndRecolour(editor, message, wParam, lParam);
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
  // With every place taken the window is left as the host made it.
  sendWindows.Subclass(send, SendWindowProc, {nullptr, true});
}

extern "C" void WINAPI APCSendClose(HWND send) { Unhook(send); }

void kovinard::ReleaseSendHooks() {
  sendWindows.VisitFromLast(Unhook);
  // Editors whose windows are gone without a close.
  sendEditors.ReleaseAll(SendEditorProc);
}

extern "C" void WINAPI APCSendInitMenu(HWND, HMENU menu, DWORD menuNumber) {
  if (menuNumber != kSendEditMenu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  UINT command = HostApi.APARegistCallback(RecolourQuotes, kovinard::kSendWindowKind);
  AppendMenuA(menu, MF_STRING, command, kRecolourCaption);
}
