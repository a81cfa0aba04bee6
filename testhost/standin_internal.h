// What the stand-in's own files share beyond the public interface.
#pragma once

#include <windows.h>

#include <string>

namespace standin::internal {

typedef DWORD(WINAPI* MenuCallback)(HWND window, DWORD data);
typedef DWORD(WINAPI* TimerCallback)(DWORD value, DWORD data);

// Command identifiers handed out by APARegistCallback.
UINT RegisterMenuCallback(MenuCallback callback, DWORD data);
// Runs the callback registered for `command`; false when there is none.
bool DispatchMenuCallback(HWND window, UINT command);
// Drops every registration; the plug-in that made them is being unloaded.
void ForgetMenuCallbacks();

void StartHostTimer(DWORD milliseconds, TimerCallback callback, DWORD data);

enum class WindowKind { None, Folder, View, Send };
WindowKind KindOf(HWND window);
HWND EditorOf(HWND window);  // the rich-edit control of a view or send window

std::string CurrentEntryOf(HWND folder);
HWND OpenMailInView(HWND folder, const std::string& mailPath, bool separate);

std::string Text(const char* text);     // a possibly null text, quoted for the log
std::string Number(unsigned long value);  // a number for the log

}  // namespace standin::internal

namespace standin::internal {
DWORD ImportMailFile(const char* mailFile, const char* folderPath);
const char* FolderDisplayName(const char* folderPath);
void MarkMail(const char* entry, DWORD mark);
}  // namespace standin::internal
