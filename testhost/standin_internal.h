// What the stand-in's own files share beyond the public interface.
#pragma once

#include <windows.h>

#include <string>

#include "host/host_api.h"

namespace standin::internal {

using MenuCallback = kovinard::HostMenuCallback;
using TimerCallback = kovinard::HostTimerCallback;

// Command identifiers handed out by APARegistCallback.
UINT RegisterMenuCallback(MenuCallback callback, DWORD data);
// Runs the callback registered for `command`; false when there is none.
bool DispatchMenuCallback(HWND window, UINT command);
// Drops every registration; the plug-in that made them is being unloaded.
void ForgetMenuCallbacks();
// One-shot timers. Like the client, the stand-in keeps them when a plug-in is
// unloaded: cancelling them is the plug-in's clean-up.
// Starts one; its number (the value the callback gets), 0 when none.
DWORD StartHostTimer(DWORD milliseconds, TimerCallback callback, DWORD data);
// Cancels a timer not yet fired; 0 when no such timer is pending.
DWORD KillHostTimer(DWORD timer);

enum class WindowKind { None, Folder, View, Send };
WindowKind KindOf(HWND window);
HWND EditorOf(HWND window);  // the rich-edit control of a view or send window

std::string CurrentEntryOf(HWND folder);
HWND OpenMailInView(HWND folder, const std::string& mailPath, bool separate);
void OpenSelectedMail(HWND folder);  // the mail under the cursor of the folder's list
void RefreshMailLists();             // every folder window's list

std::string Text(const char* text);       // a possibly null text, quoted for the log
std::string Number(unsigned long value);  // a number for the log

}  // namespace standin::internal

namespace standin::internal {
DWORD ImportMailFile(const char* mailFile, const char* folderPath);
const char* FolderDisplayName(const char* folderPath);
void MarkMail(const char* entry, DWORD mark);
}  // namespace standin::internal

#include <map>
#include <vector>

#include "testhost/standin_host.h"

namespace standin::internal {

struct HostWindow {
  WindowKind kind = WindowKind::None;
  HWND editor = nullptr;
  std::map<int, HMENU> menus;  // menu number -> drop-down menu
  std::vector<UINT> commands;  // registered while its menus were built; forgotten with it
  std::string currentMail;     // folder windows: the mail under the cursor
  HWND ownView = nullptr;      // folder windows: the view that is not separate
  std::string recipient;       // send windows
};

extern std::map<HWND, HostWindow> windows;  // every window the host made
extern std::vector<HWND> creationOrder;

HostWindow* Find(HWND window);
void Forget(HWND window);
std::vector<HWND> WindowsOfKind(WindowKind kind);
void FitEditor(HWND window);
HWND CreateTopLevel(const char* windowClass, const char* title, WindowKind kind, int x, int y,
                    int width, int height);
HWND CreateRichEdit(HWND parent, DWORD style, int width);
// Builds the menu bar from (number, caption) pairs, letting the plug-in add
// its items to each drop-down menu through the entry point `initMenuEntry`.
void BuildMenuBar(HWND window, std::initializer_list<std::pair<int, const char*>> menus,
                  const char* initMenuEntry);
std::string ReadWholeFile(const std::string& path);

extern const char kFolderClass[];
extern const char kViewClass[];
extern const char kSendClass[];

}  // namespace standin::internal
