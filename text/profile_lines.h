// How the Windows profile functions read one line of an INI file, for the
// code that reads such files, or a section of one, itself.
#pragma once

#include <optional>
#include <string_view>

namespace kovinard {

// The text without the blanks, tabs and carriage returns around it.
std::string_view TrimProfileBlanks(std::string_view text);

// The name of a section line "[name]" (trimmed), or nothing for any other line.
std::optional<std::string_view> ProfileSectionName(std::string_view line);

struct ProfileEntry {
  std::string_view key;    // trimmed
  std::string_view value;  // trimmed, one pair of enclosing quotes (" or ') dropped
};

// A "key=value" line as the profile functions read it; a line without "="
// is a key with an empty value.
ProfileEntry ParseProfileLine(std::string_view line);

}  // namespace kovinard
