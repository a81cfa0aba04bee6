// The rule string reader over arbitrary values, and the writer and reader
// agreeing on every three texts without zero bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "receipt/rule_store.h"

namespace {

constexpr size_t kValueSize = 512;  // the settings dialog's buffers

struct Buffers {
  char header[kValueSize];
  char search[kValueSize];
  char folder[kValueSize];
};

std::string WithoutAnchors(std::string search) {
  if (!search.empty() && search[0] == '^') search.erase(0, 1);
  if (!search.empty() && search.back() == '$') search.pop_back();
  return search;
}

size_t FormattedLength(std::string_view header, std::string_view search, std::string_view folder) {
  size_t length = header.size() + search.size() + folder.size() + 4;
  for (char byte : header) length += byte == ':';
  for (char byte : search) length += byte == ':';
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // Any value: never a write past a field, never a read past the value.
  for (size_t capacity : {size_t{1}, size_t{8}, kovinard::kRuleFieldSize}) {
    Buffers fields;
    for (bool anchors : {false, true}) {
      ParseRuleValue(input, {fields.header, fields.search, fields.folder, capacity}, anchors);
      FUZZ_CHECK(std::strlen(fields.header) < capacity && std::strlen(fields.search) < capacity &&
                 std::strlen(fields.folder) < capacity);
    }
  }

  // Three texts cut at zero bytes: what the writer writes, the reader gives back.
  size_t first = input.find('\0');
  size_t second = first == std::string_view::npos ? first : input.find('\0', first + 1);
  if (second == std::string_view::npos) return 0;
  std::string_view header = input.substr(0, first);
  std::string_view search = input.substr(first + 1, second - first - 1);
  std::string_view folder = input.substr(second + 1);
  folder = folder.substr(0, folder.find('\0'));
  char value[kValueSize];
  int written = FormatRuleValue(header, search, folder, value, sizeof value);
  FUZZ_CHECK(written == (FormattedLength(header, search, folder) < kValueSize ? 1 : 0));
  if (!written) {
    FUZZ_CHECK(value[0] == '\0');
    return 0;
  }
  FUZZ_CHECK(kovinard::IsRuleListEnd(value) == (header.substr(0, 4) == "NULL"));
  Buffers back;
  FUZZ_CHECK(ParseRuleValue(value, {back.header, back.search, back.folder, sizeof back.header}) ==
             1);
  FUZZ_CHECK(header == back.header && search == back.search && folder == back.folder);
  FUZZ_CHECK(ParseRuleValue(value, {back.header, back.search, back.folder, sizeof back.header},
                            true) == 1);
  FUZZ_CHECK(header == back.header && WithoutAnchors(std::string(search)) == back.search &&
             folder == back.folder);
  return 0;
}
