// The host contract in both directions: the plug-in's entry points that the
// host calls, and the host's 34 service functions that the plug-in binds.
// Everything that names them (the declarations, the export definitions the
// build writes, the stand-in's exports and its calls, the tests) is made from
// these two tables. The types are only spelled out where a row is expanded,
// so this header needs no Windows header.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The plug-in's entry points: name, ordinal, bytes of the arguments, result
// and parameters. The build writes Kovinard.def from these rows, exported by
// name with the ordinal; ordinals are grouped by host window (1-6 the plug-in,
// 100-105 the folder window, 200-203 the view window, 300-302 the send window).
#define KOVINARD_ENTRY_POINTS(X)                                                   \
  X(APCGetPlugName, 1, 0, LPCSTR, ())                                              \
  X(APCVersionInfo, 2, 4, int, (HWND owner))                                       \
  X(APCStartUp, 3, 4, int, (DWORD unused))                                         \
  X(APCCleanUp, 4, 0, void, ())                                                    \
  X(APCSetup, 5, 4, INT_PTR, (HWND owner))                                         \
  X(APCRecFilter, 6, 4, int, (LPCSTR mailPath))                                    \
  X(APCFolderCreate, 100, 4, void, (HWND folder))                                  \
  X(APCFolderInitMenu, 102, 12, void, (HWND window, HMENU menu, DWORD menuNumber)) \
  X(APCFolderPreOpenView, 105, 8, int, (HWND folder, LPSTR mailPath))              \
  X(APCViewCreate, 200, 4, void, (DWORD unused))                                   \
  X(APCViewClose, 201, 4, void, (HWND view))                                       \
  X(APCViewLoadMail, 203, 12, void, (HWND view, DWORD unused1, DWORD unused2))     \
  X(APCSendCreate, 300, 4, void, (HWND send))                                      \
  X(APCSendClose, 301, 4, void, (HWND send))                                       \
  X(APCSendInitMenu, 302, 12, void, (HWND window, HMENU menu, DWORD menuNumber))

// The host's service functions, in the order in which they are looked up:
// the member's name in HostApi, the bytes of its arguments, its result and
// its parameters. The decorated export name is "_" name "@" bytes.
#define KOVINARD_HOST_FUNCTIONS(X)                                                        \
  X(APARegistCallback, 8, UINT, (HostMenuCallback callback, DWORD data))                  \
  X(APASetTimer, 12, DWORD, (DWORD milliseconds, HostTimerCallback callback, DWORD data)) \
  X(APAKillTimer, 4, DWORD, (DWORD timer))                                                \
  X(APAIsBusy, 0, DWORD, ())                                                              \
  X(APAExecALMail, 4, DWORD, (LPCSTR command))                                            \
  X(APAGetMailbox, 0, LPCSTR, ())                                                         \
  X(APAGetAccount, 4, LPCSTR, (HWND window))                                              \
  X(APAGetFolderName, 4, LPCSTR, (LPCSTR folderPath))                                     \
  X(APAImportFile, 12, DWORD, (LPCSTR mailFile, LPCSTR folderPath, DWORD flags))          \
  X(APASaveMail, 16, DWORD, (HWND window, LPCSTR entry, LPCSTR file, DWORD flags))        \
  X(APAMoveMail, 8, DWORD, (LPCSTR entry, LPCSTR folderPath))                             \
  X(APAMarkMail, 12, DWORD, (LPCSTR entry, DWORD mark, DWORD flags))                      \
  X(APADeleteMail, 4, DWORD, (LPCSTR entry))                                              \
  X(APAFolderGetCurrentFolder, 4, LPCSTR, (HWND folderWindow))                            \
  X(APAFolderGetCurrentEntry, 4, LPCSTR, (HWND folderWindow))                             \
  X(APAFolderGetSelectEntry, 8, LPCSTR, (HWND folderWindow, DWORD index))                 \
  X(APAFolderChangePassword, 8, DWORD, (HWND folderWindow, LPCSTR password))              \
  X(APAFolderMailTo, 8, DWORD, (HWND folderWindow, LPCSTR recipient))                     \
  X(APAFolderReply, 8, DWORD, (HWND folderWindow, DWORD flags))                           \
  X(APAFolderForward, 8, DWORD, (HWND folderWindow, DWORD flags))                         \
  X(APAFolderOpenMail, 12, DWORD, (HWND folderWindow, LPCSTR entry, DWORD separate))      \
  X(APASendGetText, 8, LPCSTR, (HWND sendWindow, DWORD flags))                            \
  X(APASendGetHeader, 4, LPCSTR, (HWND sendWindow))                                       \
  X(APASendSetText, 8, DWORD, (HWND sendWindow, LPCSTR text))                             \
  X(APASendSetHeader, 8, DWORD, (HWND sendWindow, LPCSTR header))                         \
  X(APASendGetEditor, 4, HWND, (HWND sendWindow))                                         \
  X(APAViewGetText, 4, LPCSTR, (HWND viewWindow))                                         \
  X(APAViewGetHeader, 4, LPCSTR, (HWND viewWindow))                                       \
  X(APAViewSetText, 8, DWORD, (HWND viewWindow, LPCSTR text))                             \
  X(APAViewGetPath, 4, LPCSTR, (HWND viewWindow))                                         \
  X(APAViewGetEditor, 4, HWND, (HWND viewWindow))                                         \
  X(APAViewChangeMail, 8, DWORD, (HWND viewWindow, LPCSTR entry))                         \
  X(APASjisToJis, 12, DWORD, (LPCSTR source, LPSTR destination, DWORD size))              \
  X(APAJisToSjis, 12, DWORD, (LPCSTR source, LPSTR destination, DWORD size))

// The name a row is looked up by, e.g. "_APARegistCallback@8".
#define KOVINARD_HOST_EXPORT_NAME(name, bytes, result, params) "_" #name "@" #bytes

namespace kovinard {

#define KOVINARD_HOST_COUNT_ROW(name, bytes, result, params) +1
inline constexpr size_t kHostFunctionCount = 0 KOVINARD_HOST_FUNCTIONS(KOVINARD_HOST_COUNT_ROW);
#undef KOVINARD_HOST_COUNT_ROW
static_assert(kHostFunctionCount == 34, "the host has 34 service functions");

#define KOVINARD_HOST_NAME_ROW(name, bytes, result, params) \
  KOVINARD_HOST_EXPORT_NAME(name, bytes, result, params),
// The decorated names in lookup order, for those that read them (the tests).
inline constexpr std::array<std::string_view, kHostFunctionCount> kHostFunctionExportNames = {
    KOVINARD_HOST_FUNCTIONS(KOVINARD_HOST_NAME_ROW)};
#undef KOVINARD_HOST_NAME_ROW

}  // namespace kovinard
