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

bool BeginsDoubleByte(char byte) {
  return static_cast<unsigned char>(byte) >= 0x80 &&
         IsShiftJisLeadByte(static_cast<unsigned char>(byte));
}

// The first bytes of a text as an order compares them (lowered where a byte
// begins a character, as LowerAsciiLetters does, when the order folds),
// made only as far as they are read; before each byte made, whether it is
// the second of a double-byte character.
struct Key {
  std::string_view text;
  bool folded;
  char bytes[kRuleFieldSize];
  bool inCharacter[kRuleFieldSize + 1];
  size_t made;
};

void StartKey(Key& key, bool folded, std::string_view text) {
  key.text = text.substr(0, sizeof key.bytes);
  key.folded = folded;
  key.inCharacter[0] = false;
  key.made = 0;
}

// The key's byte at `at` (below its text's size).
char KeyByte(Key& key, size_t at) {
  if (at < key.made) return key.bytes[at];
  for (; key.made <= at; ++key.made) {
    bool inCharacter = key.inCharacter[key.made];
    char byte = key.text[key.made];
    key.bytes[key.made] = key.folded && !inCharacter ? LowerLetter(byte) : byte;
    key.inCharacter[key.made + 1] = !inCharacter && BeginsDoubleByte(byte);
  }
  return key.bytes[at];
}

// How a name meets a key: how many bytes they share from the start, and
// whether the name orders before the key or begins it. The caller knows
// that they share the first `from` bytes; the name is folded as it is read.
struct Meeting {
  size_t common;
  bool notAfter;
};

Meeting Meet(std::string_view name, Key& key, size_t from) {
  // Bytes that compare equal split into characters alike on both sides.
  bool inCharacter = key.inCharacter[from];
  for (size_t at = from; at < name.size(); ++at) {
    if (at == key.text.size()) return {at, false};
    char byte = name[at];
    char compared = key.folded && !inCharacter ? LowerLetter(byte) : byte;
    char keyByte = KeyByte(key, at);
    if (compared != keyByte)
      return {at, static_cast<unsigned char>(compared) < static_cast<unsigned char>(keyByte)};
    inCharacter = !inCharacter && BeginsDoubleByte(byte);
  }
  return {name.size(), true};
}

std::string_view NameText(const RuleNameOrder& order, const DistributionRule* rules, int16_t name) {
  return {rules[order.firstRule[name]].headerName, static_cast<size_t>(order.nameLength[name])};
}

bool SameName(bool folded, std::string_view a, std::string_view b) {
  Key key;
  StartKey(key, folded, b);
  return a.size() == b.size() && Meet(a, key, 0).common == a.size();
}

// Whether rule `a` comes before rule `b`: by name, and in table order.
bool RuleBefore(bool folded, const DistributionRule* rules, int16_t a, int16_t b) {
  std::string_view nameA = HeaderNameOf(rules[a]), nameB = HeaderNameOf(rules[b]);
  Key key;
  StartKey(key, folded, nameB);
  Meeting meeting = Meet(nameA, key, 0);
  bool same = meeting.common == nameA.size() && nameA.size() == nameB.size();
  return same ? a < b : meeting.notAfter;
}

// Each rule, taken in table order, inserted where a binary search puts it
// (a few thousand comparisons, and far less code than a general sort).
void SortRules(bool folded, const DistributionRule* rules, int16_t* sorted, int16_t count) {
  for (int16_t taken = 1; taken < count; ++taken) {
    int16_t rule = sorted[taken];
    int16_t low = 0, high = taken;
    while (low < high) {
      int16_t middle = static_cast<int16_t>((low + high) / 2);
      if (RuleBefore(folded, rules, sorted[middle], rule))
        low = static_cast<int16_t>(middle + 1);
      else
        high = middle;
    }
    std::copy_backward(sorted + low, sorted + taken, sorted + taken + 1);
    sorted[low] = rule;
  }
}

// Sorted by name, rules of one name in table order; then each run of equal
// names becomes one name with its rules chained.
void GatherNames(RuleNameOrder& order, const DistributionRule* rules, int16_t* sorted,
                 int16_t count) {
  SortRules(order.folded, rules, sorted, count);
  order.names = 0;
  for (int16_t at = 0; at < count; ++at) {
    int16_t rule = sorted[at];
    std::string_view name = HeaderNameOf(rules[rule]);
    order.nextRule[rule] = kChainEnd;
    if (at > 0 && SameName(order.folded, HeaderNameOf(rules[sorted[at - 1]]), name)) {
      order.nextRule[sorted[at - 1]] = rule;
      continue;
    }
    order.firstRule[order.names] = rule;
    order.nameLength[order.names] = static_cast<int16_t>(name.size());
    ++order.names;
  }
}

// In sorted order every name that begins another comes before it, and the
// names that begin the one before are on the stack.
void LinkShorterNames(RuleNameOrder& order, const DistributionRule* rules) {
  int16_t stack[kMaxNamesPerLine];
  size_t depth = 0;
  Key key;
  for (int16_t name = 0; name < order.names; ++name) {
    StartKey(key, order.folded, NameText(order, rules, name));
    auto beginsName = [&](int16_t shorter) {
      return Meet(NameText(order, rules, shorter), key, 0).common ==
             static_cast<size_t>(order.nameLength[shorter]);
    };
    while (depth > 0 && !beginsName(stack[depth - 1])) --depth;
    order.shorterName[name] = depth > 0 ? stack[depth - 1] : kChainEnd;
    stack[depth++] = name;
  }
}

size_t SharedLength(const RuleNameOrder& order, const DistributionRule* rules, int16_t a,
                    int16_t b) {
  Key key;
  StartKey(key, order.folded, NameText(order, rules, b));
  return Meet(NameText(order, rules, a), key, 0).common;
}

// The search between the names `below` and `above` (-1 and the count
// standing for the ends) probes the one in the middle next.
void LinkSearchSteps(RuleNameOrder& order, const DistributionRule* rules, int16_t below,
                     int16_t above) {
  if (above - below <= 1) return;
  int16_t middle = static_cast<int16_t>((below + above) / 2);
  order.sharedBelow[middle] =
      static_cast<int16_t>(below < 0 ? 0 : SharedLength(order, rules, below, middle));
  order.sharedAbove[middle] =
      static_cast<int16_t>(above == order.names ? 0 : SharedLength(order, rules, middle, above));
  LinkSearchSteps(order, rules, below, middle);
  LinkSearchSteps(order, rules, middle, above);
}

void IndexOrder(RuleNameOrder& order, bool folded, const DistributionRule* rules,
                const bool* isRule, int32_t count) {
  order.folded = folded;
  int16_t sorted[kMaxRules];
  int16_t indexed = 0;
  for (int16_t rule = 0; rule < count; ++rule)
    if (isRule[rule]) sorted[indexed++] = rule;
  GatherNames(order, rules, sorted, indexed);
  std::fill(std::begin(order.beginsName), std::end(order.beginsName), false);
  for (int16_t name = 0; name < order.names; ++name) {
    std::string_view text = NameText(order, rules, name);
    if (text.empty())
      std::fill(std::begin(order.beginsName), std::end(order.beginsName), true);
    else
      order.beginsName[static_cast<unsigned char>(folded ? LowerLetter(text[0]) : text[0])] = true;
  }
  LinkShorterNames(order, rules);
  LinkSearchSteps(order, rules, -1, order.names);
}

}  // namespace

void IndexRuleNames(const DistributionRule* rules, const bool* unsplittable, int32_t count,
                    RuleNameIndex& index) {
  count = std::clamp(count, 0, kMaxRules);
  for (int32_t rule = 0; rule < kMaxRules; ++rule)
    index.isRule[rule] = rule < count && (unsplittable == nullptr || !unsplittable[rule]);
  IndexOrder(index.exact, false, rules, index.isRule, count);
  IndexOrder(index.folded, true, rules, index.isRule, count);
}

const RuleNameOrder& NameOrderFor(const RuleNameIndex& index, bool caseSensitive) {
  return caseSensitive ? index.exact : index.folded;
}

size_t NamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                      std::string_view line, int16_t (&names)[kMaxNamesPerLine]) {
  if (order.names == 0) return 0;
  // A line's first byte always begins a character.
  if (!line.empty() &&
      !order.beginsName[static_cast<unsigned char>(order.folded ? LowerLetter(line[0]) : line[0])])
    return 0;
  Key key;
  StartKey(key, order.folded, line);
  // The last name that orders before the line or begins it: every name that
  // begins the line begins that one too. What a probed name shares with the
  // names the search stands between often decides it without reading the
  // line (a binary search with the common lengths of Manber and Myers).
  int16_t before = -1, after = order.names;
  size_t commonBefore = 0, commonAfter = 0;
  while (after - before > 1) {
    int16_t middle = static_cast<int16_t>((before + after) / 2);
    bool fromBelow = commonBefore >= commonAfter;
    size_t known = fromBelow ? commonBefore : commonAfter;
    size_t shared =
        static_cast<size_t>(fromBelow ? order.sharedBelow[middle] : order.sharedAbove[middle]);
    Meeting meeting;
    if (shared > known)
      meeting = {known, fromBelow};  // it goes the way of its neighbour
    else if (shared < known)
      meeting = {shared, !fromBelow};
    else
      meeting = Meet(NameText(order, rules, middle), key, known);
    if (meeting.notAfter) {
      before = middle;
      commonBefore = meeting.common;
    } else {
      after = middle;
      commonAfter = meeting.common;
    }
  }
  size_t found = 0;
  for (int16_t name = before; name != kChainEnd; name = order.shorterName[name])
    if (static_cast<size_t>(order.nameLength[name]) <= commonBefore) names[found++] = name;
  std::reverse(names, names + found);
  return found;
}

}  // namespace kovinard
