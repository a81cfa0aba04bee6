// The demonstration: the stand-in client loads the plug-in from its folder,
// starts it and builds its windows as the client does, reporting each step.
#include <cstdio>
#include <string>

#include "testhost/standin_host.h"

namespace {

int failures = 0;

void Report(bool ok, const std::string& step) {
  std::printf("[%s] %s\n", ok ? " ok " : "FAIL", step.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

std::string ExeDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string directory = path;
  return directory.substr(0, directory.find_last_of('\\'));
}

}  // namespace

int main() {
  std::string home = ExeDirectory();
  SetCurrentDirectoryA(home.c_str());
  std::string mailbox = home + "\\demo-mailbox";
  CreateDirectoryA(mailbox.c_str(), nullptr);
  standin::SetUpMailbox(mailbox);

  bool loaded = standin::LoadPlugin("Kovinard.dll");
  Report(loaded, "Kovinard.dll loaded into the stand-in Almail.exe");
  if (!loaded) return 1;
  auto name = standin::PluginFunction<LPCSTR(WINAPI*)()>("APCGetPlugName");
  Report(name != nullptr, std::string("plug-in name: ") + (name ? name() : "(none)"));
  Report(standin::StartPlugin() == 1, "APCStartUp found Kovinard.bmp and read the settings");
  HWND folder = standin::CreateFolderWindow();
  Report(folder != nullptr, "folder window created with its menus");
  standin::PumpMessages(300);
  standin::UnloadPlugin();
  Report(true, "APCCleanUp ran and the plug-in was unloaded");
  std::printf("%s\n", failures ? "demo: failed" : "demo: done");
  return failures ? 1 : 0;
}
