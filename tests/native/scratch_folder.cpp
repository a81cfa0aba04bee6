/*
 * Creates the folder with mkdtemp in the constructor, puts files under the stored path in Write,
 * and deletes the whole tree in the destructor.
 */
#include "tests/native/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace native_test {

ScratchFolder::ScratchFolder() {
  std::string pattern = ::testing::TempDir() + "kovinard-test-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer that ends in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) path_ = std::string(name.data()) + "/";
  EXPECT_FALSE(path_.empty()) << "no folder of its own under " << ::testing::TempDir();
}

ScratchFolder::~ScratchFolder() {
  // Given an error_code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  std::string path = path_ + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace native_test
