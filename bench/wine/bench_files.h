// Mailbox, file and timing helpers shared by the benchmarks that run in the stand-in host.
#pragma once

#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "testhost/standin_host.h"

namespace bench {

// Writes the whole file anew; false when it could not be written whole.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
  CloseHandle(file);
  return whole;
}

// This thread's user and kernel time in milliseconds (Wine counts it in
// steps of 10 ms).
inline double ThreadCpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

// A mailbox of the benchmark's own under the temporary folder, with its
// plugins folder; returns the plugins folder.
inline std::string MakeBenchMailbox(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string root =
      std::string(temp) + "kovinard-" + name + "-bench-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(root.c_str(), nullptr);
  standin::SetUpMailbox(root);
  std::string plugins = standin::Config().mailboxDir + "plugins";
  CreateDirectoryA(plugins.c_str(), nullptr);
  return plugins;
}

// The default picture put where start-up finds it; returns its path.
inline std::string CopyDefaultPicture(const std::string& plugins) {
  std::string picture = plugins + "\\Kovinard.bmp";
  CopyFileA((standin::ExeDirectory() + "\\assets\\Kovinard.bmp").c_str(), picture.c_str(), FALSE);
  return picture;
}

// Takes the mailbox's folders away again, once the benchmark has deleted its files.
inline void RemoveBenchMailbox() {
  const std::string root = standin::Config().mailboxDir;
  for (const char* directory : {"plugins", "main\\inbox", "main\\trash", "main", ""})
    RemoveDirectoryA((root + directory).c_str());
}

// The plug-in loaded and started in a mailbox of its own, `name`'s, with the
// default picture; false, told, when it does not start.
inline bool StartInBenchMailbox(const char* name) {
  CopyDefaultPicture(MakeBenchMailbox(name));
  if (standin::LoadPlugin((standin::ExeDirectory() + "\\Kovinard.dll").c_str()) &&
      standin::StartPlugin() == 1)
    return true;
  std::printf("%s bench: the plug-in did not start\n", name);
  return false;
}

// Unloads the plug-in and takes its mailbox away again with the benchmark's
// own `files` in it.
inline void StopAndRemoveBenchMailbox(std::initializer_list<std::string> files = {}) {
  standin::UnloadPlugin();
  for (const std::string& file : files) DeleteFileA(file.c_str());
  DeleteFileA((standin::Config().mailboxDir + "plugins\\Kovinard.bmp").c_str());
  RemoveBenchMailbox();
}

}  // namespace bench
