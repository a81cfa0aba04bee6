/*
 * Reads single INI lines as views into the caller's buffer, copying nothing, so that buffer must
 * outlive the names, keys and values returned.
 */
#include "text/profile_lines.h"

namespace kovinard {

std::string_view TrimProfileBlanks(std::string_view text) {
  constexpr std::string_view blanks = " \t\r";
  size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(blanks);
  return text.substr(start, end - start + 1);
}

std::optional<std::string_view> ProfileSectionName(std::string_view line) {
  if (line.empty() || line[0] != '[') return std::nullopt;
  size_t close = line.find(']');
  // Without a "]" the rest of the line is the name; for "[ab]" close is 3, so 2 characters are
  // taken.
  return TrimProfileBlanks(
      line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
}

ProfileEntry ParseProfileLine(std::string_view line) {
  size_t equals = line.find('=');
  ProfileEntry entry;
  entry.key = TrimProfileBlanks(line.substr(0, equals));
  if (equals == std::string_view::npos) return entry;
  std::string_view value = TrimProfileBlanks(line.substr(equals + 1));
  // The size check stops a lone quote from matching itself, which would make size() - 2 wrap
  // around. Blanks inside the quotes survive, as trimming came first.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  entry.value = value;
  return entry;
}

}  // namespace kovinard
