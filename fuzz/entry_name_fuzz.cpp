// DeriveEntryName over arbitrary account texts and paths: the input is the
// account text, a zero byte, then the path. It must stay inside both texts and
// either leave the path whole or cut exactly its last four bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "folder/entry_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const char* split = static_cast<const char*>(std::memchr(bytes, 0, size));
  if (split == nullptr) return 0;
  std::vector<char> account(bytes, split);
  std::string_view rest(split + 1, size - (split + 1 - bytes));
  rest = rest.substr(0, rest.find('\0'));
  std::vector<char> path(rest.begin(), rest.end());
  path.push_back('\0');

  char* entry = kovinard::DeriveEntryName({account.data(), account.size()}, path.data());
  if (entry == nullptr) {
    if (std::string_view(path.data()) != rest) std::abort();
    return 0;
  }
  if (entry < path.data() || entry >= path.data() + path.size()) std::abort();
  if (std::strlen(path.data()) + 4 != rest.size()) std::abort();
  if (rest.compare(0, rest.size() - 4, path.data()) != 0) std::abort();
  return 0;
}
