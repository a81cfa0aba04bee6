#include "folder/entry_name.h"

#include <cstring>

namespace kovinard {

namespace {

constexpr size_t kExtensionLength = 4;

// The account directory's last name with its closing byte: the text after the
// nearest backslash before the last byte. Empty when there is none.
std::string_view AccountComponent(std::string_view accountDir) {
  if (accountDir.size() < 2) return {};
  size_t separator = accountDir.find_last_of('\\', accountDir.size() - 2);
  if (separator == std::string_view::npos) return {};
  return accountDir.substr(separator + 1);
}

}  // namespace

char* DeriveEntryName(std::string_view accountDir, char* mailPath) {
  std::string_view component = AccountComponent(accountDir);
  if (component.empty()) return nullptr;
  std::string_view path(mailPath, std::strlen(mailPath));
  size_t start = path.find(component);
  if (start == std::string_view::npos) return nullptr;
  if (path.size() - start < kExtensionLength) return nullptr;
  mailPath[path.size() - kExtensionLength] = '\0';
  return mailPath + start;
}

}  // namespace kovinard
