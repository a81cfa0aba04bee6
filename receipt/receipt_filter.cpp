#include "receipt/receipt_filter.h"

#include <cstdio>
#include <cstring>

#include "host/bounded_text.h"
#include "host/folded_text.h"
#include "settings/settings_store.h"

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

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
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

// A name's first byte, lowered unless the comparison is exact: the first
// byte of a text is never the second of a double-byte character.
int ChainKey(char byte, bool caseSensitive) {
  return static_cast<unsigned char>(caseSensitive ? byte : LowerLetter(byte));
}

bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  // Rules on one header mostly spell its name alike: the plain comparison first.
  return a == b || (!caseSensitive && EqualIgnoringCase(a, b));
}

// A few bytes of the name are enough to spread typical header names; equal
// hashes are told apart by comparing the names. Names equal but for case
// differ only in bytes that ChainKey lowers, so they hash alike.
size_t NameHash(std::string_view name, bool caseSensitive) {
  if (name.empty()) return 0;
  auto at = [&](size_t i) { return static_cast<size_t>(ChainKey(name[i], caseSensitive)); };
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
    if (rules.unsplittable != nullptr && rules.unsplittable[i]) {
      open.state[i] = RuleState::Failed;
      continue;
    }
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

// One header: its first line and the continuation lines after it, each
// without the line feed that folded it, the last with its own.
struct HeaderBlock {
  char text[kHeaderTextSize];
  size_t length;
  size_t lineStart[kMaxHeaderLines];
  size_t lines;
  // Filled when a rule or the partner check first needs them.
  char decoded[kHeaderTextSize];
  size_t decodedLength;
  uint16_t decodedAt[kHeaderTextSize + 1];
  bool isDecoded;
  char lowered[kHeaderTextSize];
  bool isLowered;
};

void StartBlock(HeaderBlock& block) {
  block.length = block.lines = 0;
  block.isDecoded = block.isLowered = false;
}

bool Fits(const HeaderBlock& block, std::string_view line) {
  return block.lines < kMaxHeaderLines && line.size() <= kHeaderTextSize - block.length;
}

void AddLine(HeaderBlock& block, std::string_view line) {
  block.lineStart[block.lines++] = block.length;
  std::memcpy(block.text + block.length, line.data(), line.size());
  block.length += line.size();
}

std::string_view LineOf(const HeaderBlock& block, size_t line) {
  size_t end = line + 1 < block.lines ? block.lineStart[line + 1] : block.length;
  return {block.text + block.lineStart[line], end - block.lineStart[line]};
}

struct Judging {
  OpenRules open;
  HeaderBlock block;
  const RuleSet* rules;
  const PartnerAddresses* partners;
  Utf8ToShiftJis convert;
  const TriedValues* tried;
  MailVerdict verdict;
  bool fromSeen;
};

// The decoded value that begins at byte `at` of the header's text.
std::string_view DecodedValue(Judging& judging, size_t at) {
  HeaderBlock& block = judging.block;
  if (!block.isDecoded) {
    block.decodedLength = DecodeHeaderText({block.text, block.length}, judging.convert, block.decoded,
                                           sizeof block.decoded, block.decodedAt);
    block.isDecoded = true;
  }
  size_t start = block.decodedAt[at];
  return {block.decoded + start, block.decodedLength - start};
}

std::string_view LoweredValue(Judging& judging, size_t at) {
  std::string_view value = DecodedValue(judging, at);
  HeaderBlock& block = judging.block;
  if (!block.isLowered) {
    LowerAsciiLetters({block.decoded, block.decodedLength}, block.lowered);
    block.isLowered = true;
  }
  return {block.lowered + (value.data() - block.decoded), value.size()};
}

bool ValueHolds(Judging& judging, size_t valueStart, int32_t index) {
  std::string_view search = FieldText(judging.rules->rules[index].searchText);
  std::string_view value = judging.rules->caseSensitive ? DecodedValue(judging, valueStart)
                                                        : LoweredValue(judging, valueStart);
  if (judging.tried != nullptr)
    judging.tried->tried(judging.tried->context, index, DecodedValue(judging, valueStart));
  if (judging.rules->caseSensitive) return Contains(value, search);
  return FindInLowered(value, search) != std::string_view::npos;
}

// Tries every name of one chain that begins the line: all rules with that
// name are decided on this line's header alone, and the name leaves its chain.
void TryChain(Judging& judging, int key, size_t line) {
  std::string_view text = LineOf(judging.block, line);
  bool caseSensitive = judging.rules->caseSensitive;
  int16_t* link = &judging.open.chainHead[key];
  while (*link != kChainEnd) {
    NameGroup& group = judging.open.groups[*link];
    bool begins = caseSensitive ? text.substr(0, group.name.size()) == group.name
                                : BeginsWithIgnoringCase(text, group.name);
    if (!begins) {
      link = &group.nextGroup;
      continue;
    }
    size_t valueStart = judging.block.lineStart[line] + group.name.size();
    for (int16_t i = group.firstRule; i != kChainEnd; i = judging.open.nextInGroup[i])
      judging.open.state[i] = ValueHolds(judging, valueStart, i) ? RuleState::Matched : RuleState::Failed;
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

// The bytes an address is made of (RFC 5322 atext, dots and the at sign).
bool IsAddressByte(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  return byte != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~.@", byte) != nullptr;
}

// Whether the address, ignoring case, stands in the lowered value with no
// address byte right before or after it.
bool HoldsWholeAddress(std::string_view lowered, std::string_view address) {
  if (address.empty()) return true;
  bool afterAddressByte = false;
  for (size_t at = 0; at < lowered.size();) {
    if (!afterAddressByte && LoweredBeginsWith(lowered.substr(at), address)) {
      size_t after = at + address.size();
      if (after == lowered.size() || !IsAddressByte(static_cast<unsigned char>(lowered[after]))) return true;
    }
    unsigned char byte = static_cast<unsigned char>(lowered[at]);
    bool doubleByte = IsShiftJisLeadByte(byte) && at + 1 < lowered.size();
    afterAddressByte = !doubleByte && IsAddressByte(byte);
    at += doubleByte ? 2 : 1;
  }
  return false;
}

// The partner whose address the value holds, the Honey first; -1 for neither.
int32_t PartnerInFrom(Judging& judging, size_t valueStart) {
  std::string_view value = LoweredValue(judging, valueStart);
  value = value.substr(0, value.find('\n'));
  if (HoldsWholeAddress(value, judging.partners->honey)) return kPartnerHoney;
  return HoldsWholeAddress(value, judging.partners->darling) ? kPartnerDarling : -1;
}

// Judges one complete header, line by line as they were read.
void JudgeBlock(Judging& judging) {
  for (size_t line = 0; line < judging.block.lines; ++line) {
    std::string_view text = LineOf(judging.block, line);
    if (!judging.fromSeen && text.substr(0, sizeof kFromHeader - 1) == kFromHeader) {
      judging.fromSeen = true;
      judging.verdict.partner = PartnerInFrom(judging, judging.block.lineStart[line] + sizeof kFromHeader - 1);
      judging.verdict.fromPartner = judging.verdict.partner >= 0;
    }
    TryChain(judging, kEmptyNameChain, line);
    if (!text.empty()) TryChain(judging, ChainKey(text[0], judging.rules->caseSensitive), line);
  }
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
                            const RuleSet& rules, Utf8ToShiftJis convert, const TriedValues* tried) {
  Judging judging;
  judging.rules = &rules;
  judging.partners = &partners;
  judging.convert = convert;
  judging.tried = tried;
  judging.verdict = {false, -1, -1};
  judging.fromSeen = false;
  GroupRules(judging.open, rules);
  HeaderBlock& block = judging.block;
  StartBlock(block);
  auto decided = [&] { return judging.fromSeen && RulesDecided(judging.open); };
  bool lineEnded = true;  // the piece before ended with its line feed
  char piece[kMailLineSize];
  while (size_t length = ReadMailLine(reader, piece)) {
    bool endsLine = piece[length - 1] == '\n';
    bool lineFeedAlone = length == 1 && endsLine;
    if (lineFeedAlone && lineEnded) break;  // the empty line that ends the header
    bool continuesLine = !lineEnded;
    lineEnded = endsLine;
    if (lineFeedAlone && continuesLine) {  // the line feed of a line of 1023 bytes
      if (block.length < kHeaderTextSize) block.text[block.length++] = '\n';
      continue;
    }
    std::string_view line(piece, std::strlen(piece));  // as the string functions see it
    bool folded = block.lines > 0 && !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (folded && Fits(block, line)) {
      if (block.length > 0 && block.text[block.length - 1] == '\n') --block.length;
      AddLine(block, line);
      continue;
    }
    if (block.lines > 0) {
      JudgeBlock(judging);
      StartBlock(block);
      if (decided()) break;
    }
    AddLine(block, line);
  }
  if (block.lines > 0) JudgeBlock(judging);
  judging.verdict.rule = FirstMatchedRule(judging.open);
  return judging.verdict;
}

int FilterReceivedMail(const char* mailPath, const PartnerAddresses& partners,
                       const RuleSet& rules, bool keepCopy, const ReceiptActions& actions) {
  if (BoundedLength(mailPath, kPathSize) == kPathSize) return 0;
  std::FILE* file = std::fopen(mailPath, "rb");
  if (file == nullptr) return 0;
  TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
  MailVerdict verdict = JudgeMailHeader(reader, partners, rules, actions.convertUtf8);
  std::fclose(file);
  if (verdict.fromPartner) actions.announcePartner();
  if (verdict.rule < 0) return 0;
  if (actions.importMail(mailPath, rules.rules[verdict.rule].folderPath) == 0) return 0;
  return keepCopy ? 0 : kLeaveOutOfMailbox;
}

}  // namespace kovinard
