// The table of the host's 34 service functions, bound by name at library attach.
#pragma once

#include <windows.h>

#include "host/host_contract.h"

namespace kovinard {

// Callbacks handed to the host: a window (or an ignored value) and the data
// value given at registration.
typedef DWORD(WINAPI* HostMenuCallback)(HWND window, DWORD data);
typedef DWORD(WINAPI* HostTimerCallback)(DWORD value, DWORD data);

#define KOVINARD_HOST_ENTRY(name, bytes, result, params) result(WINAPI* name) params;

struct HostApiTable {
  HMODULE module;  // the host executable; null while unbound
  KOVINARD_HOST_FUNCTIONS(KOVINARD_HOST_ENTRY)
};

#undef KOVINARD_HOST_ENTRY

}  // namespace kovinard

extern kovinard::HostApiTable HostApi;
extern HINSTANCE pluginInstance;

// Binds all 34 functions or none; 1 when bound.
int BindHostApi();
void ReleaseHostApi();
