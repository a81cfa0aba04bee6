// The stand-in for the mail client: it exports the client's 34 service
// functions, owns folder, view and send windows like the client's, loads the
// plug-in and calls its entry points at the client's moments. Tests script it
// through this interface and read back every service call it received.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/entry_points.h"

namespace standin {

// Ends the title of each of the stand-in's windows, after " - ".
inline constexpr char kStandInTitle[] = "Kovinard's stand-in for AL-Mail32";

// ---- Recorded service calls -------------------------------------------------
struct HostCall {
  std::string function;                // e.g. "APAImportFile"
  std::vector<std::string> arguments;  // each argument as text (strings quoted as they are)
};
const std::vector<HostCall>& Calls();
std::vector<HostCall> CallsTo(std::string_view function);
void ClearCalls();
void RecordCall(std::string function, std::vector<std::string> arguments);

// ---- Scripted behaviour -----------------------------------------------------
struct HostConfig {
  std::string mailboxDir;          // ends in a backslash
  std::string accountDir;          // ends in a backslash; normally mailboxDir + "main\\"
  int importResult = -1;           // -1: really import; otherwise returned without moving
  bool viewEditorMissing = false;  // APAViewGetEditor answers null
  bool sendEditorMissing = false;  // APASendGetEditor answers null
  bool nestedPreOpenView = true;   // APAFolderOpenMail asks APCFolderPreOpenView first
  int viewEditorWidth = 600;       // client width of a view window's editor
  int sendEditorWidth = 600;       // client width of a send window's editor (narrow: wraps)
  bool viewRtfRawText = false;  // the view's RTF carries Shift_JIS bytes as they are, not as \'xx
  bool sendShownByPosition = false;  // a send window is shown by SetWindowPos, no WM_SHOWWINDOW
  // Called with a send window's editor as soon as it exists, before the
  // plug-in hears of the window: a test's subclass put in here lies below
  // the plug-in's and sees what reaches the control itself.
  std::function<void(HWND editor)> sendEditorCreated;
};
HostConfig& Config();

// Makes a fresh mailbox under `root` (which must exist): mailboxDir = root\,
// accountDir = root\main\, with the account's folders "inbox" and "trash".
void SetUpMailbox(const std::string& root);
// Removes a directory with everything in it.
void RemoveDirectoryTree(const std::string& directory);

// The folder of the running program (the client's own folder).
std::string ExeDirectory();

// ---- The plug-in ------------------------------------------------------------
// Loads the plug-in DLL as the client does; false when the load was refused.
bool LoadPlugin(const char* path = "Kovinard.dll");
// Runs APCCleanUp and unloads the DLL; the timers and window classes the
// plug-in left are left, as the client leaves them.
void UnloadPlugin();
// The same with the host's windows left open, as a client that unloads its
// plug-ins before it closes them.
void UnloadPluginLeavingWindowsOpen();
HMODULE PluginModule();
// Address of an exported entry point, or null when the DLL lacks it.
FARPROC PluginEntry(const char* name);
template <typename F>
F PluginFunction(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(PluginEntry(name)));
}
// The entry point `name` of the contract table, typed from its row, or null
// when the DLL lacks it: a call that drifts from the row does not compile.
#define STANDIN_PLUGIN_ENTRY(name) ::standin::PluginFunction<decltype(&::name)>(#name)
// Calls APCStartUp, as the client does after loading; its result, or -1 if absent.
int StartPlugin();

// ---- Folders and mails ------------------------------------------------------
std::string FolderPath(const std::string& folderName);  // accountDir + name
// Writes a mail file into a folder and returns its path.
std::string AddMail(const std::string& folderName, const std::string& fileName,
                    const std::string& content);
// The host's entry name of a mail file (from the account directory's own name,
// less the 4-byte extension), and back.
std::string EntryNameForPath(const std::string& path);
std::string PathForEntryName(const std::string& entry);
std::vector<std::string> FilesIn(const std::string& folderName);
std::vector<std::string> MarksOf(const std::string& entry);  // marks set by APAMarkMail

// The result the host gets from the plug-in's filter for a received mail, as
// the client's receive loop would call it.
int ReceiveMail(const std::string& mailPath);

// ---- Windows ----------------------------------------------------------------
// A folder window with menus 101, 102 and 103 in its menu bar; calls
// APCFolderCreate and APCFolderInitMenu for each menu.
HWND CreateFolderWindow();
void SetCurrentMail(HWND folder, const std::string& mailPath);
// The folder window's list shows the inbox's mails again (after a mail came in).
void RefreshMailList(HWND folder);
// The user opens a mail from the folder window (double click): asks
// APCFolderPreOpenView, then shows it in the folder's own view window.
HWND OpenMailFromFolder(HWND folder, const std::string& mailPath);

// A view window: APCViewCreate, then per mail APCViewLoadMail and the RTF
// stream-in of the mail.
HWND CreateViewWindow(bool separate);
void LoadMailIntoView(HWND view, const std::string& mailPath);
HWND ViewEditor(HWND view);
std::vector<HWND> ViewWindows();  // open ones, oldest first
void CloseViewWindow(HWND view);

// A send window (compose): APCSendCreate, the menus 301 to 303 with
// APCSendInitMenu, shown, the default format set and then the text.
HWND CreateSendWindow(const std::string& recipient, const std::string& body);
HWND SendEditor(HWND send);
std::string SendRecipient(HWND send);
std::vector<HWND> SendWindows();
void CloseSendWindow(HWND send);

// A top-level window of this thread with the given class (such as the
// plug-in's popup), or null: other tests run beside it in processes of their own.
HWND OwnWindowOfClass(const char* className);

// Menus: the item with `caption` anywhere in the window's menu bar; 0 if none.
UINT FindMenuCommand(HWND window, const std::string& caption);
// The client's own items of a menu (they come before the plug-in's).
std::vector<std::string> HostMenuItems(int menuNumber);
// All item captions of the menu bar's drop-down menu that has the given number.
std::vector<std::string> MenuItemTexts(HWND window, int menuNumber);
// Chooses a menu item the way the user does (WM_COMMAND to the window).
void ChooseMenuItem(HWND window, UINT command);

// ---- The keyboard -------------------------------------------------------------
// A key pressed as the message loop delivers it (WM_KEYDOWN, then WM_KEYUP)
// with Ctrl (and Shift) held, as the keyboard state says; the state before
// comes back after.
void PressWithControl(HWND window, WPARAM key, bool shift = false);
// The same with Shift held alone: it moves a selection's active end.
void PressWithShift(HWND window, WPARAM key);

// ---- The message loop ---------------------------------------------------------
void PumpMessages(DWORD milliseconds);
// Timers asked for with APASetTimer that have not fired yet.
size_t PendingHostTimers();
// Runs the loop until `done` answers true or the time is up; the last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds);

// Streams RTF into a rich-edit control as the client does: EM_STREAMIN whose
// callback delivers one chunk per call (the rest of it at the next call when
// offered fewer bytes).
void StreamRtfInto(HWND editor, const std::vector<std::string>& chunks);
// The RTF the client streams for a mail body, as the chunks it delivers.
std::vector<std::string> MailRtfChunks(std::string_view body);
// The body of a mail file: the text after the header's empty line.
std::string MailBody(std::string_view mailText);

// Saves the screen area of a window (as it shows over the others) as a
// 24-bit BMP file; false when there was nothing to save.
bool SaveWindowPicture(HWND window, const std::string& bmpPath);
bool SaveScreenPicture(const RECT& area, const std::string& bmpPath);

// Destroys every window the host made and forgets them; the test fixture's end.
void CloseAllWindows();

}  // namespace standin
