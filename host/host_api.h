// The table of the host's 34 service functions, bound by name at library attach.
#pragma once

#include <windows.h>

// Callbacks handed to the host: a window (or an ignored value) and the data
// value given at registration.
typedef DWORD(WINAPI* HostMenuCallback)(HWND window, DWORD data);
typedef DWORD(WINAPI* HostTimerCallback)(DWORD value, DWORD data);

// One entry per host function, in lookup order; the order must match
// kHostFunctionExportNames.
#define KOVINARD_HOST_FUNCTIONS(X)                                                     \
  X(APARegistCallback, UINT, (HostMenuCallback callback, DWORD data))                  \
  X(APASetTimer, DWORD, (DWORD milliseconds, HostTimerCallback callback, DWORD data))  \
  X(APAKillTimer, DWORD, (DWORD timer))                                                \
  X(APAIsBusy, DWORD, ())                                                              \
  X(APAExecALMail, DWORD, (LPCSTR command))                                            \
  X(APAGetMailbox, LPCSTR, ())                                                         \
  X(APAGetAccount, LPCSTR, (HWND window))                                              \
  X(APAGetFolderName, LPCSTR, (LPCSTR folderPath))                                     \
  X(APAImportFile, DWORD, (LPCSTR mailFile, LPCSTR folderPath, DWORD flags))           \
  X(APASaveMail, DWORD, (HWND window, LPCSTR entry, LPCSTR file, DWORD flags))         \
  X(APAMoveMail, DWORD, (LPCSTR entry, LPCSTR folderPath))                             \
  X(APAMarkMail, DWORD, (LPCSTR entry, DWORD mark, DWORD flags))                       \
  X(APADeleteMail, DWORD, (LPCSTR entry))                                              \
  X(APAFolderGetCurrentFolder, LPCSTR, (HWND folderWindow))                            \
  X(APAFolderGetCurrentEntry, LPCSTR, (HWND folderWindow))                             \
  X(APAFolderGetSelectEntry, LPCSTR, (HWND folderWindow, DWORD index))                 \
  X(APAFolderChangePassword, DWORD, (HWND folderWindow, LPCSTR password))              \
  X(APAFolderMailTo, DWORD, (HWND folderWindow, LPCSTR recipient))                     \
  X(APAFolderReply, DWORD, (HWND folderWindow, DWORD flags))                           \
  X(APAFolderForward, DWORD, (HWND folderWindow, DWORD flags))                         \
  X(APAFolderOpenMail, DWORD, (HWND folderWindow, LPCSTR entry, DWORD separate))       \
  X(APASendGetText, LPCSTR, (HWND sendWindow, DWORD flags))                            \
  X(APASendGetHeader, LPCSTR, (HWND sendWindow))                                       \
  X(APASendSetText, DWORD, (HWND sendWindow, LPCSTR text))                             \
  X(APASendSetHeader, DWORD, (HWND sendWindow, LPCSTR header))                         \
  X(APASendGetEditor, HWND, (HWND sendWindow))                                         \
  X(APAViewGetText, LPCSTR, (HWND viewWindow))                                         \
  X(APAViewGetHeader, LPCSTR, (HWND viewWindow))                                       \
  X(APAViewSetText, DWORD, (HWND viewWindow, LPCSTR text))                             \
  X(APAViewGetPath, LPCSTR, (HWND viewWindow))                                         \
  X(APAViewGetEditor, HWND, (HWND viewWindow))                                         \
  X(APAViewChangeMail, DWORD, (HWND viewWindow, LPCSTR entry))                         \
  X(APASjisToJis, DWORD, (LPCSTR source, LPSTR destination, DWORD size))               \
  X(APAJisToSjis, DWORD, (LPCSTR source, LPSTR destination, DWORD size))

#define KOVINARD_HOST_ENTRY(name, result, params) result(WINAPI* name) params;

struct HostApiTable {
  HMODULE module;  // the host executable; null while unbound
  KOVINARD_HOST_FUNCTIONS(KOVINARD_HOST_ENTRY)
};

#undef KOVINARD_HOST_ENTRY

extern HostApiTable HostApi;
extern HINSTANCE pluginInstance;

// Binds all 34 functions or none; 1 when bound.
int BindHostApi();
void ReleaseHostApi();
