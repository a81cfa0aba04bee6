// What the stand-in's windows share: the registry of host windows, their
// classes and menus, the command and timer dispatch, and the message loop.
#include <richedit.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <type_traits>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

namespace internal {

// One entry for each top-level host window. Being a std::map, it keeps pointers returned by Find
// valid while other windows come and go, until Forget erases that very entry.
std::map<HWND, HostWindow> windows;
// The same handles in order of creation, which the map, sorted by handle, cannot give.
// CreateTopLevel adds to both containers and Forget removes from both; they must stay in step.
std::vector<HWND> creationOrder;
const char kFolderClass[] = "StandinFolderWindow";
const char kViewClass[] = "StandinViewWindow";
const char kSendClass[] = "StandinSendWindow";

}  // namespace internal

using namespace internal;

namespace {

struct Registered {
  internal::MenuCallback callback;
  DWORD data;
};
// The plug-in's menu callbacks by command id. An entry goes when its window is forgotten or when
// ForgetMenuCallbacks clears them all.
std::map<UINT, Registered> menuCallbacks;
// Starts far above the client's own ids, which end at 4030 for menu 303. It only counts up, so an
// id is not reused even after its callback is gone.
UINT nextCommand = 40001;

struct PendingTimer {
  internal::TimerCallback callback;
  DWORD data;
};
// Timers that have neither fired nor been killed, by the id that SetTimer returned.
std::map<UINT_PTR, PendingTimer> timers;

constexpr int kEditorId = 100;

// The client's own items of each menu, before the plug-in's.
struct HostMenu {
  int number;
  std::initializer_list<const char*> items;
};
// An item's position in its list is part of its command id, so inserting or reordering items also
// means changing the case labels in RunHostCommand.
const HostMenu kHostMenus[] = {
    {101, {"新規作成(&N)", "受信(&R)"}},
    {102, {"メールを開く(&O)"}},
    {103, {"プラグインの設定(&P)...", "プラグイン情報(&A)..."}},
    {301, {"送信(&S)"}},
    {302, {"元に戻す(&U)", "貼り付け(&P)"}},
    {303, {"署名の挿入(&G)"}},
};

// Gives each menu ten consecutive ids: the second item of menu 103 is 1000 + 1030 + 1 = 2031. An
// eleventh item would collide with the next menu, as 101 with index 10 gives 2020, the first id of
// 102.
UINT HostCommandId(int menuNumber, int index) { return 1000 + menuNumber * 10 + index; }

// What the client does for its own items; false for a command that is not one.
bool RunHostCommand(HWND window, UINT command) {
  HostWindow* info = Find(window);
  if (!info || command < 1000) return false;
  switch (command) {
    // The labels repeat the arithmetic of HostCommandId because a case label must be a constant
    // expression and that function is not constexpr.
    case 1000 + 101 * 10:
      CreateSendWindow("", "");
      return true;
    case 1000 + 102 * 10:
      if (!info->currentMail.empty()) OpenMailFromFolder(window, info->currentMail);
      return true;
    case 1000 + 103 * 10:
      if (auto setup = STANDIN_PLUGIN_ENTRY(APCSetup)) setup(window);
      return true;
    case 1000 + 103 * 10 + 1:
      if (auto about = STANDIN_PLUGIN_ENTRY(APCVersionInfo)) about(window);
      return true;
    case 1000 + 302 * 10:
      SendMessageA(info->editor, EM_UNDO, 0, 0);
      return true;
    case 1000 + 302 * 10 + 1:
      // The client pastes plain text with EM_PASTESPECIAL.
      SendMessageA(info->editor, EM_PASTESPECIAL, CF_TEXT, 0);
      return true;
  }
  // Ids from 1000 to 4039 without a case above, such as 2011 for receiving, count as handled
  // although nothing happens. Higher ids are reported as not the client's.
  return command < HostCommandId(304, 0);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // lParam is 0 for a menu choice and holds the control's handle for a notification, so a
      // child's control id is not mistaken for a command. The plug-in's callbacks are tried before
      // the client's own items.
      if (lParam == 0 && internal::DispatchMenuCallback(window, LOWORD(wParam))) return 0;
      if (lParam == 0 && RunHostCommand(window, LOWORD(wParam))) return 0;
      if (HIWORD(wParam) == LBN_DBLCLK) OpenSelectedMail(window);
      break;
    case WM_SIZE:
      FitEditor(window);
      return 0;
    case WM_CLOSE:
      // Views and send windows have closing routines of their own; other kinds are destroyed here.
      // A window that is not in the registry falls through to the default handling.
      if (HostWindow* info = Find(window)) {
        if (info->kind == WindowKind::View)
          CloseViewWindow(window);
        else if (info->kind == WindowKind::Send)
          CloseSendWindow(window);
        else {
          // The entry is removed after the window is destroyed, so messages sent during
          // destruction still find it.
          DestroyWindow(window);
          Forget(window);
        }
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterHostClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Loading the library registers the rich edit class that CreateRichEdit uses; without it,
  // creating an editor would fail. It is never released, so the class stays available.
  LoadLibraryA("riched20.dll");
  for (const char* name : {kFolderClass, kViewClass, kSendClass}) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
  }
}

void CALLBACK FireHostTimer(HWND, UINT, UINT_PTR id, DWORD) {
  // SetTimer would go on firing at each interval; killing the timer first makes it a single shot.
  KillTimer(nullptr, id);
  auto found = timers.find(id);
  // A timer message may already have been queued when KillHostTimer removed the entry; it is
  // ignored here.
  if (found == timers.end()) return;
  // The entry is copied and erased before the callback runs. The callback can then start or kill
  // timers freely, and PendingHostTimers no longer counts this one.
  PendingTimer timer = found->second;
  timers.erase(found);
  timer.callback(static_cast<DWORD>(id), timer.data);
}

}  // namespace

std::vector<std::string> HostMenuItems(int menuNumber) {
  for (const HostMenu& menu : kHostMenus)
    if (menu.number == menuNumber)
      return std::vector<std::string>(menu.items.begin(), menu.items.end());
  return {};
}

namespace internal {

// The result points into the registry: null for an unknown window, otherwise valid until Forget is
// called for it.
HostWindow* Find(HWND window) {
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : &found->second;
}

void Forget(HWND window) {
  // The window's callbacks go first, because the list of their ids is in the entry that is erased
  // next. Commands still sent with those ids are then no longer dispatched to the plug-in.
  if (HostWindow* info = Find(window))
    for (UINT command : info->commands) menuCallbacks.erase(command);
  windows.erase(window);
  for (auto it = creationOrder.begin(); it != creationOrder.end(); ++it)
    if (*it == window) {
      creationOrder.erase(it);
      break;
    }
}

// Returns a copy in creation order, so callers may close windows while they loop over it.
std::vector<HWND> WindowsOfKind(WindowKind kind) {
  std::vector<HWND> found;
  for (HWND window : creationOrder)
    if (windows[window].kind == kind) found.push_back(window);
  return found;
}

void FitEditor(HWND window) {
  HostWindow* info = Find(window);
  if (!info || !info->editor) return;
  RECT client;
  GetClientRect(window, &client);
  // A send window keeps a strip of 24 pixels free above its editor: with a client height of 300
  // the editor starts at 24 and is 276 high.
  int top = info->kind == WindowKind::Send ? 24 : 0;
  MoveWindow(info->editor, 0, top, client.right, client.bottom - top, TRUE);
}

HWND CreateTopLevel(const char* windowClass, const char* title, WindowKind kind, int x, int y,
                    int width, int height) {
  RegisterHostClasses();
  // Every title says whose window it is, so that no picture of it passes for
  // the real client.
  const std::string fullTitle = std::string(title) + " - " + kStandInTitle;
  HWND window = CreateWindowExA(0, windowClass, fullTitle.c_str(), WS_OVERLAPPEDWINDOW, x, y, width,
                                height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return nullptr;
  // The entry is made only once creation has succeeded, so messages that arrive during
  // CreateWindowExA find no entry, and a failure leaves the registry unchanged.
  windows[window].kind = kind;
  creationOrder.push_back(window);
  return window;
}

// The size given here is provisional, as FitEditor lays the editor out later. The editor is not
// entered in the registry here: FitEditor and EditorOf see it only once the window's entry holds
// it.
HWND CreateRichEdit(HWND parent, DWORD style, int width) {
  HWND editor = CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | style, 0, 0,
                                width, 300, parent, reinterpret_cast<HMENU>(kEditorId),
                                GetModuleHandleA(nullptr), nullptr);
  // A mail client raises the text limit: the default of 32,767 characters
  // would also cap what an RTF stream-in can deliver.
  SendMessageA(editor, EM_EXLIMITTEXT, 0, 16 * 1024 * 1024);
  return editor;
}

void BuildMenuBar(HWND window, std::initializer_list<std::pair<int, const char*>> menus,
                  const char* initMenuEntry) {
  // The folder's and the send window's menu entry points share one shape.
  static_assert(std::is_same_v<decltype(&::APCFolderInitMenu), decltype(&::APCSendInitMenu)>);
  // Looked up by name, as folder and send windows have different entry points. A null result
  // leaves the menus with the client's items only.
  auto initMenu = PluginFunction<decltype(&::APCFolderInitMenu)>(initMenuEntry);
  HMENU bar = CreateMenu();
  for (const auto& [number, caption] : menus) {
    HMENU dropDown = CreatePopupMenu();
    std::vector<std::string> items = HostMenuItems(number);
    for (size_t i = 0; i < items.size(); ++i)
      AppendMenuA(dropDown, MF_STRING, HostCommandId(number, static_cast<int>(i)),
                  items[i].c_str());
    windows[window].menus[number] = dropDown;
    // Ids are handed out in sequence, so those issued during the hook are exactly the range from
    // here to the new nextCommand. If two callbacks take 40001 and 40002, nextCommand becomes
    // 40003 and both ids are noted for Forget to drop.
    const UINT firstNew = nextCommand;
    if (initMenu) initMenu(window, dropDown, number);
    for (UINT command = firstNew; command < nextCommand; ++command)
      windows[window].commands.push_back(command);
    // The drop-down now belongs to the bar, and the bar to the window after SetMenu, so the system
    // destroys them with the window.
    AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(dropDown), caption);
  }
  SetMenu(window, bar);
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps CR LF pairs as they are in the file. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

UINT RegisterMenuCallback(MenuCallback callback, DWORD data) {
  UINT command = nextCommand++;
  menuCallbacks[command] = {callback, data};
  return command;
}

// Returns false for an id without a callback, so that HostWindowProc can try the client's own
// items.
bool DispatchMenuCallback(HWND window, UINT command) {
  auto found = menuCallbacks.find(command);
  if (found == menuCallbacks.end()) return false;
  // Recorded before the callback runs, so the command stands ahead of the service calls that the
  // callback makes.
  RecordCall("(menu command)", {Number(command)});
  found->second.callback(window, found->second.data);
  return true;
}

// Menu items that carry these ids stay in their menus, but choosing one no longer reaches a
// callback.
void ForgetMenuCallbacks() { menuCallbacks.clear(); }

DWORD StartHostTimer(DWORD milliseconds, TimerCallback callback, DWORD data) {
  // Without a window the system picks a new id and delivers the timer through the thread's message
  // loop. On failure the id is 0 and nothing is stored.
  UINT_PTR id = SetTimer(nullptr, 0, milliseconds, FireHostTimer);
  if (id) timers[id] = {callback, data};
  return static_cast<DWORD>(id);
}

DWORD KillHostTimer(DWORD timer) {
  auto found = timers.find(timer);
  // Only ids in the table are killed, so a plug-in cannot stop a timer that was not started
  // through StartHostTimer.
  if (found == timers.end()) return 0;
  KillTimer(nullptr, found->first);
  timers.erase(found);
  return 1;
}

WindowKind KindOf(HWND window) {
  HostWindow* info = Find(window);
  return info ? info->kind : WindowKind::None;
}

HWND EditorOf(HWND window) {
  HostWindow* info = Find(window);
  return info ? info->editor : nullptr;
}

}  // namespace internal

namespace {

struct ClassSearch {
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<ClassSearch*>(lParam);
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  // The comparison is case-sensitive. Returning TRUE continues the enumeration and FALSE ends it,
  // so the first match is the one kept.
  if (lstrcmpA(name, search.className) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

// Looks only at top-level windows of the calling thread; child windows and those of other threads
// are not found. Null when there is no match.
HWND OwnWindowOfClass(const char* className) {
  ClassSearch search = {className, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns 0 when no item matches. The caption must equal the menu text exactly, including the & of
// its access key.
UINT FindMenuCommand(HWND window, const std::string& caption) {
  HostWindow* info = Find(window);
  if (!info) return 0;
  for (const auto& [number, menu] : info->menus) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      if (caption == text) return GetMenuItemID(menu, i);
    }
  }
  return 0;
}

std::vector<std::string> MenuItemTexts(HWND window, int menuNumber) {
  std::vector<std::string> texts;
  HostWindow* info = Find(window);
  // The count check comes first because indexing with an unknown number would add an empty menu to
  // the entry.
  if (!info || !info->menus.count(menuNumber)) return texts;
  HMENU menu = info->menus[menuNumber];
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, i, TRUE, &item);
    // A separator has no text, so it is listed as "-" and the positions in the result still match
    // those in the menu.
    if (item.fType & MFT_SEPARATOR) {
      texts.push_back("-");
      continue;
    }
    char text[256] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

void ChooseMenuItem(HWND window, UINT command) {
  // Zero in lParam and in the high word make this look like a real menu choice. SendMessageA
  // returns only after the command has been handled, so its effects can be checked at once.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

namespace {

void PressHolding(HWND window, WPARAM key, std::initializer_list<int> held) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved[256];
  memcpy(saved, keys, sizeof saved);
  // The high bit marks a key as down in the thread's keyboard state, which a handler reads with
  // GetKeyState. Other keys keep their state.
  for (int virtualKey : held) keys[virtualKey] = 0x80;
  SetKeyboardState(keys);
  // The messages go straight to the window procedure, past TranslateMessage, so no WM_CHAR follows
  // from them.
  SendMessageA(window, WM_KEYDOWN, key, 1);
  SendMessageA(window, WM_KEYUP, key, 0xC0000001);
  // Restored so that later key presses do not appear to be made with the modifiers still held.
  SetKeyboardState(saved);
}

}  // namespace

void PressWithControl(HWND window, WPARAM key, bool shift) {
  if (shift)
    PressHolding(window, key, {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT});
  else
    PressHolding(window, key, {VK_CONTROL, VK_LCONTROL});
}

void PressWithShift(HWND window, WPARAM key) { PressHolding(window, key, {VK_SHIFT, VK_LSHIFT}); }

size_t PendingHostTimers() { return timers.size(); }

void PumpMessages(DWORD milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    // The queue is emptied before the condition is tested, so even a timeout of 0 handles waiting
    // messages once.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMilliseconds) return done();
    // Sleeps until a message arrives or the remaining time is over, instead of spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMilliseconds - elapsed, QS_ALLINPUT);
  }
}

void CloseAllWindows() {
  for (HWND view : ViewWindows()) CloseViewWindow(view);
  for (HWND send : SendWindows()) CloseSendWindow(send);
  // Loops over a copy because Forget erases from creationOrder. Views and send windows were closed
  // before this by their own routines, so mainly folder windows are left.
  for (HWND window : std::vector<HWND>(creationOrder)) {
    DestroyWindow(window);
    Forget(window);
  }
}

}  // namespace standin
