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

// A field's hash as the order compares it: its length, then its bytes four
// at a time, the last four filled up with zero bytes.
uint32_t FieldHash(const RuleNameOrder& order, std::string_view field) {
  char lowered[kRuleFieldSize];
  if (order.folded) {
    LowerAsciiLetters(field, lowered);
    field = {lowered, field.size()};
  }
  uint32_t hash = static_cast<uint32_t>(field.size());
  size_t at = 0;
  for (uint32_t word; at + sizeof word <= field.size(); at += sizeof word) {
    std::memcpy(&word, field.data() + at, sizeof word);
    hash = Spread(hash ^ word);
  }
  if (at == field.size()) return hash;
  uint32_t last = 0;
  for (size_t i = at; i < field.size(); ++i)
    last |= uint32_t{static_cast<unsigned char>(field[i])} << (8 * (i - at));
  return Spread(hash ^ last);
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
  uint32_t hash =
      fieldLength == 0 ? HashBareName(order, text) : FieldHash(order, text.substr(0, fieldLength));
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

// The names without a colon that begin the line: its first bytes, one more
// each step, hashed as the names were; at each length, the bucket holds the
// name of that length that begins it.
size_t BareNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                          std::string_view line, int16_t (&names)[kMaxNamesPerLine]) {
  size_t longest = std::min(line.size(), static_cast<size_t>(order.longestBareName));
  uint32_t hash = kEmptyHash;
  bool inCharacter = false;
  size_t found = 0;
  for (size_t length = 0;; ++length) {
    // Most buckets are empty.
    if (order.bareBuckets[BucketOf(hash)] != kChainEnd) {
      int16_t name = NameFor(order, order.bareBuckets, rules, hash, {line.data(), length});
      if (name != kChainEnd) names[found++] = name;
    }
    if (length == longest) break;
    hash = HashStep(hash, ComparedByte(order.folded, line[length], inCharacter));
    if (!BeginsAName(order, hash)) break;
  }
  return found;
}

// Adds to the `found` names in `names` those with a colon that begin the
// line, and returns how many there are then: all of them have the line's
// first field, so one look in their table finds them.
size_t AddFieldNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                              std::string_view line, int16_t (&names)[kMaxNamesPerLine],
                              size_t found) {
  size_t fieldLength = FieldLengthOf(line.substr(0, static_cast<size_t>(order.longestField)));
  if (fieldLength == 0) return found;
  uint32_t hash = FieldHash(order, line.substr(0, fieldLength));
  for (int16_t name = order.fieldBuckets[BucketOf(hash)]; name != kChainEnd;
       name = order.nextName[name]) {
    size_t length = static_cast<size_t>(order.nameLength[name]);
    if (order.nameHash[name] == hash &&
        static_cast<size_t>(order.fieldLength[name]) == fieldLength && length <= line.size() &&
        SameName(order.folded, NameText(order, rules, name), line.substr(0, length)))
      names[found++] = name;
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
  return AddFieldNamesBeginning(order, rules, line, names,
                                BareNamesBeginning(order, rules, line, names));
}

}  // namespace kovinard
