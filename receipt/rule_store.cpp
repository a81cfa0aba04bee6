/*
 * Holds the global rule table and converts between a stored value and its three fields.
 * ParseRuleValue copies header name and search text with CopyEscapedField, the second call
 * starting where the first ended, and takes the rest as folder path; FormatRuleValue does the
 * reverse. Parsing cuts a field that is too long, while formatting gives up the whole value.
 */
#include "receipt/rule_store.h"

#include <cstring>

#include "text/bounded_text.h"

kovinard::RuleTableRecord RuleTable;

namespace {

// Copies one colon-ended field starting at `at`; returns where the next field
// starts and whether the field's ending colon was found.
struct FieldEnd {
  size_t next;
  bool ended;
};

FieldEnd CopyEscapedField(std::string_view value, size_t at, char* field, size_t capacity) {
  size_t length = 0;
  auto put = [&](char byte) {
    // Bytes beyond capacity - 1 are dropped but the scan goes on, since the field's ending colon
    // still has to be found.
    if (length + 1 < capacity) field[length++] = byte;
  };
  while (at < value.size()) {
    char byte = value[at];
    if (byte != ':') {
      put(byte);
      ++at;
      continue;
    }
    if (at + 1 < value.size() && value[at + 1] == ':') {
      put(':');
      at += 2;
      continue;
    }
    field[length] = '\0';
    // The separator byte after the ending colon belongs to no field; a value
    // that ends right after the colon has none.
    size_t next = at + 1 < value.size() ? at + 2 : value.size();
    return {next, true};
  }
  field[length] = '\0';
  return {value.size(), false};
}

void DropSearchAnchors(char* searchText) {
  size_t length = std::strlen(searchText);
  if (length > 0 && searchText[length - 1] == '$') searchText[length - 1] = '\0';
}

}  // namespace

int ParseRuleValue(std::string_view value, const kovinard::RuleFieldBuffers& fields,
                   bool dropAnchors) {
  if (fields.capacity == 0) return 0;
  fields.headerName[0] = fields.searchText[0] = fields.folderPath[0] = '\0';
  size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  FieldEnd header = CopyEscapedField(value, 0, fields.headerName, fields.capacity);
  if (!header.ended) return 0;
  size_t searchStart = header.next;
  // The "^" is skipped in the raw value before copying, so it takes no room in the field. Only one
  // goes: "^^a" becomes "^a".
  if (dropAnchors && searchStart < value.size() && value[searchStart] == '^') ++searchStart;
  FieldEnd search = CopyEscapedField(value, searchStart, fields.searchText, fields.capacity);
  if (dropAnchors) DropSearchAnchors(fields.searchText);
  if (!search.ended) return 0;
  std::string_view rest = value.substr(search.next);
  size_t length = rest.size() < fields.capacity ? rest.size() : fields.capacity - 1;
  std::memcpy(fields.folderPath, rest.data(), length);
  fields.folderPath[length] = '\0';
  return 1;
}

int FormatRuleValue(std::string_view headerName, std::string_view searchText,
                    std::string_view folderPath, char* value, size_t capacity) {
  if (capacity == 0) return 0;
  size_t length = 0;
  bool fits = true;
  auto put = [&](char byte) {
    if (length + 1 < capacity)
      value[length++] = byte;
    else
      fits = false;
  };
  for (std::string_view field : {headerName, searchText}) {
    for (char byte : field) {
      put(byte);
      // Header name "X:", search text "a" and folder path "f" give "X::: a: f": the doubled colon,
      // then the ending one and its blank.
      if (byte == ':') put(':');
    }
    put(':');
    put(' ');
  }
  for (char byte : folderPath) put(byte);
  value[fits ? length : 0] = '\0';
  return fits ? 1 : 0;
}

bool kovinard::IsRuleListEnd(std::string_view value) {
  // Only the first four bytes count, so a longer value that begins with "NULL" ends the list too.
  return value.substr(0, 4) == kovinard::kRuleListEnd;
}

void kovinard::FormatRuleKey(char (&key)[16], int32_t number) {
  CopyText(key, sizeof key, kRuleKeyPrefix);
  // At most ten digits, with the four letters and the NUL, take 15 of the 16 bytes.
  AppendDecimal(key, sizeof key, static_cast<uint32_t>(number));
}
