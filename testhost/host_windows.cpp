// The stand-in's windows: folder, view and send windows with the client's menu
// numbers and rich-edit controls, the command and timer dispatch, and the
// message loop.
#include <richedit.h>

#include <fstream>
#include <map>
#include <sstream>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

using internal::WindowKind;

namespace {

struct HostWindow {
  WindowKind kind = WindowKind::None;
  HWND editor = nullptr;
  std::map<int, HMENU> menus;  // menu number -> drop-down menu
  std::string currentMail;     // folder windows: the mail under the cursor
  HWND ownView = nullptr;      // folder windows: the view that is not separate
  std::string recipient;       // send windows
};

std::map<HWND, HostWindow> windows;
std::vector<HWND> creationOrder;

struct Registered {
  internal::MenuCallback callback;
  DWORD data;
};
std::map<UINT, Registered> menuCallbacks;
UINT nextCommand = 40001;

struct PendingTimer {
  internal::TimerCallback callback;
  DWORD data;
};
std::map<UINT_PTR, PendingTimer> timers;

const char kFolderClass[] = "StandinFolderWindow";
const char kViewClass[] = "StandinViewWindow";
const char kSendClass[] = "StandinSendWindow";
constexpr int kEditorId = 100;

template <typename F>
F Entry(const char* name) {
  return PluginFunction<F>(name);
}

HostWindow* Find(HWND window) {
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : &found->second;
}

void Forget(HWND window) {
  windows.erase(window);
  for (auto it = creationOrder.begin(); it != creationOrder.end(); ++it)
    if (*it == window) {
      creationOrder.erase(it);
      break;
    }
}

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
  int top = info->kind == WindowKind::Send ? 24 : 0;
  MoveWindow(info->editor, 0, top, client.right, client.bottom - top, TRUE);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && internal::DispatchMenuCallback(window, LOWORD(wParam))) return 0;
      break;
    case WM_SIZE:
      FitEditor(window);
      return 0;
    case WM_CLOSE:
      if (HostWindow* info = Find(window)) {
        if (info->kind == WindowKind::View) CloseViewWindow(window);
        else if (info->kind == WindowKind::Send) CloseSendWindow(window);
        else {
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

HWND CreateTopLevel(const char* windowClass, const char* title, WindowKind kind, int x, int y,
                    int width, int height) {
  RegisterHostClasses();
  HWND window = CreateWindowExA(0, windowClass, title, WS_OVERLAPPEDWINDOW, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return nullptr;
  windows[window].kind = kind;
  creationOrder.push_back(window);
  return window;
}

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

// The client's editor colour for unquoted text, from its own Mailbox.ini.
COLORREF HostTextColour() {
  std::string path = Config().mailboxDir + "Mailbox.ini";
  return GetPrivateProfileIntA("Editor", "TextColor", 0, path.c_str());
}

void SetDefaultFormat(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.crTextColor = HostTextColour();
  format.yHeight = 200;  // 10 points
  format.bCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(format.szFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// Builds the menu bar from (number, caption) pairs, letting the plug-in add
// its items to each drop-down menu through `initMenu`.
void BuildMenuBar(HWND window, std::initializer_list<std::pair<int, const char*>> menus,
                  const char* initMenuEntry) {
  auto initMenu = Entry<void(WINAPI*)(HWND, HMENU, DWORD)>(initMenuEntry);
  HMENU bar = CreateMenu();
  for (const auto& [number, caption] : menus) {
    HMENU dropDown = CreatePopupMenu();
    AppendMenuA(dropDown, MF_STRING, 1000 + number, "(ホストの項目)");
    windows[window].menus[number] = dropDown;
    if (initMenu) initMenu(window, dropDown, number);
    AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(dropDown), caption);
  }
  SetMenu(window, bar);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct StreamSource {
  std::vector<std::string> chunks;
  size_t chunk = 0;
  size_t offset = 0;
};

// The client's stream callback: one chunk (or what is left of it) per call.
DWORD CALLBACK DeliverRtfChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  StreamSource& source = *reinterpret_cast<StreamSource*>(cookie);
  *written = 0;
  if (source.chunk >= source.chunks.size() || size <= 0) return 0;
  const std::string& chunk = source.chunks[source.chunk];
  size_t count = chunk.size() - source.offset;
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

void CALLBACK FireHostTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto found = timers.find(id);
  if (found == timers.end()) return;
  PendingTimer timer = found->second;
  timers.erase(found);
  timer.callback(static_cast<DWORD>(id), timer.data);
}

}  // namespace

namespace internal {

UINT RegisterMenuCallback(MenuCallback callback, DWORD data) {
  UINT command = nextCommand++;
  menuCallbacks[command] = {callback, data};
  return command;
}

bool DispatchMenuCallback(HWND window, UINT command) {
  auto found = menuCallbacks.find(command);
  if (found == menuCallbacks.end()) return false;
  RecordCall("(menu command)", {Number(command)});
  found->second.callback(window, found->second.data);
  return true;
}

void ForgetMenuCallbacks() { menuCallbacks.clear(); }

void StartHostTimer(DWORD milliseconds, TimerCallback callback, DWORD data) {
  UINT_PTR id = SetTimer(nullptr, 0, milliseconds, FireHostTimer);
  if (id) timers[id] = {callback, data};
}

WindowKind KindOf(HWND window) {
  HostWindow* info = Find(window);
  return info ? info->kind : WindowKind::None;
}

HWND EditorOf(HWND window) {
  HostWindow* info = Find(window);
  return info ? info->editor : nullptr;
}

std::string CurrentEntryOf(HWND folder) {
  HostWindow* info = Find(folder);
  return info && !info->currentMail.empty() ? EntryNameForPath(info->currentMail) : std::string();
}

HWND OpenMailInView(HWND folder, const std::string& mailPath, bool separate) {
  HostWindow* info = Find(folder);
  HWND view = nullptr;
  if (!separate && info && info->ownView && Find(info->ownView)) view = info->ownView;
  if (!view) view = CreateViewWindow(separate);
  if (!view) return nullptr;
  if (!separate && (info = Find(folder))) info->ownView = view;
  LoadMailIntoView(view, mailPath);
  return view;
}

}  // namespace internal

HWND CreateFolderWindow() {
  HWND folder = CreateTopLevel(kFolderClass, "AL-Mail32 - main", WindowKind::Folder, 10, 10, 640,
                               420);
  if (!folder) return nullptr;
  if (auto folderCreate = Entry<void(WINAPI*)(HWND)>("APCFolderCreate")) folderCreate(folder);
  BuildMenuBar(folder, {{101, "ファイル(&F)"}, {102, "表示(&V)"}, {103, "ツール(&T)"}},
               "APCFolderInitMenu");
  ShowWindow(folder, SW_SHOW);
  UpdateWindow(folder);
  return folder;
}

void SetCurrentMail(HWND folder, const std::string& mailPath) {
  if (HostWindow* info = Find(folder)) info->currentMail = mailPath;
}

HWND OpenMailFromFolder(HWND folder, const std::string& mailPath) {
  SetCurrentMail(folder, mailPath);
  if (auto preOpen = Entry<DWORD(WINAPI*)(HWND, LPSTR)>("APCFolderPreOpenView")) {
    std::string writable = mailPath;
    if (!preOpen(folder, &writable[0])) return nullptr;
  }
  return internal::OpenMailInView(folder, mailPath, false);
}

HWND CreateViewWindow(bool separate) {
  HWND view = CreateTopLevel(kViewClass, separate ? "メール表示 (別ウィンドウ)" : "メール表示",
                             WindowKind::View, 60, 60, Config().viewEditorWidth + 40, 480);
  if (!view) return nullptr;
  windows[view].editor = CreateRichEdit(view, ES_READONLY | ES_AUTOVSCROLL, Config().viewEditorWidth);
  FitEditor(view);
  if (auto viewCreate = Entry<void(WINAPI*)(DWORD)>("APCViewCreate")) viewCreate(0);
  ShowWindow(view, SW_SHOW);
  return view;
}

void LoadMailIntoView(HWND view, const std::string& mailPath) {
  HostWindow* info = Find(view);
  if (!info) return;
  if (auto loadMail = Entry<void(WINAPI*)(HWND, DWORD, DWORD)>("APCViewLoadMail")) loadMail(view, 0, 0);
  StreamSource source;
  source.chunks = MailRtfChunks(MailBody(ReadWholeFile(mailPath)));
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = DeliverRtfChunk;
  SendMessageA(info->editor, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

HWND ViewEditor(HWND view) { return internal::EditorOf(view); }

std::vector<HWND> ViewWindows() { return WindowsOfKind(WindowKind::View); }

void CloseViewWindow(HWND view) {
  if (!Find(view)) return;
  if (auto viewClose = Entry<void(WINAPI*)(HWND)>("APCViewClose")) viewClose(view);
  for (auto& [window, info] : windows)
    if (info.ownView == view) info.ownView = nullptr;
  DestroyWindow(view);
  Forget(view);
}

HWND CreateSendWindow(const std::string& recipient, const std::string& body) {
  HWND send = CreateTopLevel(kSendClass, "メール作成", WindowKind::Send, 120, 80,
                             Config().sendEditorWidth + 40, 420);
  if (!send) return nullptr;
  windows[send].recipient = recipient;
  CreateWindowExA(0, "STATIC", ("宛先: " + recipient).c_str(), WS_CHILD | WS_VISIBLE, 4, 4, 560, 18,
                  send, nullptr, GetModuleHandleA(nullptr), nullptr);
  windows[send].editor = CreateRichEdit(send, ES_AUTOVSCROLL | ES_WANTRETURN, Config().sendEditorWidth);
  FitEditor(send);
  if (auto sendCreate = Entry<void(WINAPI*)(HWND)>("APCSendCreate")) sendCreate(send);
  BuildMenuBar(send, {{301, "ファイル(&F)"}, {302, "編集(&E)"}, {303, "ツール(&T)"}},
               "APCSendInitMenu");
  ShowWindow(send, SW_SHOW);
  HWND editor = windows[send].editor;
  SetDefaultFormat(editor);
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body.c_str()));
  SetFocus(editor);
  return send;
}

HWND SendEditor(HWND send) { return internal::EditorOf(send); }

std::string SendRecipient(HWND send) {
  HostWindow* info = Find(send);
  return info ? info->recipient : std::string();
}

std::vector<HWND> SendWindows() { return WindowsOfKind(WindowKind::Send); }

void CloseSendWindow(HWND send) {
  if (!Find(send)) return;
  if (auto sendClose = Entry<void(WINAPI*)(HWND)>("APCSendClose")) sendClose(send);
  DestroyWindow(send);
  Forget(send);
}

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
  if (!info || !info->menus.count(menuNumber)) return texts;
  HMENU menu = info->menus[menuNumber];
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, i, TRUE, &item);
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
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void PumpMessages(DWORD milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMilliseconds) return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMilliseconds - elapsed, QS_ALLINPUT);
  }
}

void CloseAllWindows() {
  for (HWND view : ViewWindows()) CloseViewWindow(view);
  for (HWND send : SendWindows()) CloseSendWindow(send);
  for (HWND window : std::vector<HWND>(creationOrder)) {
    DestroyWindow(window);
    Forget(window);
  }
  for (auto& [id, timer] : timers) KillTimer(nullptr, id);
  timers.clear();
}

}  // namespace standin
