#include "host/host_api.h"

#include "host/host_function_names.h"

HostApiTable HostApi;
HINSTANCE pluginInstance;

namespace {

// The function entries as a flat array, in the table's lookup order.
constexpr size_t kEntryCount = kovinard::kHostFunctionExportNames.size();
static_assert(sizeof(HostApiTable) == sizeof(HMODULE) + kEntryCount * sizeof(FARPROC),
              "one pointer per host function");

FARPROC* HostEntries() {
  return reinterpret_cast<FARPROC*>(reinterpret_cast<char*>(&HostApi) + sizeof(HMODULE));
}

}  // namespace

int BindHostApi() {
  if (HostApi.module != nullptr) return 1;
  HMODULE host = LoadLibraryA("Almail.exe");
  if (host == nullptr) return 0;
  FARPROC* entries = HostEntries();
  for (size_t i = 0; i < kEntryCount; ++i) {
    entries[i] = GetProcAddress(host, kovinard::kHostFunctionExportNames[i].data());
    if (entries[i] == nullptr) {
      FreeLibrary(host);
      return 0;
    }
  }
  HostApi.module = host;
  return 1;
}

void ReleaseHostApi() {
  if (HostApi.module == nullptr) return;
  FreeLibrary(HostApi.module);
  HostApi.module = nullptr;
}
