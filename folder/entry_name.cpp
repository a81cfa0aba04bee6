#include "folder/entry_name.h"

#include <cstring>

#include "text/folded_text.h"

namespace kovinard {

namespace {

constexpr size_t kExtensionLength = 4;

// Where the character after the one at `at` begins: a Shift_JIS lead byte
// and the byte after it are one character, whatever that second byte is.
size_t NextCharacter(std::string_view text, size_t at) {
  bool doubleByte =
      IsShiftJisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
  return at + (doubleByte ? 2 : 1);
}

// The account directory's last name with its closing character: the text
// after the last backslash before the last character. Empty when there is
// none.
std::string_view AccountComponent(std::string_view accountDir) {
  size_t componentStart = std::string_view::npos;
  for (size_t at = 0; at < accountDir.size();) {
    size_t next = NextCharacter(accountDir, at);
    if (next >= accountDir.size()) break;  // the last character
    if (accountDir[at] == '\\') componentStart = next;
    at = next;
  }
  if (componentStart == std::string_view::npos) return {};
  return accountDir.substr(componentStart);
}

// Where `part` first occurs in `path` starting at a character: a match that
// begins on a second byte is inside another character.
size_t FindAtCharacter(std::string_view path, std::string_view part) {
  for (size_t at = 0; at < path.size(); at = NextCharacter(path, at))
    if (path.compare(at, part.size(), part) == 0) return at;
  return std::string_view::npos;
}

}  // namespace

char* DeriveEntryName(std::string_view accountDir, char* mailPath) {
  std::string_view component = AccountComponent(accountDir);
  if (component.empty()) return nullptr;
  std::string_view path(mailPath, std::strlen(mailPath));
  size_t start = FindAtCharacter(path, component);
  if (start == std::string_view::npos) return nullptr;
  if (path.size() - start < kExtensionLength) return nullptr;
  mailPath[path.size() - kExtensionLength] = '\0';
  return mailPath + start;
}

}  // namespace kovinard
