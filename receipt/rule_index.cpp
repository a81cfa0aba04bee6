#include "receipt/rule_index.h"

#include <algorithm>

#include "host/bounded_text.h"
#include "host/folded_text.h"

namespace kovinard {

namespace {

std::string_view HeaderNameOf(const DistributionRule& rule) {
  return {rule.headerName, BoundedLength(rule.headerName, sizeof rule.headerName)};
}

// The next byte of a text as a folding order compares it: lowered where it
// begins a character, as LowerAsciiLetters lowers it.
char FoldedByte(char byte, bool& inCharacter) {
  if (inCharacter) {
    inCharacter = false;
    return byte;
  }
  inCharacter = static_cast<unsigned char>(byte) >= 0x80 && IsShiftJisLeadByte(static_cast<unsigned char>(byte));
  return LowerLetter(byte);
}

// How a name meets a text under an order's comparison: how many bytes they
// share from the start, and whether the name orders before the text or
// begins it. Both are folded only as far as they are read.
struct Meeting {
  size_t common;
  bool notAfter;
};

Meeting Meet(bool folded, std::string_view name, std::string_view text) {
  bool inName = false, inText = false;
  for (size_t at = 0; at < name.size(); ++at) {
    if (at == text.size()) return {at, false};
    char a = folded ? FoldedByte(name[at], inName) : name[at];
    char b = folded ? FoldedByte(text[at], inText) : text[at];
    if (a != b) return {at, static_cast<unsigned char>(a) < static_cast<unsigned char>(b)};
  }
  return {name.size(), true};
}

bool SameName(bool folded, std::string_view a, std::string_view b) {
  return a.size() == b.size() && Meet(folded, a, b).common == a.size();
}

std::string_view NameText(const RuleNameOrder& order, const DistributionRule* rules, int16_t name) {
  return {rules[order.firstRule[name]].headerName, static_cast<size_t>(order.nameLength[name])};
}

// Sorted by name, rules of one name in table order; then each run of equal
// names becomes one name with its rules chained.
void GatherNames(RuleNameOrder& order, const DistributionRule* rules, int16_t* sorted, int16_t count) {
  std::sort(sorted, sorted + count, [&](int16_t a, int16_t b) {
    std::string_view nameA = HeaderNameOf(rules[a]), nameB = HeaderNameOf(rules[b]);
    return SameName(order.folded, nameA, nameB) ? a < b : Meet(order.folded, nameA, nameB).notAfter;
  });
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
  for (int16_t name = 0; name < order.names; ++name) {
    std::string_view text = NameText(order, rules, name);
    auto beginsText = [&](int16_t shorter) {
      std::string_view prefix = NameText(order, rules, shorter);
      return Meet(order.folded, prefix, text).common == prefix.size();
    };
    while (depth > 0 && !beginsText(stack[depth - 1])) --depth;
    order.shorterName[name] = depth > 0 ? stack[depth - 1] : kChainEnd;
    stack[depth++] = name;
  }
}

void IndexOrder(RuleNameOrder& order, bool folded, const DistributionRule* rules, const bool* unsplittable,
                int32_t count) {
  order.folded = folded;
  int16_t sorted[kMaxRules];
  int16_t indexed = 0;
  for (int16_t rule = 0; rule < count; ++rule)
    if (unsplittable == nullptr || !unsplittable[rule]) sorted[indexed++] = rule;
  GatherNames(order, rules, sorted, indexed);
  LinkShorterNames(order, rules);
}

}  // namespace

void IndexRuleNames(const DistributionRule* rules, const bool* unsplittable, int32_t count,
                    RuleNameIndex& index) {
  count = std::clamp(count, 0, kMaxRules);
  for (int32_t rule = 0; rule < kMaxRules; ++rule)
    index.isRule[rule] = rule < count && (unsplittable == nullptr || !unsplittable[rule]);
  IndexOrder(index.exact, false, rules, unsplittable, count);
  IndexOrder(index.folded, true, rules, unsplittable, count);
}

const RuleNameOrder& NameOrderFor(const RuleNameIndex& index, bool caseSensitive) {
  return caseSensitive ? index.exact : index.folded;
}

size_t NamesBeginning(const RuleNameOrder& order, const DistributionRule* rules, std::string_view line,
                      int16_t (&names)[kMaxNamesPerLine]) {
  // The last name that orders before the line or begins it: every name that
  // begins the line begins that one too.
  int16_t low = 0, high = order.names;
  while (low < high) {
    int16_t middle = static_cast<int16_t>((low + high) / 2);
    if (Meet(order.folded, NameText(order, rules, middle), line).notAfter) low = static_cast<int16_t>(middle + 1);
    else high = middle;
  }
  if (low == 0) return 0;
  int16_t last = static_cast<int16_t>(low - 1);
  size_t common = Meet(order.folded, NameText(order, rules, last), line).common;
  size_t found = 0;
  for (int16_t name = last; name != kChainEnd; name = order.shorterName[name])
    if (static_cast<size_t>(order.nameLength[name]) <= common) names[found++] = name;
  std::reverse(names, names + found);
  return found;
}

}  // namespace kovinard
