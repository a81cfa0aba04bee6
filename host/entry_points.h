// The APC entry points that the host calls, exported by name and ordinal
// (host/Kovinard.def).
#pragma once

#include <windows.h>

extern "C" {
LPCSTR WINAPI APCGetPlugName();
int WINAPI APCVersionInfo(HWND owner);
int WINAPI APCStartUp(DWORD unused);
void WINAPI APCCleanUp();
INT_PTR WINAPI APCSetup(HWND owner);
int WINAPI APCRecFilter(LPCSTR mailPath);

void WINAPI APCFolderCreate(HWND folder);
void WINAPI APCFolderInitMenu(HWND window, HMENU menu, DWORD menuNumber);
int WINAPI APCFolderPreOpenView(HWND folder, LPSTR mailPath);

void WINAPI APCViewCreate(DWORD unused);
void WINAPI APCViewClose(HWND view);
void WINAPI APCViewLoadMail(HWND view, DWORD unused1, DWORD unused2);

void WINAPI APCSendCreate(HWND send);
void WINAPI APCSendClose(HWND send);
void WINAPI APCSendInitMenu(HWND window, HMENU menu, DWORD menuNumber);
}
