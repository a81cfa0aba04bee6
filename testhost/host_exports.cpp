// The client's 34 service functions, exported under their decorated names
// (the build writes Almail.def from the contract table). Every call is
// recorded with its arguments.
#include <string>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

using standin::RecordCall;
using standin::internal::Number;
using standin::internal::Text;

namespace {

// Strings handed to the plug-in stay valid until the next call of the same function.
const char* Keep(std::string& storage, std::string value) {
  // The callers pass a static of their own function, so a call of one export leaves the string
  // returned by another intact.
  storage = std::move(value);
  return storage.c_str();
}

std::string Handle(const void* handle) { return Number(reinterpret_cast<unsigned long>(handle)); }

}  // namespace

using kovinard::HostMenuCallback;
using kovinard::HostTimerCallback;

// Each export is declared from its row of the contract table first, so that a
// definition that drifts from the row does not compile.
#define STANDIN_DECLARE_EXPORT(name, bytes, result, params) result WINAPI name params;
extern "C" {
KOVINARD_HOST_FUNCTIONS(STANDIN_DECLARE_EXPORT)
}
#undef STANDIN_DECLARE_EXPORT

extern "C" {

// The returned command id is what the plug-in gives its menu item. Ids handed out while
// BuildMenuBar runs the plug-in's menu hook are tied to that window and are dropped with it.
UINT WINAPI APARegistCallback(standin::internal::MenuCallback callback, DWORD data) {
  UINT command = standin::internal::RegisterMenuCallback(callback, data);
  RecordCall("APARegistCallback", {Handle(reinterpret_cast<void*>(callback)), Number(data)});
  return command;
}

// The timer fires once, from the message loop, so the callback runs only while messages are
// dispatched. The result is the id for APAKillTimer, or 0 when no timer could be set.
DWORD WINAPI APASetTimer(DWORD milliseconds, standin::internal::TimerCallback callback,
                         DWORD data) {
  RecordCall("APASetTimer",
             {Number(milliseconds), Handle(reinterpret_cast<void*>(callback)), Number(data)});
  return standin::internal::StartHostTimer(milliseconds, callback, data);
}

// Returns 1 for a timer that is still pending and 0 for an unknown id, which includes one that has
// already fired.
DWORD WINAPI APAKillTimer(DWORD timer) {
  RecordCall("APAKillTimer", {Number(timer)});
  return standin::internal::KillHostTimer(timer);
}

// The client always reports itself idle.
DWORD WINAPI APAIsBusy() {
  RecordCall("APAIsBusy", {});
  return 0;
}

DWORD WINAPI APAExecALMail(LPCSTR command) {
  RecordCall("APAExecALMail", {Text(command)});
  return 0;  // no commands are carried out by the stand-in
}

// After SetUpMailbox the directory ends in a backslash, so a name can be appended directly.
LPCSTR WINAPI APAGetMailbox() {
  RecordCall("APAGetMailbox", {});
  static std::string mailbox;
  return Keep(mailbox, standin::Config().mailboxDir);
}

// The window is only recorded: the same account directory is returned whichever window is asked
// about.
LPCSTR WINAPI APAGetAccount(HWND window) {
  RecordCall("APAGetAccount", {Handle(window)});
  static std::string account;
  return Keep(account, standin::Config().accountDir);
}

// Keep is not needed here, since FolderDisplayName holds its result in a static string of its own.
LPCSTR WINAPI APAGetFolderName(LPCSTR folderPath) {
  RecordCall("APAGetFolderName", {Text(folderPath)});
  return standin::internal::FolderDisplayName(folderPath);
}

// The flags are recorded but do not affect the import. ImportMailFile checks for null paths and
// returns 1 or 0.
DWORD WINAPI APAImportFile(LPCSTR mailFile, LPCSTR folderPath, DWORD flags) {
  RecordCall("APAImportFile", {Text(mailFile), Text(folderPath), Number(flags)});
  return standin::internal::ImportMailFile(mailFile, folderPath);
}

// Nothing is written to the file; the call is recorded and 0 returned. APAMoveMail and
// APADeleteMail likewise leave the disk untouched.
DWORD WINAPI APASaveMail(HWND window, LPCSTR entry, LPCSTR file, DWORD flags) {
  RecordCall("APASaveMail", {Handle(window), Text(entry), Text(file), Number(flags)});
  return 0;
}

DWORD WINAPI APAMoveMail(LPCSTR entry, LPCSTR folderPath) {
  RecordCall("APAMoveMail", {Text(entry), Text(folderPath)});
  return 0;
}

// Returns 1 even when the mail already had the mark, and does not check that the entry exists. The
// flags are only recorded.
DWORD WINAPI APAMarkMail(LPCSTR entry, DWORD mark, DWORD flags) {
  RecordCall("APAMarkMail", {Text(entry), Number(mark), Number(flags)});
  standin::internal::MarkMail(entry, mark);
  return 1;
}

DWORD WINAPI APADeleteMail(LPCSTR entry) {
  RecordCall("APADeleteMail", {Text(entry)});
  return 0;
}

// The answer is the inbox for any window, as a path without a trailing backslash.
LPCSTR WINAPI APAFolderGetCurrentFolder(HWND folderWindow) {
  RecordCall("APAFolderGetCurrentFolder", {Handle(folderWindow)});
  static std::string folder;
  return Keep(folder, standin::FolderPath("inbox"));
}

LPCSTR WINAPI APAFolderGetCurrentEntry(HWND folderWindow) {
  RecordCall("APAFolderGetCurrentEntry", {Handle(folderWindow)});
  static std::string entry;
  return Keep(entry, standin::internal::CurrentEntryOf(folderWindow));
}

// The selection consists of the current mail alone: index 0 gives its entry name, a higher index
// an empty string. A caller counting up from 0 therefore stops after at most one entry.
LPCSTR WINAPI APAFolderGetSelectEntry(HWND folderWindow, DWORD index) {
  RecordCall("APAFolderGetSelectEntry", {Handle(folderWindow), Number(index)});
  static std::string entry;
  return Keep(entry, index == 0 ? standin::internal::CurrentEntryOf(folderWindow) : "");
}

DWORD WINAPI APAFolderChangePassword(HWND folderWindow, LPCSTR password) {
  // The record says only whether a password was passed, never its text.
  RecordCall("APAFolderChangePassword", {Handle(folderWindow), password ? "(given)" : "(null)"});
  return 0;
}

// Opens a send window addressed to the recipient; a null recipient is treated as an empty one.
// Returns 1 when the window was created.
DWORD WINAPI APAFolderMailTo(HWND folderWindow, LPCSTR recipient) {
  RecordCall("APAFolderMailTo", {Handle(folderWindow), Text(recipient)});
  return standin::CreateSendWindow(recipient ? recipient : "", "") ? 1 : 0;
}

DWORD WINAPI APAFolderReply(HWND folderWindow, DWORD flags) {
  RecordCall("APAFolderReply", {Handle(folderWindow), Number(flags)});
  return 0;
}

DWORD WINAPI APAFolderForward(HWND folderWindow, DWORD flags) {
  RecordCall("APAFolderForward", {Handle(folderWindow), Number(flags)});
  return 0;
}

// Opens a mail by entry name at the plug-in's request. Unlike OpenMailFromFolder it does not call
// SetCurrentMail, and it runs the pre-open hook only when the configuration asks for that.
DWORD WINAPI APAFolderOpenMail(HWND folderWindow, LPCSTR entry, DWORD separate) {
  RecordCall("APAFolderOpenMail", {Handle(folderWindow), Text(entry), Number(separate)});
  if (!entry) return 0;
  std::string path = standin::PathForEntryName(entry);
  // The client opens only mails that it has; an unknown entry opens nothing.
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  // With this switch on, a plug-in that opens a mail from inside its own pre-open hook has that
  // hook entered again, and a 0 from the inner call stops the opening.
  if (standin::Config().nestedPreOpenView) {
    auto preOpen = STANDIN_PLUGIN_ENTRY(APCFolderPreOpenView);
    if (preOpen) {
      std::string writable = path;
      if (!preOpen(folderWindow, &writable[0])) return 0;
    }
  }
  return standin::internal::OpenMailInView(folderWindow, path, separate != 0) ? 1 : 0;
}

// Returns the editor's text from a static buffer that the next call overwrites. A window without
// an editor gives an empty string, not null.
LPCSTR WINAPI APASendGetText(HWND sendWindow, DWORD flags) {
  RecordCall("APASendGetText", {Handle(sendWindow), Number(flags)});
  static std::string text;
  HWND editor = standin::internal::EditorOf(sendWindow);
  // One character more than the length leaves room for the terminator: 5 characters of text need
  // 6. Without an editor the single zero makes the string empty.
  text.assign(editor ? GetWindowTextLengthA(editor) + 1 : 1, '\0');
  if (editor) GetWindowTextA(editor, &text[0], static_cast<int>(text.size()));
  return text.c_str();
}

// The header is built from the recipient alone, as one "To: " line ending in CR LF.
LPCSTR WINAPI APASendGetHeader(HWND sendWindow) {
  RecordCall("APASendGetHeader", {Handle(sendWindow)});
  static std::string header;
  return Keep(header, "To: " + standin::SendRecipient(sendWindow) + "\r\n");
}

// Null text empties the editor. The result is 1 when the editor accepted the text, and 0 when it
// did not or the window has no editor.
DWORD WINAPI APASendSetText(HWND sendWindow, LPCSTR text) {
  RecordCall("APASendSetText", {Handle(sendWindow), Text(text)});
  HWND editor = standin::internal::EditorOf(sendWindow);
  return editor && SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

DWORD WINAPI APASendSetHeader(HWND sendWindow, LPCSTR header) {
  RecordCall("APASendSetHeader", {Handle(sendWindow), Text(header)});
  return 0;  // the stand-in's send window has no header editor
}

// Null comes back in three cases: the configuration hides the editor, the window is not a send
// window, or its editor field is empty. A view window is turned down here although it has an
// editor too.
HWND WINAPI APASendGetEditor(HWND sendWindow) {
  RecordCall("APASendGetEditor", {Handle(sendWindow)});
  if (standin::Config().sendEditorMissing) return nullptr;
  if (standin::internal::KindOf(sendWindow) != standin::internal::WindowKind::Send) return nullptr;
  return standin::internal::EditorOf(sendWindow);
}

// Works as APASendGetText does, with a buffer of its own, so fetching a view's text does not
// disturb text fetched from a send window.
LPCSTR WINAPI APAViewGetText(HWND viewWindow) {
  RecordCall("APAViewGetText", {Handle(viewWindow)});
  static std::string text;
  HWND editor = standin::internal::EditorOf(viewWindow);
  text.assign(editor ? GetWindowTextLengthA(editor) + 1 : 1, '\0');
  if (editor) GetWindowTextA(editor, &text[0], static_cast<int>(text.size()));
  return text.c_str();
}

// An empty string rather than null, so the caller can read the result without a check.
// APAViewGetPath answers in the same way.
LPCSTR WINAPI APAViewGetHeader(HWND viewWindow) {
  RecordCall("APAViewGetHeader", {Handle(viewWindow)});
  return "";
}

DWORD WINAPI APAViewSetText(HWND viewWindow, LPCSTR text) {
  RecordCall("APAViewSetText", {Handle(viewWindow), Text(text)});
  HWND editor = standin::internal::EditorOf(viewWindow);
  return editor && SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

LPCSTR WINAPI APAViewGetPath(HWND viewWindow) {
  RecordCall("APAViewGetPath", {Handle(viewWindow)});
  return "";
}

// The counterpart of APASendGetEditor: it accepts view windows only and has its own configuration
// switch.
HWND WINAPI APAViewGetEditor(HWND viewWindow) {
  RecordCall("APAViewGetEditor", {Handle(viewWindow)});
  if (standin::Config().viewEditorMissing) return nullptr;
  if (standin::internal::KindOf(viewWindow) != standin::internal::WindowKind::View) return nullptr;
  return standin::internal::EditorOf(viewWindow);
}

// Loads another mail into an existing view. The entry is turned into a path without testing that
// the file exists, so 1 means that the arguments were acceptable, not that a mail was found.
DWORD WINAPI APAViewChangeMail(HWND viewWindow, LPCSTR entry) {
  RecordCall("APAViewChangeMail", {Handle(viewWindow), Text(entry)});
  if (!entry || standin::internal::KindOf(viewWindow) != standin::internal::WindowKind::View)
    return 0;
  standin::LoadMailIntoView(viewWindow, standin::PathForEntryName(entry));
  return 1;
}

// Code conversion is not offered by the stand-in: both copy nothing and fail.
DWORD WINAPI APASjisToJis(LPCSTR source, LPSTR destination, DWORD size) {
  // The destination is recorded as an address, because its contents before the call mean nothing.
  RecordCall("APASjisToJis", {Text(source), Handle(destination), Number(size)});
  // The result is terminated as an empty string; with size 0 not even the terminator fits, so
  // nothing is written.
  if (destination && size) destination[0] = '\0';
  return 0;
}

DWORD WINAPI APAJisToSjis(LPCSTR source, LPSTR destination, DWORD size) {
  RecordCall("APAJisToSjis", {Text(source), Handle(destination), Number(size)});
  if (destination && size) destination[0] = '\0';
  return 0;
}

}  // extern "C"
