#include "receipt/receipt_filter.h"

#include <cstdio>
#include <cstring>

#include "host/bounded_text.h"

namespace kovinard {

namespace {

constexpr int kEndOfFile = -1;
constexpr unsigned char kCtrlZ = 0x1A;

int RawByte(TextModeReader& reader, bool consume) {
  if (reader.at == reader.end) {
    reader.at = 0;
    reader.end = reader.read(reader.source, reader.chunk, sizeof reader.chunk);
    if (reader.end == 0) return kEndOfFile;
  }
  int byte = reader.chunk[reader.at];
  if (consume) ++reader.at;
  return byte;
}

int TextByte(TextModeReader& reader) {
  if (reader.finished) return kEndOfFile;
  int byte = RawByte(reader, true);
  if (byte == kEndOfFile || byte == kCtrlZ) {
    reader.finished = true;
    return kEndOfFile;
  }
  if (byte == '\r' && RawByte(reader, false) == '\n') return RawByte(reader, true);
  return byte;
}

unsigned char FoldCase(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 0x20) : byte;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void LowerInto(std::string_view text, char* lowered) {
  for (size_t i = 0; i < text.size(); ++i)
    lowered[i] = static_cast<char>(FoldCase(static_cast<unsigned char>(text[i])));
}

bool BeginsWithFolded(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(line[i])) != FoldCase(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

std::string_view FieldText(const char (&field)[kRuleFieldSize]) {
  return {field, BoundedLength(field, sizeof field)};
}

// The rules not yet tried, gathered into groups of equal header names (equal
// under the comparison in use), since a name begins the same first line for
// every rule that has it. The groups are chained by the first byte of their
// name (folded unless the comparison is exact), so that a header line only
// meets the names that could begin it; the empty name begins every line and
// waits in a chain of its own.
enum class RuleState : unsigned char { Open, Failed, Matched };
constexpr int16_t kChainEnd = -1;
constexpr int kEmptyNameChain = 256;
constexpr size_t kNameSlots = 1024;  // a power of two above twice the rules

struct NameGroup {
  std::string_view name;
  int16_t firstRule;  // the group's rules follow in table order through nextInGroup
  int16_t nextGroup;  // in the chain of the name's first byte
};

struct OpenRules {
  int16_t chainHead[257];
  NameGroup groups[kMaxRules];
  int16_t nextInGroup[kMaxRules];
  RuleState state[kMaxRules];
  int32_t count;
  int32_t lowestUndecided;
};

int ChainKey(unsigned char byte, bool caseSensitive) { return caseSensitive ? byte : FoldCase(byte); }

bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  // Rules on one header mostly spell its name alike: the plain comparison first.
  return a.size() == b.size() && (a == b || (!caseSensitive && BeginsWithFolded(a, b)));
}

// A few bytes of the name are enough to spread typical header names; equal
// hashes are told apart by comparing the names.
size_t NameHash(std::string_view name, bool caseSensitive) {
  if (name.empty()) return 0;
  auto at = [&](size_t i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    return static_cast<size_t>(caseSensitive ? byte : FoldCase(byte));
  };
  return name.size() * 31 + at(0) * 7 + at(name.size() / 2) * 131 + at(name.size() - 1) * 1031;
}

void GroupRules(OpenRules& open, const RuleSet& rules) {
  open.count = rules.count < 0 ? 0 : (rules.count > kMaxRules ? kMaxRules : rules.count);
  open.lowestUndecided = 0;
  for (int16_t& head : open.chainHead) head = kChainEnd;
  int16_t slots[kNameSlots];
  for (int16_t& slot : slots) slot = kChainEnd;
  int16_t groupCount = 0;
  // From the last rule to the first, each put in front of its group, so that
  // a group's rules run in table order.
  for (int16_t i = static_cast<int16_t>(open.count - 1); i >= 0; --i) {
    open.state[i] = RuleState::Open;
    std::string_view name = FieldText(rules.rules[i].headerName);
    size_t slot = NameHash(name, rules.caseSensitive) & (kNameSlots - 1);
    while (slots[slot] != kChainEnd && !SameName(open.groups[slots[slot]].name, name, rules.caseSensitive))
      slot = (slot + 1) & (kNameSlots - 1);
    if (slots[slot] == kChainEnd) {
      int key = name.empty() ? kEmptyNameChain : ChainKey(name[0], rules.caseSensitive);
      open.groups[groupCount] = {name, kChainEnd, open.chainHead[key]};
      open.chainHead[key] = groupCount;
      slots[slot] = groupCount++;
    }
    NameGroup& group = open.groups[slots[slot]];
    open.nextInGroup[i] = group.firstRule;
    group.firstRule = i;
  }
}

// The line as the string functions see it: up to its first zero byte.
struct HeaderLine {
  std::string_view text;
  char lowered[kMailLineSize];
  bool isLowered;
};

// Whether the lower-cased value holds the search text lower-cased.
bool ContainsFolded(std::string_view lowered, std::string_view search) {
  if (search.empty()) return true;
  char first = static_cast<char>(FoldCase(static_cast<unsigned char>(search[0])));
  for (size_t at = 0; at + search.size() <= lowered.size(); ++at) {
    const void* hit = std::memchr(lowered.data() + at, first, lowered.size() - search.size() + 1 - at);
    if (hit == nullptr) return false;
    at = static_cast<const char*>(hit) - lowered.data();
    if (BeginsWithFolded(lowered.substr(at), search)) return true;
  }
  return false;
}

bool ValueHolds(HeaderLine& line, size_t nameLength, const DistributionRule& rule, bool caseSensitive) {
  std::string_view search = FieldText(rule.searchText);
  if (caseSensitive) return Contains(line.text.substr(nameLength), search);
  if (!line.isLowered) {
    LowerInto(line.text, line.lowered);
    line.isLowered = true;
  }
  return ContainsFolded({line.lowered + nameLength, line.text.size() - nameLength}, search);
}

// Tries every name of one chain that begins the line: all rules with that
// name are decided on this line alone, and the name leaves its chain.
void TryChain(OpenRules& open, int key, HeaderLine& line, const RuleSet& rules) {
  int16_t* link = &open.chainHead[key];
  while (*link != kChainEnd) {
    NameGroup& group = open.groups[*link];
    bool begins = rules.caseSensitive ? line.text.substr(0, group.name.size()) == group.name
                                      : BeginsWithFolded(line.text, group.name);
    if (!begins) {
      link = &group.nextGroup;
      continue;
    }
    for (int16_t i = group.firstRule; i != kChainEnd; i = open.nextInGroup[i])
      open.state[i] = ValueHolds(line, group.name.size(), rules.rules[i], rules.caseSensitive)
                          ? RuleState::Matched
                          : RuleState::Failed;
    *link = group.nextGroup;
  }
}

// True once the first rule in table order that matches is known, or that none does.
bool RulesDecided(OpenRules& open) {
  while (open.lowestUndecided < open.count && open.state[open.lowestUndecided] == RuleState::Failed)
    ++open.lowestUndecided;
  return open.lowestUndecided == open.count || open.state[open.lowestUndecided] == RuleState::Matched;
}

int32_t FirstMatchedRule(const OpenRules& open) {
  for (int32_t i = 0; i < open.count; ++i)
    if (open.state[i] == RuleState::Matched) return i;
  return -1;
}

bool FromPartner(std::string_view fromLine, const PartnerAddresses& partners) {
  std::string_view value = fromLine.substr(sizeof kFromHeader - 1);
  value = value.substr(0, value.find('\n'));
  return Contains(value, partners.honey) || Contains(value, partners.darling);
}

size_t ReadFromFile(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<std::FILE*>(file));
}

}  // namespace

TextModeReader MakeTextModeReader(ByteSource read, void* source) {
  TextModeReader reader;
  reader.read = read;
  reader.source = source;
  reader.at = reader.end = 0;
  reader.finished = false;
  return reader;
}

size_t ReadMailLine(TextModeReader& reader, char (&line)[kMailLineSize]) {
  size_t length = 0;
  while (length < kMailLineSize - 1) {
    int byte = TextByte(reader);
    if (byte == kEndOfFile) break;
    line[length++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  line[length] = '\0';
  return length;
}

MailVerdict JudgeMailHeader(TextModeReader& reader, const PartnerAddresses& partners,
                            const RuleSet& rules) {
  MailVerdict verdict = {false, -1};
  OpenRules open;
  GroupRules(open, rules);
  bool fromSeen = false;
  HeaderLine line;
  char piece[kMailLineSize];
  while (size_t length = ReadMailLine(reader, piece)) {
    if (length == 1 && piece[0] == '\n') break;  // the empty line that ends the header
    line.text = std::string_view(piece, std::strlen(piece));
    line.isLowered = false;
    if (!fromSeen && line.text.substr(0, sizeof kFromHeader - 1) == kFromHeader) {
      fromSeen = true;
      verdict.fromPartner = FromPartner(line.text, partners);
    }
    TryChain(open, kEmptyNameChain, line, rules);
    if (!line.text.empty()) TryChain(open, ChainKey(line.text[0], rules.caseSensitive), line, rules);
    if (fromSeen && RulesDecided(open)) break;
  }
  verdict.rule = FirstMatchedRule(open);
  return verdict;
}

int FilterReceivedMail(const char* mailPath, const PartnerAddresses& partners,
                       const RuleSet& rules, bool keepCopy, const ReceiptActions& actions) {
  std::FILE* file = std::fopen(mailPath, "rb");
  if (file == nullptr) return 0;
  TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
  MailVerdict verdict = JudgeMailHeader(reader, partners, rules);
  std::fclose(file);
  if (verdict.fromPartner) actions.announcePartner();
  if (verdict.rule < 0) return 0;
  if (actions.importMail(mailPath, rules.rules[verdict.rule].folderPath) == 0) return 0;
  return keepCopy ? 0 : kLeaveOutOfMailbox;
}

}  // namespace kovinard
