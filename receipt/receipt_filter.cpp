#include "receipt/receipt_filter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "receipt/rule_index.h"
#include "text/bounded_text.h"
#include "text/folded_text.h"
#include "settings/settings_store.h"

namespace kovinard {

namespace {

constexpr int kEndOfFile = -1;
constexpr unsigned char kCtrlZ = 0x1A;

int RawByte(TextModeReader& reader, bool consume) {
  if (reader.at == reader.end) {
    if (reader.cutAtCtrlZ) return kEndOfFile;
    reader.at = 0;
    reader.end = reader.read(reader.source, reader.chunk, sizeof reader.chunk);
    if (reader.end == 0) return kEndOfFile;
    // Found once per chunk, so that the lines need not look for it.
    if (const void* ctrlZ = std::memchr(reader.chunk, kCtrlZ, reader.end)) {
      reader.end = static_cast<const unsigned char*>(ctrlZ) - reader.chunk;
      reader.cutAtCtrlZ = true;
      if (reader.end == 0) return kEndOfFile;
    }
  }
  int byte = reader.chunk[reader.at];
  if (consume) ++reader.at;
  return byte;
}

int TextByte(TextModeReader& reader) {
  if (reader.finished) return kEndOfFile;
  int byte = RawByte(reader, true);
  if (byte == kEndOfFile) {
    reader.finished = true;
    return kEndOfFile;
  }
  if (byte == '\r' && RawByte(reader, false) == '\n') return RawByte(reader, true);
  return byte;
}

// Each rule is decided on the first line that begins with its name; the
// lowest rule not yet decided tells when the verdict is known.
enum class RuleState : unsigned char { Failed, Open, Matched };

struct OpenRules {
  const RuleNameOrder* order;
  RuleState state[kMaxRules];
  int32_t count;
  int32_t lowestUndecided;
};

// Only the rules in the index are tried: an entry left out is no rule.
void OpenIndexedRules(OpenRules& open, const RuleSet& rules) {
  open.order = &NameOrderFor(*rules.names, rules.caseSensitive);
  open.count = std::clamp(rules.count, 0, kMaxRules);
  open.lowestUndecided = 0;
  for (int32_t i = 0; i < open.count; ++i)
    open.state[i] = rules.names->isRule[i] ? RuleState::Open : RuleState::Failed;
}

// One header: its first line and the continuation lines after it, each
// without the line feed that folded it, the last with its own.
struct HeaderBlock {
  char text[kHeaderTextSize];
  size_t length;
  size_t lineStart[kMaxHeaderLines];
  size_t lines;
  // Filled when a rule or the partner check first needs them; a text that
  // needs no decoding is its own decoded form, and is not copied.
  char decoded[kHeaderTextSize];
  const char* decodedText;
  size_t decodedLength;
  bool decodedIsText;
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

// The pairs of neighbouring bytes that a value holds (PairBit): those
// marked with the number of the latest gathering, so that none need clearing
// but once in 255 gatherings.
struct BytePairs {
  uint8_t gathering[kPairBits];
  uint8_t latest;
};

void GatherPairs(BytePairs& pairs, std::string_view value) {
  if (++pairs.latest == 0) {
    std::fill(std::begin(pairs.gathering), std::end(pairs.gathering), 0);
    pairs.latest = 1;
  }
  for (size_t at = 1; at < value.size(); ++at)
    pairs.gathering[PairBit(static_cast<unsigned char>(value[at - 1]),
                            static_cast<unsigned char>(value[at]))] = pairs.latest;
}

struct Judging {
  BytePairs pairs;  // of the value the rules of a name are tried on
  OpenRules open;
  HeaderBlock block;
  char piece[kMailLineSize];
  const RuleSet* rules;
  const PartnerAddresses* partners;
  ToShiftJis convert;
  const TriedValues* tried;
  MailVerdict verdict;
  bool fromSeen;
};

// Decodes the header's text once, when a rule or the partner check first
// needs it; out of line, so that the values' look-ups stay short.
[[gnu::noinline]] void DecodeBlock(Judging& judging) {
  HeaderBlock& block = judging.block;
  std::string_view text(block.text, block.length);
  // The lowered form, when the rules need it, on the same pass.
  bool folded = !judging.rules->caseSensitive;
  block.decodedIsText = IsOwnDecodedForm(text, folded ? block.lowered : nullptr);
  block.isLowered = folded && block.decodedIsText;
  block.decodedText = block.decodedIsText ? block.text : block.decoded;
  block.decodedLength = block.decodedIsText
                            ? block.length
                            : DecodeHeaderText(text, judging.convert, block.decoded,
                                               sizeof block.decoded, block.decodedAt);
  block.isDecoded = true;
}

// The decoded value that begins at byte `at` of the header's text.
std::string_view DecodedValue(Judging& judging, size_t at) {
  HeaderBlock& block = judging.block;
  if (!block.isDecoded) DecodeBlock(judging);
  size_t start = block.decodedIsText ? at : block.decodedAt[at];
  return {block.decodedText + start, block.decodedLength - start};
}

std::string_view LoweredValue(Judging& judging, size_t at) {
  std::string_view value = DecodedValue(judging, at);
  HeaderBlock& block = judging.block;
  if (!block.isLowered) {
    LowerAsciiLetters({block.decodedText, block.decodedLength}, block.lowered);
    block.isLowered = true;
  }
  return {block.lowered + (value.data() - block.decodedText), value.size()};
}

// Whether the value holds the pairs that the index noted of the rule's
// search text: when it lacks one, it cannot hold the text.
bool MayHold(const BytePairs& pairs, const uint16_t (&searchPairs)[kSearchPairsNoted]) {
  bool holdsAll = true;
  for (uint16_t bit : searchPairs) holdsAll &= pairs.gathering[bit] == pairs.latest;
  return holdsAll;
}

// Whether the value holds the rule's search text, as the rules compare.
bool ValueHolds(const RuleSet& rules, const RuleNameOrder& order, std::string_view compared,
                const BytePairs* pairs, int32_t index) {
  std::string_view search(rules.rules[index].searchText,
                          static_cast<size_t>(rules.names->searchLength[index]));
  if (pairs != nullptr && search.size() > 1 && !MayHold(*pairs, order.searchPairs[index]))
    return false;
  return FindComparedPart(compared, search, order.searchHead[index], order.folded) !=
         std::string_view::npos;
}

// Decides the rules of every name that begins the line and was not met on
// an earlier line: all rules of a name are decided on its first line, on
// the one value that follows the name.
void TryNamesBeginning(Judging& judging, size_t line) {
  OpenRules& open = judging.open;
  const RuleNameOrder& order = *open.order;
  int16_t names[kMaxNamesPerLine];
  size_t found = NamesBeginning(order, judging.rules->rules, LineOf(judging.block, line), names);
  for (size_t n = 0; n < found; ++n) {
    int16_t first = order.firstRule[names[n]];
    if (first >= open.count || open.state[first] != RuleState::Open) continue;
    size_t valueStart =
        judging.block.lineStart[line] + static_cast<size_t>(order.nameLength[names[n]]);
    std::string_view decoded = DecodedValue(judging, valueStart);
    std::string_view compared =
        judging.rules->caseSensitive ? decoded : LoweredValue(judging, valueStart);
    // The pairs pay for themselves only over many rules.
    constexpr int kRulesBeforePairs = 4;
    int rulesTried = 0;
    for (int16_t i = first; i != kChainEnd && i < open.count; i = order.nextRule[i]) {
      if (judging.tried != nullptr) judging.tried->tried(judging.tried->context, i, decoded);
      if (rulesTried++ == kRulesBeforePairs) GatherPairs(judging.pairs, compared);
      const BytePairs* pairs = rulesTried > kRulesBeforePairs ? &judging.pairs : nullptr;
      bool holds = ValueHolds(*judging.rules, order, compared, pairs, i);
      open.state[i] = holds ? RuleState::Matched : RuleState::Failed;
    }
  }
}

// True once the first rule in table order that matches is known, or that none does.
bool RulesDecided(OpenRules& open) {
  while (open.lowestUndecided < open.count && open.state[open.lowestUndecided] == RuleState::Failed)
    ++open.lowestUndecided;
  return open.lowestUndecided == open.count ||
         open.state[open.lowestUndecided] == RuleState::Matched;
}

// Every rule below the lowest undecided one failed.
int32_t FirstMatchedRule(const OpenRules& open) {
  const RuleState* from = open.state + open.lowestUndecided;
  const void* matched = std::memchr(from, static_cast<int>(RuleState::Matched),
                                    static_cast<size_t>(open.count - open.lowestUndecided));
  return matched == nullptr
             ? -1
             : static_cast<int32_t>(static_cast<const RuleState*>(matched) - open.state);
}

// The bytes an address is made of (RFC 5322 atext, dots and the at sign).
bool IsAddressByte(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
    return true;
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
      if (after == lowered.size() || !IsAddressByte(static_cast<unsigned char>(lowered[after])))
        return true;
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
      judging.verdict.partner =
          PartnerInFrom(judging, judging.block.lineStart[line] + sizeof kFromHeader - 1);
      judging.verdict.fromPartner = judging.verdict.partner >= 0;
    }
    TryNamesBeginning(judging, line);
  }
}

// Far too large for the host thread's stack, and used afresh by each mail:
// the host calls the filter on one thread, and nothing the judging calls
// can call it again.
Judging mailJudging;

size_t ReadFromFile(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<std::FILE*>(file));
}

}  // namespace

TextModeReader MakeTextModeReader(ByteSource read, void* source) {
  TextModeReader reader;
  reader.read = read;
  reader.source = source;
  reader.at = reader.end = 0;
  reader.cutAtCtrlZ = reader.finished = false;
  return reader;
}

size_t ReadMailLine(TextModeReader& reader, char (&line)[kMailLineSize]) {
  size_t length = 0;
  while (length < kMailLineSize - 1 && !reader.finished) {
    if (RawByte(reader, false) == kEndOfFile) {
      reader.finished = true;
      break;
    }
    // The bytes up to the first line feed, copied at once, a carriage return
    // right before it dropped; a carriage return that is the last byte at hand
    // is read with what follows, as text mode reads it. A Ctrl+Z already
    // ended the chunk.
    const unsigned char* from = reader.chunk + reader.at;
    size_t room = std::min(kMailLineSize - 1 - length, reader.end - reader.at);
    const void* found = std::memchr(from, '\n', room);
    size_t lineFeed = found ? static_cast<const unsigned char*>(found) - from : room;
    size_t plain = lineFeed > 0 && from[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
    std::memcpy(line + length, from, plain);
    length += plain;
    if (found) {
      line[length++] = '\n';
      reader.at += lineFeed + 1;
      break;
    }
    reader.at += plain;
    if (plain == room) continue;
    int byte = TextByte(reader);  // the carriage return, or the line feed after it
    line[length++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  line[length] = '\0';
  return length;
}

MailVerdict JudgeMailHeader(TextModeReader& reader, const PartnerAddresses& partners,
                            const RuleSet& rules, ToShiftJis convert, const TriedValues* tried) {
  Judging& judging = mailJudging;
  judging.rules = &rules;
  judging.partners = &partners;
  judging.convert = convert;
  judging.tried = tried;
  judging.verdict = {false, -1, -1};
  judging.fromSeen = false;
  OpenIndexedRules(judging.open, rules);
  HeaderBlock& block = judging.block;
  StartBlock(block);
  auto decided = [&] { return judging.fromSeen && RulesDecided(judging.open); };
  bool lineEnded = true;  // the piece before ended with its line feed
  char(&piece)[kMailLineSize] = judging.piece;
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

int FilterReceivedMail(const char* mailPath, const PartnerAddresses& partners, const RuleSet& rules,
                       bool keepCopy, const ReceiptActions& actions) {
  if (BoundedLength(mailPath, kPathSize) == kPathSize) return 0;
  std::FILE* file = std::fopen(mailPath, "rb");
  if (file == nullptr) return 0;
  TextModeReader reader = MakeTextModeReader(ReadFromFile, file);
  MailVerdict verdict = JudgeMailHeader(reader, partners, rules, actions.convert);
  std::fclose(file);
  if (verdict.fromPartner) actions.announcePartner();
  if (verdict.rule < 0) return 0;
  if (actions.importMail(mailPath, rules.rules[verdict.rule].folderPath) == 0) return 0;
  return keepCopy ? 0 : kLeaveOutOfMailbox;
}

}  // namespace kovinard
