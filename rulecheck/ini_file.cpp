#include "rulecheck/ini_file.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "host/folded_text.h"
#include "receipt/rule_problems.h"

namespace kovinard {

namespace {

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r";
  size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(blanks);
  return text.substr(start, end - start + 1);
}

}  // namespace

IniFile ReadIniFile(const std::string& path) {
  IniFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  file.text = bytes.str();
  file.loaded = true;
  return file;
}

namespace {

// The name of a section line ("[name]"), or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  if (line.empty() || line[0] != '[') return std::nullopt;
  size_t close = line.find(']');
  return Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
}

}  // namespace

bool HasSection(const IniFile& file, std::string_view section) {
  std::string_view text = file.text;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::optional<std::string_view> name = SectionName(Trim(text.substr(start, end - start)));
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
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (std::optional<std::string_view> name = SectionName(line)) {
      inSection = kovinard::EqualIgnoringCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    size_t equals = line.find('=');
    std::string_view name = Trim(line.substr(0, equals));
    if (!kovinard::EqualIgnoringCase(name, key)) continue;
    std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

void ProfileText(const IniFile& file, const char* section, const char* key, const char* fallback,
                 char* value, size_t capacity) {
  if (capacity == 0) return;
  std::string found = IniValue(file, section, key).value_or(fallback);
  size_t length = ShiftJisPrefixLength(found, capacity - 1);
  std::memcpy(value, found.data(), length);
  value[length] = '\0';
}

int32_t ProfileInt(const IniFile& file, const char* section, const char* key, int32_t fallback) {
  char value[30];
  ProfileText(file, section, key, "", value, sizeof value);
  if (value[0] == '\0') return fallback;
  const char* at = value;
  while (*at == ' ' || *at == '\t') ++at;
  bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  uint32_t number = 0;
  while (*at >= '0' && *at <= '9') number = number * 10 + static_cast<uint32_t>(*at++ - '0');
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

RuleProfileReader ProfileReaderFor(const IniFile& file) {
  return {ReaderInt, ReaderText, const_cast<IniFile*>(&file)};
}

}  // namespace kovinard
