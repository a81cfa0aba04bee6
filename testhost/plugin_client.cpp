#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

namespace {
HMODULE plugin;
}

std::string ExeDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string directory = path;
  return directory.substr(0, directory.find_last_of('\\'));
}

bool LoadPlugin(const char* path) {
  plugin = LoadLibraryA(path);
  return plugin != nullptr;
}

HMODULE PluginModule() { return plugin; }

FARPROC PluginEntry(const char* name) { return plugin ? GetProcAddress(plugin, name) : nullptr; }

int StartPlugin() {
  auto startUp = STANDIN_PLUGIN_ENTRY(APCStartUp);
  return startUp ? startUp(0) : -1;
}

void UnloadPlugin() {
  if (!plugin) return;
  CloseAllWindows();
  UnloadPluginLeavingWindowsOpen();
}

void UnloadPluginLeavingWindowsOpen() {
  if (!plugin) return;
  if (auto cleanUp = STANDIN_PLUGIN_ENTRY(APCCleanUp)) cleanUp();
  internal::ForgetMenuCallbacks();
  // Timers and window classes are left as the client leaves them: the
  // plug-in's clean-up must have cancelled and unregistered its own.
  FreeLibrary(plugin);
  plugin = nullptr;
}

}  // namespace standin
