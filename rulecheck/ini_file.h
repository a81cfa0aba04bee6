// A reader of INI files that answers as the Windows profile functions do, so
// that the rule checker sees Account.ini and Mailbox.ini as the plug-in does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "receipt/rule_loader.h"

namespace kovinard {

struct IniFile {
  std::string text;  // the file's bytes
  bool loaded = false;
};

IniFile ReadIniFile(const std::string& path);

// The value of a key: whitespace around it trimmed and one pair of enclosing
// quotes dropped; sections and keys match ignoring the case of A to Z. The
// first of several equal keys counts. Empty when the file, section or key is
// missing.
std::optional<std::string> IniValue(const IniFile& file, std::string_view section,
                                    std::string_view key);

// Whether the file has a section of that name (ignoring the case of A to Z).
bool HasSection(const IniFile& file, std::string_view section);

// GetPrivateProfileStringA: the value, or the fallback, cut to capacity - 1
// bytes without splitting a double-byte Shift_JIS character.
void ProfileText(const IniFile& file, const char* section, const char* key, const char* fallback,
                 char* value, size_t capacity);

// GetPrivateProfileIntA: a missing or empty value gives the fallback; else the
// decimal number at its start (blanks and a sign allowed), 0 when there is none.
int32_t ProfileInt(const IniFile& file, const char* section, const char* key, int32_t fallback);

// A reader for the plug-in's rule loader.
ProfileReader ProfileReaderFor(const IniFile& file);

}  // namespace kovinard
