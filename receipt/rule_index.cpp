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

// Names are mostly written as the header is: equal bytes are equal names.
bool SameName(bool folded, std::string_view a, std::string_view b) {
  return a == b || (folded && EqualIgnoringCase(a, b));
}

// The name equal to `text` (whose hash is `hash`) under the order's
// comparison, or kChainEnd.
int16_t NameFor(const RuleNameOrder& order, const DistributionRule* rules, uint32_t hash,
                std::string_view text) {
  for (int16_t name = order.buckets[BucketOf(hash)]; name != kChainEnd; name = order.nextName[name])
    if (order.nameHash[name] == hash &&
        static_cast<size_t>(order.nameLength[name]) == text.size() &&
        SameName(order.folded, NameText(order, rules, name), text))
      return name;
  return kChainEnd;
}

// Rules of one name are chained in table order behind the name's first rule.
void AddRule(RuleNameOrder& order, const DistributionRule* rules, int16_t rule,
             int16_t (&lastRule)[kMaxRules]) {
  std::string_view text = HeaderNameOf(rules[rule]);
  uint32_t hash = kEmptyHash;
  bool inCharacter = false;
  for (char byte : text) {
    hash = HashStep(hash, ComparedByte(order.folded, byte, inCharacter));
    size_t bit = PrefixBitOf(hash);
    order.prefixes[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  order.nextRule[rule] = kChainEnd;
  int16_t name = NameFor(order, rules, hash, text);
  if (name != kChainEnd) {
    order.nextRule[lastRule[name]] = rule;
    lastRule[name] = rule;
    return;
  }
  name = order.names++;
  order.nextName[name] = order.buckets[BucketOf(hash)];
  order.buckets[BucketOf(hash)] = name;
  order.firstRule[name] = lastRule[name] = rule;
  order.nameLength[name] = static_cast<int16_t>(text.size());
  order.nameHash[name] = hash;
  order.longestName = std::max(order.longestName, order.nameLength[name]);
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
  order.names = order.longestName = 0;
  std::fill(std::begin(order.buckets), std::end(order.buckets), kChainEnd);
  std::fill(std::begin(order.prefixes), std::end(order.prefixes), 0);
  int16_t lastRule[kMaxRules];
  for (int16_t rule = 0; rule < count; ++rule) {
    if (!index.isRule[rule]) continue;
    AddRule(order, rules, rule, lastRule);
    NoteSearchPairs(order, {rules[rule].searchText, static_cast<size_t>(index.searchLength[rule])},
                    rule);
  }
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
  // The line's first bytes, one more each step, hashed as the names were:
  // at each length, the bucket holds the name of that length that begins it.
  ComparedPrefix prefix;
  prefix.bytes = line.substr(0, std::min(line.size(), static_cast<size_t>(order.longestName)));
  prefix.ready = 0;
  const char* compared = order.folded ? prefix.lowered : line.data();
  uint32_t hash = kEmptyHash;
  size_t found = 0;
  for (size_t length = 0;; ++length) {
    // Most buckets are empty.
    if (order.buckets[BucketOf(hash)] != kChainEnd) {
      int16_t name = NameFor(order, rules, hash, {line.data(), length});
      if (name != kChainEnd) names[found++] = name;
    }
    if (length == prefix.bytes.size()) break;
    if (order.folded && length == prefix.ready) LowerMore(prefix);
    hash = HashStep(hash, compared[length]);
    if (!BeginsAName(order, hash)) break;
  }
  return found;
}

}  // namespace kovinard
