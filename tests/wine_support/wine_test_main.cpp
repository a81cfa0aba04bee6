#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Many test programs run at once under one Wine server. On a shared desktop
// a window that one of them shows takes the activation, and with it the
// keyboard focus, from the others' windows; the cursor and the window under a
// click are shared too. Each program therefore runs its tests on a desktop of
// its own: the first start creates one and runs the program again on it.
const char kDesktopPrefix[] = "kovinard-test-";

bool OnOwnDesktop() {
  char name[256] = "";
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name,
                            nullptr);
  return std::strncmp(name, kDesktopPrefix, sizeof kDesktopPrefix - 1) == 0;
}

int RunOnOwnDesktop() {
  char name[64];
  wsprintfA(name, "%s%lu", kDesktopPrefix, GetCurrentProcessId());
  HDESK desktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!desktop) {
    std::fprintf(stderr, "no desktop of its own (error %lu)\n", GetLastError());
    return 1;
  }
  // The new process takes this thread's desktop for all of its threads (the
  // startup field alone would move only its first thread).
  SetThreadDesktop(desktop);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.lpDesktop = name;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  std::string commandLine = GetCommandLineA();
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "could not start on its own desktop (error %lu)\n", GetLastError());
    CloseDesktop(desktop);
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseDesktop(desktop);
  return static_cast<int>(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (!OnOwnDesktop()) return RunOnOwnDesktop();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
