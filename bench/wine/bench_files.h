// File helpers shared by the benchmarks that run in the stand-in host.
#pragma once

#include <windows.h>

#include <string>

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

}  // namespace bench
