// The filter's header reading and matching over arbitrary mail bytes, held
// against a plain reading of the rules: the whole file turned to text first,
// cut into the pieces that fgets with 1024 bytes gives, and every rule tried
// on its own from the first piece on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "receipt/receipt_filter.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Text(size_t maxLength) {
    size_t length = Byte() % (maxLength + 1);
    std::string text;
    while (length-- && size) text.push_back(static_cast<char>(Byte()));
    return text;
  }
};

struct MemorySource {
  const std::string* bytes;
  size_t at;
  size_t step;
};

size_t ReadMemory(void* source, unsigned char* into, size_t capacity) {
  auto& memory = *static_cast<MemorySource*>(source);
  size_t count = std::min({capacity, memory.step, memory.bytes->size() - memory.at});
  std::memcpy(into, memory.bytes->data() + memory.at, count);
  memory.at += count;
  return count;
}

std::vector<std::string> HeaderPieces(const std::string& file) {
  std::string text;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\x1A') break;
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    text.push_back(file[i]);
  }
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    size_t length = end == std::string::npos ? text.size() - at : end - at + 1;
    if (length > 1023) length = 1023;
    std::string piece = text.substr(at, length);
    at += length;
    if (piece == "\n") break;
    pieces.push_back(piece.c_str());  // as the string functions see it
  }
  return pieces;
}

std::string Lowered(std::string text) {
  for (char& byte : text)
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + 0x20);
  return text;
}

kovinard::MailVerdict PlainVerdict(const std::vector<std::string>& pieces, const std::vector<DistributionRule>& rules,
                                   bool caseSensitive, const char* honey, const char* darling) {
  kovinard::MailVerdict verdict = {false, -1};
  for (const std::string& piece : pieces) {
    if (std::strncmp(piece.c_str(), "From:", 5) != 0) continue;
    std::string value = piece.substr(5, piece.find('\n') == std::string::npos ? std::string::npos : piece.find('\n') - 5);
    verdict.fromPartner = std::strstr(value.c_str(), honey) || std::strstr(value.c_str(), darling);
    break;
  }
  for (size_t i = 0; i < rules.size() && verdict.rule < 0; ++i) {
    std::string name = rules[i].headerName;
    std::string search = rules[i].searchText;
    for (const std::string& piece : pieces) {
      std::string start = piece.substr(0, name.size());
      if (caseSensitive ? start != name : Lowered(start) != Lowered(name)) continue;
      std::string value = piece.substr(name.size());
      bool holds = caseSensitive ? value.find(search) != std::string::npos
                                 : Lowered(value).find(Lowered(search)) != std::string::npos;
      if (holds) verdict.rule = static_cast<int32_t>(i);
      break;
    }
  }
  return verdict;
}

void CopyField(char (&field)[kovinard::kRuleFieldSize], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = {data, size};
  uint8_t flags = input.Byte();
  bool caseSensitive = flags & 1;
  size_t step = 1 + input.Byte() * 17;
  std::vector<DistributionRule> rules(input.Byte() % 12);
  // Names from a few that differ only in case or length share lines and groups.
  static const char* const kNames[] = {"", "F", "From", "from", "FROM", "From:", "Fro", "To", "to:", "X-"};
  for (DistributionRule& rule : rules) {
    uint8_t pick = input.Byte();
    CopyField(rule.headerName, pick < 200 ? kNames[pick % 10] : input.Text(12));
    CopyField(rule.searchText, input.Text(12));
    CopyField(rule.folderPath, "box");
  }
  char honey[kovinard::kRuleFieldSize], darling[kovinard::kRuleFieldSize];
  CopyField(honey, input.Text(16));
  CopyField(darling, input.Text(16));
  std::string file(reinterpret_cast<const char*>(input.data), input.size);
  // Long lines without a thousand bytes of input.
  if (flags & 2) file.insert(0, std::string(1000 + flags % 40, 'x'));

  MemorySource memory = {&file, 0, step};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  kovinard::RuleSet set = {rules.data(), static_cast<int32_t>(rules.size()), caseSensitive};
  kovinard::MailVerdict verdict = kovinard::JudgeMailHeader(reader, {honey, darling}, set, kovinard::PlatformUtf8ToShiftJis);
  kovinard::MailVerdict expected = PlainVerdict(HeaderPieces(file), rules, caseSensitive, honey, darling);
  Check(verdict.fromPartner == expected.fromPartner);
  Check(verdict.rule == expected.rule);
  return 0;
}
