// A folder of one test's own under the system's temporary folder: made with a
// name no other run can have, and removed with everything in it at the end,
// so that any number of test runs can share a machine.
#pragma once

#include <string>

namespace native_test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending in a slash; empty when it could not be made.
  const std::string& path() const { return path_; }
  // Writes a file of that name in the folder; its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace native_test
