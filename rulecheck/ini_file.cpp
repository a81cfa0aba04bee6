/*
 * Reads an INI file whole into memory and answers section, key, text and number queries by
 * scanning those bytes afresh each time. IniValue does the lookup; ProfileText cuts its result to
 * a buffer, and ProfileInt parses what ProfileText gives. ProfileReaderFor wraps the last two as
 * callbacks, so the rule loader and the settings loader can read from an IniFile.
 */
#include "rulecheck/ini_file.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "receipt/rule_problems.h"
#include "text/folded_text.h"
#include "text/profile_lines.h"

namespace kovinard {

IniFile ReadIniFile(const std::string& path) {
  IniFile file;
  std::ifstream in(path, std::ios::binary);
  // The result keeps loaded false and no text, so lookups in it find nothing and give their
  // fallbacks.
  if (!in) return file;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  file.text = bytes.str();
  file.loaded = true;
  return file;
}

bool HasSection(const IniFile& file, std::string_view section) {
  std::string_view text = file.text;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::optional<std::string_view> name =
        ProfileSectionName(TrimProfileBlanks(text.substr(start, end - start)));
    // For a last line without a newline this goes one past the size, which ends the loop.
    start = end + 1;
    if (name && kovinard::EqualIgnoringCase(*name, section)) return true;
  }
  return false;
}

std::optional<std::string> IniValue(const IniFile& file, std::string_view section,
                                    std::string_view key) {
  std::string_view text = file.text;
  bool inSection = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimProfileBlanks(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (std::optional<std::string_view> name = ProfileSectionName(line)) {
      // Set anew at each section line, so a section that appears twice is searched in both places,
      // and keys above the first section never match.
      inSection = kovinard::EqualIgnoringCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    ProfileEntry entry = ParseProfileLine(line);
    if (kovinard::EqualIgnoringCase(entry.key, key)) return std::string(entry.value);
  }
  return std::nullopt;
}

void ProfileText(const IniFile& file, const char* section, const char* key, const char* fallback,
                 char* value, size_t capacity) {
  if (capacity == 0) return;
  // The fallback stands in only for a missing key; a key stored with an empty value gives an empty
  // text.
  std::string found = IniValue(file, section, key).value_or(fallback);
  size_t length = ShiftJisPrefixLength(found, capacity - 1);
  std::memcpy(value, found.data(), length);
  value[length] = '\0';
}

int32_t ProfileInt(const IniFile& file, const char* section, const char* key, int32_t fallback) {
  char value[30];
  ProfileText(file, section, key, "", value, sizeof value);
  // Missing and empty values look the same here, since the fallback passed above is empty; both
  // give the caller's number.
  if (value[0] == '\0') return fallback;
  const char* at = value;
  while (*at == ' ' || *at == '\t') ++at;
  bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  // Unsigned, so that too many digits wrap around instead of overflowing a signed number:
  // "4294967297" gives 1.
  uint32_t number = 0;
  while (*at >= '0' && *at <= '9') number = number * 10 + static_cast<uint32_t>(*at++ - '0');
  // The subtraction wraps too: "-5" becomes 4294967291, which is -5 as an int32_t.
  return static_cast<int32_t>(negative ? 0u - number : number);
}

namespace {

int32_t ReaderInt(void* context, const char* section, const char* key, int32_t fallback) {
  return ProfileInt(*static_cast<const IniFile*>(context), section, key, fallback);
}

void ReaderText(void* context, const char* section, const char* key, const char* fallback,
                char* value, size_t capacity) {
  ProfileText(*static_cast<const IniFile*>(context), section, key, fallback, value, capacity);
}

}  // namespace

ProfileReader ProfileReaderFor(const IniFile& file) {
  // The reader keeps only a pointer, so the file must outlive it. The const is cast away just to
  // fit the context's type; both callbacks restore it.
  return {ReaderInt, ReaderText, const_cast<IniFile*>(&file)};
}

}  // namespace kovinard
