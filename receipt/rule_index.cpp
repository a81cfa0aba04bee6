#include "receipt/rule_index.h"

#include <algorithm>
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

// The hash spread over all bits, for the bucket and the prefix bit.
uint32_t Spread(uint32_t hash) { return hash * 2654435761u; }

size_t BucketOf(uint32_t hash) { return Spread(hash) >> (32 - kNameBucketBits); }

size_t PrefixBitOf(uint32_t hash) { return Spread(hash) % kNamePrefixBits; }

bool BeginsAName(const RuleNameOrder& order, uint32_t hash) {
  size_t bit = PrefixBitOf(hash);
  return (order.prefixes[bit / 64] >> (bit % 64) & 1) != 0;
}

// The hash of compared bytes: four at a time, packed as WordAt packs them,
// the last four filled up with zero bytes. Fed one byte at a time, it gives
// the hash of every prefix on the way.
class PrefixHash {
 public:
  void Add(char compared) {
    partWord_ |= uint32_t{static_cast<unsigned char>(compared)} << (8 * (length_ % 4));
    if (++length_ % 4 != 0) return;
    words_ = Spread(words_ ^ partWord_);
    partWord_ = 0;
  }
  // Up to four bytes at once, where the bytes so far are whole words; fewer
  // only as the last.
  void AddWord(uint32_t compared, size_t count) {
    length_ += count;
    if (count < 4)
      partWord_ = compared;
    else
      words_ = Spread(words_ ^ compared);
  }
  uint32_t Value() const { return length_ % 4 == 0 ? words_ : Spread(words_ ^ partWord_); }

 private:
  uint32_t words_ = 0;     // of the whole words so far
  uint32_t partWord_ = 0;  // the bytes after them
  size_t length_ = 0;
};

// The hash of `text` as the order compares it: four bytes a step while they
// are 7-bit, lowered at once when the order folds; then byte by byte.
PrefixHash ComparedPrefixHash(bool folded, std::string_view text) {
  PrefixHash hash;
  size_t at = 0;
  for (; at < text.size(); at += 4) {
    size_t count = std::min(text.size() - at, size_t{4});
    uint32_t word = WordAt<uint32_t>(text, at);
    if ((word & static_cast<uint32_t>(kHighBits)) != 0) break;
    hash.AddWord(folded ? static_cast<uint32_t>(LowerSevenBitWord(word)) : word, count);
  }
  bool inCharacter = false;
  for (; at < text.size(); ++at) hash.Add(ComparedByte(folded, text[at], inCharacter));
  return hash;
}

uint32_t ComparedHash(bool folded, std::string_view text) {
  return ComparedPrefixHash(folded, text).Value();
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
  PrefixHash hash;
  bool inCharacter = false;
  for (char byte : text) {
    hash.Add(ComparedByte(order.folded, byte, inCharacter));
    size_t bit = PrefixBitOf(hash.Value());
    order.prefixes[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  return hash.Value();
}

// Rules of one name are chained in table order behind the name's first rule.
void AddRule(RuleNameOrder& order, const DistributionRule* rules, int16_t rule,
             int16_t (&lastRule)[kMaxRules]) {
  std::string_view text = HeaderNameOf(rules[rule]);
  size_t fieldLength = FieldLengthOf(text);
  uint32_t hash = fieldLength == 0 ? HashBareName(order, text)
                                   : ComparedHash(order.folded, text.substr(0, fieldLength));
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
  order.bareNames += fieldLength == 0 ? 1 : 0;
  int16_t& longest = fieldLength == 0 ? order.longestBareName : order.longestField;
  longest = std::max(longest, static_cast<int16_t>(fieldLength == 0 ? text.size() : fieldLength));
}

// The names without a colon that begin `line` and are at most `longest`
// bytes long, shortest first: its first bytes, one more each step, hashed as
// the names were; at each length, the bucket holds the name of that length
// that begins it.
size_t WalkBareNames(const RuleNameOrder& order, const DistributionRule* rules,
                     std::string_view line, size_t longest, int16_t (&names)[kMaxNamesPerLine]) {
  PrefixHash hash;
  bool inCharacter = false;
  size_t found = 0;
  for (size_t length = 0;; ++length) {
    // Most buckets are empty.
    if (order.bareBuckets[BucketOf(hash.Value())] != kChainEnd) {
      int16_t name = NameFor(order, order.bareBuckets, rules, hash.Value(), line.substr(0, length));
      if (name != kChainEnd) names[found++] = name;
    }
    if (length == longest) break;
    hash.Add(ComparedByte(order.folded, line[length], inCharacter));
    if (!BeginsAName(order, hash.Value())) break;
  }
  return found;
}

// Each name without a colon is linked to the longest other such name that
// begins it: once the longest name that begins a line is known, its links
// give the others.
void LinkShorterBareNames(RuleNameOrder& order, const DistributionRule* rules) {
  for (int16_t name = 0; name < order.names; ++name) {
    order.shorterBareName[name] = kChainEnd;
    if (order.fieldLength[name] != 0 || order.nameLength[name] == 0) continue;
    std::string_view text = NameText(order, rules, name);
    int16_t shorter[kMaxNamesPerLine];
    size_t found = WalkBareNames(order, rules, text, text.size() - 1, shorter);
    if (found > 0) order.shorterBareName[name] = shorter[found - 1];
  }
}

// The first bytes and the first pairs of neighbouring bytes of a rule's
// search text as the order compares them, for the filter's quick tests of a
// value.
void NoteSearchStart(RuleNameOrder& order, std::string_view search, int16_t rule) {
  order.searchHead[rule] = ComparedHead(search, order.folded);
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
  order.names = order.bareNames = order.longestBareName = order.longestField = 0;
  std::fill(std::begin(order.bareBuckets), std::end(order.bareBuckets), kChainEnd);
  std::fill(std::begin(order.fieldBuckets), std::end(order.fieldBuckets), kChainEnd);
  std::fill(std::begin(order.prefixes), std::end(order.prefixes), 0);
  int16_t lastRule[kMaxRules];
  for (int16_t rule = 0; rule < count; ++rule) {
    if (!index.isRule[rule]) continue;
    AddRule(order, rules, rule, lastRule);
    NoteSearchStart(order, {rules[rule].searchText, static_cast<size_t>(index.searchLength[rule])},
                    rule);
  }
  LinkShorterBareNames(order, rules);
}

// Puts into `names` the names without a colon that begin the line, and
// returns how many: none reaches past `head`, its bytes before its first
// colon up to the longest such name (`hash` is head's). When one as long as
// head begins the line, its links give the others.
size_t BareNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                          std::string_view head, uint32_t hash,
                          int16_t (&names)[kMaxNamesPerLine]) {
  int16_t name = NameFor(order, order.bareBuckets, rules, hash, head);
  if (name == kChainEnd) return WalkBareNames(order, rules, head, head.size(), names);
  size_t found = 0;
  for (; name != kChainEnd; name = order.shorterBareName[name]) names[found++] = name;
  return found;
}

// Adds to the `found` names in `names` those with a colon that begin the
// line, and returns how many there are then: all of them have the line's
// first field, its first `fieldLength` bytes, so one look in their table
// finds them.
size_t AddFieldNamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                              size_t fieldLength, uint32_t hash, std::string_view line,
                              int16_t (&names)[kMaxNamesPerLine], size_t found) {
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
  // No name reaches past the line's first colon.
  std::string_view reach = line.substr(0, std::max(order.longestField, order.longestBareName));
  size_t fieldLength = FieldLengthOf(reach);
  bool hasField = fieldLength > 0 && fieldLength <= static_cast<size_t>(order.longestField);
  if (!hasField && order.bareNames == 0) return 0;
  std::string_view head = fieldLength == 0 ? reach : reach.substr(0, fieldLength - 1);
  // The names without a colon need the head only as far as the longest of
  // them; the field's hash goes on from the head's.
  std::string_view bareHead =
      order.bareNames == 0 ? head : head.substr(0, static_cast<size_t>(order.longestBareName));
  PrefixHash hash = ComparedPrefixHash(order.folded, bareHead);
  size_t found =
      order.bareNames == 0 ? 0 : BareNamesBeginning(order, rules, bareHead, hash.Value(), names);
  if (!hasField) return found;
  if (bareHead.size() < head.size()) hash = ComparedPrefixHash(order.folded, head);
  hash.Add(':');
  return AddFieldNamesBeginning(order, rules, fieldLength, hash.Value(), line, names, found);
}

}  // namespace kovinard
