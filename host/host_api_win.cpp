#include "host/host_api.h"

kovinard::HostApiTable HostApi;
HINSTANCE pluginInstance;

namespace {

// Looks one function up and stores it in its own member; 0 when missing.
template <typename Function>
int BindEntry(HMODULE host, Function& entry, const char* exportName) {
  entry = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(host, exportName)));
  return entry != nullptr;
}

// Each row of the table in its order, stopping at the first name not found.
int BindAllEntries(HMODULE host) {
#define KOVINARD_BIND_ROW(name, bytes, result, params)                                        \
  if (!BindEntry(host, HostApi.name, KOVINARD_HOST_EXPORT_NAME(name, bytes, result, params))) \
    return 0;
  KOVINARD_HOST_FUNCTIONS(KOVINARD_BIND_ROW)
#undef KOVINARD_BIND_ROW
  return 1;
}

}  // namespace

int BindHostApi() {
  if (HostApi.module != nullptr) return 1;
  HMODULE host = LoadLibraryA("Almail.exe");
  if (host == nullptr) return 0;
  if (!BindAllEntries(host)) {
    FreeLibrary(host);
    return 0;
  }
  HostApi.module = host;
  return 1;
}

void ReleaseHostApi() {
  if (HostApi.module == nullptr) return;
  FreeLibrary(HostApi.module);
  HostApi.module = nullptr;
}
