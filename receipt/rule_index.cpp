#include "receipt/rule_index.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "text/bounded_text.h"
#include "text/folded_text.h"

namespace kovinard {

namespace {

std::string_view HeaderNameOf(const DistributionRule& rule) {
  return {rule.headerName, BoundedLength(rule.headerName, sizeof rule.headerName)};
}

std::string_view NameText(const RuleNameOrder& order, const DistributionRule* rules, int16_t name) {
  return {rules[order.firstRule[name]].headerName, static_cast<size_t>(order.nameLength[name])};
}

// The next byte as the order compares it: lowered where it begins a
// character, when the order folds. `inCharacter` tells that the byte before
// began a double-byte character.
char ComparedByte(bool folded, char byte, bool& inCharacter) {
  bool beginsCharacter = !inCharacter;
  inCharacter = beginsCharacter && IsShiftJisLeadByte(static_cast<unsigned char>(byte));
  return folded && beginsCharacter ? LowerLetter(byte) : byte;
}

// The first bytes of a line as an order compares them, lowered as the walk
// over them reaches them: the first eight alone when they are seven-bit
// bytes, since most lines begin no name longer than that, then all the rest.
struct ComparedPrefix {
  std::string_view bytes;
  size_t ready;  // how many are lowered; where the lowering stopped, a character begins
  char lowered[kRuleFieldSize];
};

void LowerMore(ComparedPrefix& prefix) {
  uint64_t word;
  if (prefix.ready == 0 && prefix.bytes.size() > sizeof word) {
    std::memcpy(&word, prefix.bytes.data(), sizeof word);
    if ((word & kHighBits) == 0) {
      word = LowerSevenBitWord(word);
      std::memcpy(prefix.lowered, &word, sizeof word);
      prefix.ready = sizeof word;
      return;
    }
  }
  LowerAsciiLetters(prefix.bytes.substr(prefix.ready), prefix.lowered + prefix.ready);
  prefix.ready = prefix.bytes.size();
}

// FNV-1a over the bytes as compared, so that texts equal under the
// comparison hash alike.
constexpr uint32_t kEmptyHash = 2166136261u;

uint32_t HashStep(uint32_t hash, char compared) {
  return (hash ^ static_cast<unsigned char>(compared)) * 16777619u;
}

// The hash spread over all bits, for the bucket and the prefix bit.
uint32_t Spread(uint32_t hash) { return hash * 2654435761u; }

size_t BucketOf(uint32_t hash) { return Spread(hash) >> (32 - kNameBucketBits); }

size_t PrefixBitOf(uint32_t hash) { return Spread(hash) % kNamePrefixBits; }

bool BeginsAName(const RuleNameOrder& order, uint32_t hash) {
  size_t bit = PrefixBitOf(hash);
  return (order.prefixes[bit / 64] >> (bit % 64) & 1) != 0;
}

// A field's hash: its bytes as compared, eight at a time from its start,
// the last eight filled up with zero bytes, then its length.
constexpr uint64_t kFieldMix = 0x9E3779B97F4A7C15ull;

uint64_t MixWord(uint64_t hash, uint64_t word) { return (hash ^ word) * kFieldMix; }

uint64_t MixWords(uint64_t hash, std::string_view compared) {
  for (size_t at = 0; at < compared.size(); at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, compared.data() + at, std::min(sizeof word, compared.size() - at));
    hash = MixWord(hash, word);
  }
  return hash;
}

uint32_t FinishField(uint64_t hash, size_t length) {
  return static_cast<uint32_t>(MixWord(hash, length) >> 32);
}

uint32_t FieldHash(std::string_view compared) {
  return FinishField(MixWords(0, compared), compared.size());
}

// `text` as the order compares it; `lowered` (text.size() bytes) holds it when the order folds.
std::string_view ComparedText(const RuleNameOrder& order, std::string_view text, char* lowered) {
  if (!order.folded) return text;
  LowerAsciiLetters(text, lowered);
  return {lowered, text.size()};
}

// A colon is never the second byte of a double-byte character, nor changed
// by lowering: a name with a colon begins only lines whose first colon is
// where its own first colon is.
size_t FieldLengthOf(std::string_view text) {
  size_t colon = text.find(':');
  return colon == std::string_view::npos ? 0 : colon + 1;
}

// Names are mostly written as the header is: equal bytes are equal names.
bool SameName(bool folded, std::string_view a, std::string_view b) {
  return a == b || (folded && EqualIgnoringCase(a, b));
}

// The name in `buckets` equal to `text` (whose hash there is `hash`) under
// the order's comparison, or kChainEnd.
int16_t NameFor(const RuleNameOrder& order, const int16_t (&buckets)[kNameBuckets],
                const DistributionRule* rules, uint32_t hash, std::string_view text) {
  for (int16_t name = buckets[BucketOf(hash)]; name != kChainEnd; name = order.nextName[name])
    if (order.nameHash[name] == hash &&
        static_cast<size_t>(order.nameLength[name]) == text.size() &&
        SameName(order.folded, NameText(order, rules, name), text))
      return name;
  return kChainEnd;
}

// The hash of a name without a colon, its prefixes noted on the way.
uint32_t HashBareName(RuleNameOrder& order, std::string_view text) {
  uint32_t hash = kEmptyHash;
  bool inCharacter = false;
  for (char byte : text) {
    hash = HashStep(hash, ComparedByte(order.folded, byte, inCharacter));
    size_t bit = PrefixBitOf(hash);
    order.prefixes[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  return hash;
}

// Rules of one name are chained in table order behind the name's first rule.
void AddRule(RuleNameOrder& order, const DistributionRule* rules, int16_t rule,
             int16_t (&lastRule)[kMaxRules]) {
  std::string_view text = HeaderNameOf(rules[rule]);
  size_t fieldLength = FieldLengthOf(text);
  char lowered[kRuleFieldSize];
  uint32_t hash = fieldLength == 0
                      ? HashBareName(order, text)
                      : FieldHash(ComparedText(order, text.substr(0, fieldLength), lowered));
  int16_t(&buckets)[kNameBuckets] = fieldLength == 0 ? order.bareBuckets : order.fieldBuckets;
  order.nextRule[rule] = kChainEnd;
  int16_t name = NameFor(order, buckets, rules, hash, text);
  if (name != kChainEnd) {
    order.nextRule[lastRule[name]] = rule;
    lastRule[name] = rule;
    return;
  }
  name = order.names++;
  order.nextName[name] = buckets[BucketOf(hash)];
  buckets[BucketOf(hash)] = name;
  order.firstRule[name] = lastRule[name] = rule;
  order.nameLength[name] = static_cast<int16_t>(text.size());
  order.fieldLength[name] = static_cast<int16_t>(fieldLength);
  order.nameHash[name] = hash;
  int16_t& longest = fieldLength == 0 ? order.longestBareName : order.longestField;
  longest = std::max(longest, static_cast<int16_t>(fieldLength == 0 ? text.size() : fieldLength));
}

// The first pairs of neighbouring bytes of a rule's search text as the order
// compares them, for the filter's quick test of a value.
void NoteSearchPairs(RuleNameOrder& order, std::string_view search, int16_t rule) {
  uint16_t(&pairs)[kSearchPairsNoted] = order.searchPairs[rule];
  bool inCharacter = false;
  char before = 0;
  size_t noted = 0;
  for (size_t at = 0; at < search.size() && noted < kSearchPairsNoted; ++at) {
    char compared = ComparedByte(order.folded, search[at], inCharacter);
    if (at > 0)
      pairs[noted++] = static_cast<uint16_t>(
          PairBit(static_cast<unsigned char>(before), static_cast<unsigned char>(compared)));
    before = compared;
  }
  for (; noted > 0 && noted < kSearchPairsNoted; ++noted) pairs[noted] = pairs[noted - 1];
}

void IndexOrder(RuleNameOrder& order, bool folded, const DistributionRule* rules,
                const RuleNameIndex& index, int32_t count) {
  order.folded = folded;
  order.names = order.longestBareName = order.longestField = 0;
  std::fill(std::begin(order.bareBuckets), std::end(order.bareBuckets), kChainEnd);
  std::fill(std::begin(order.fieldBuckets), std::end(order.fieldBuckets), kChainEnd);
  std::fill(std::begin(order.prefixes), std::end(order.prefixes), 0);
  int16_t lastRule[kMaxRules];
  for (int16_t rule = 0; rule < count; ++rule) {
    if (!index.isRule[rule]) continue;
    AddRule(order, rules, rule, lastRule);
    NoteSearchPairs(order, {rules[rule].searchText, static_cast<size_t>(index.searchLength[rule])},
                    rule);
  }
}

// The names without a colon that begin the line, shortest first: its first
// bytes, one more each step, hashed as the names were; at each length, the
// bucket holds the name of that length that begins it.
size_t BareNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                          std::string_view line, int16_t (&names)[kMaxNamesPerLine]) {
  ComparedPrefix prefix;
  prefix.bytes = line.substr(0, static_cast<size_t>(order.longestBareName));
  prefix.ready = 0;
  const char* compared = order.folded ? prefix.lowered : line.data();
  uint32_t hash = kEmptyHash;
  size_t found = 0;
  for (size_t length = 0;; ++length) {
    // Most buckets are empty.
    if (order.bareBuckets[BucketOf(hash)] != kChainEnd) {
      int16_t name = NameFor(order, order.bareBuckets, rules, hash, {line.data(), length});
      if (name != kChainEnd) names[found++] = name;
    }
    if (length == prefix.bytes.size()) break;
    if (order.folded && length == prefix.ready) LowerMore(prefix);
    hash = HashStep(hash, compared[length]);
    if (!BeginsAName(order, hash)) break;
  }
  return found;
}

struct LineField {
  size_t length;  // up to and with the first colon, 0 for none
  uint32_t hash;  // as FieldHash gives it
};

// The line's first field if it ends within `most` bytes: found and hashed
// eight bytes at a time while they are seven-bit bytes, then byte by byte.
LineField FirstFieldOf(const RuleNameOrder& order, std::string_view line, size_t most) {
  uint64_t hash = 0;
  size_t at = 0;
  for (uint64_t word; at + sizeof word <= line.size() && at < most; at += sizeof word) {
    std::memcpy(&word, line.data() + at, sizeof word);
    if ((word & kHighBits) != 0) break;
    if (order.folded) word = LowerSevenBitWord(word);
    // The lowest byte marked is the first colon.
    uint64_t differences = word ^ (':' * kEveryByte);
    uint64_t colons = (differences - kEveryByte) & ~differences & kHighBits;
    if (colons != 0) {
      size_t bytes = static_cast<size_t>(__builtin_ctzll(colons)) / 8 + 1;
      if (at + bytes > most) return {0, 0};
      if (bytes < sizeof word) word &= (uint64_t{1} << (8 * bytes)) - 1;
      return {at + bytes, FinishField(MixWord(hash, word), at + bytes)};
    }
    hash = MixWord(hash, word);
  }
  // Here a character begins.
  uint64_t word = 0;
  bool inCharacter = false;
  for (; at < std::min(line.size(), most); ++at) {
    char compared = ComparedByte(order.folded, line[at], inCharacter);
    word |= uint64_t{static_cast<unsigned char>(compared)} << (8 * (at % sizeof word));
    if (compared == ':') return {at + 1, FinishField(MixWord(hash, word), at + 1)};
    if (at % sizeof word == sizeof word - 1) {
      hash = MixWord(hash, word);
      word = 0;
    }
  }
  return {0, 0};
}

// The names with a colon that begin the line, shortest first, put into
// `names` after the `before` found there: all of them have the line's first
// field, so one look in their table finds them.
size_t FieldNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                           std::string_view line, int16_t (&names)[kMaxNamesPerLine],
                           size_t before) {
  LineField field = FirstFieldOf(order, line, static_cast<size_t>(order.longestField));
  if (field.length == 0) return 0;
  size_t fieldLength = field.length;
  uint32_t hash = field.hash;
  size_t found = 0;
  for (int16_t name = order.fieldBuckets[BucketOf(hash)]; name != kChainEnd;
       name = order.nextName[name]) {
    size_t length = static_cast<size_t>(order.nameLength[name]);
    if (order.nameHash[name] != hash ||
        static_cast<size_t>(order.fieldLength[name]) != fieldLength || length > line.size() ||
        !SameName(order.folded, NameText(order, rules, name), line.substr(0, length)))
      continue;
    size_t at = before + found++;
    for (; at > before && order.nameLength[names[at - 1]] > order.nameLength[name]; --at)
      names[at] = names[at - 1];
    names[at] = name;
  }
  return found;
}

}  // namespace

void IndexRuleNames(const DistributionRule* rules, const bool* unsplittable, int32_t count,
                    RuleNameIndex& index) {
  count = std::clamp(count, 0, kMaxRules);
  for (int32_t rule = 0; rule < kMaxRules; ++rule) {
    index.isRule[rule] = rule < count && (unsplittable == nullptr || !unsplittable[rule]);
    index.searchLength[rule] =
        index.isRule[rule]
            ? static_cast<int16_t>(BoundedLength(rules[rule].searchText, kRuleFieldSize))
            : 0;
  }
  IndexOrder(index.exact, false, rules, index, count);
  IndexOrder(index.folded, true, rules, index, count);
}

const RuleNameOrder& NameOrderFor(const RuleNameIndex& index, bool caseSensitive) {
  return caseSensitive ? index.exact : index.folded;
}

size_t NamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                      std::string_view line, int16_t (&names)[kMaxNamesPerLine]) {
  if (order.names == 0) return 0;
  size_t found = BareNamesBeginning(order, rules, line, names);
  return found + FieldNamesBeginning(order, rules, line, names, found);
}

}  // namespace kovinard
