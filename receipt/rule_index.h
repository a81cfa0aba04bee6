// The index of the rules' header names: built once when the rules are
// loaded, it gives the names that begin a header line at the cost of hashing
// the line's first field (up to its first colon) once for the names with a
// colon, and its bytes before that colon once for those without, however
// many names share their first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "receipt/rule_store.h"

namespace kovinard {

// Indexes the header names of entries 0 to count - 1 under both comparisons,
// and notes the length and the first pairs of bytes of their search texts. An
// entry marked in `unsplittable` (null: none is) is no rule and is left out.
void IndexRuleNames(const DistributionRule* rules, const bool* unsplittable, int32_t count,
                    RuleNameIndex& index);

// The half of the index whose comparison the filter uses: exact when rules compare
// case-sensitively, else with A to Z lowered.
const RuleNameOrder& NameOrderFor(const RuleNameIndex& index, bool caseSensitive);

// Where a pair of neighbouring bytes goes among kPairBits places: a search
// text with a pair that a value lacks is not in the value.
inline constexpr size_t kPairBits = 4096;
inline size_t PairBit(unsigned char first, unsigned char second) {
  return (first << 6 ^ second) & (kPairBits - 1);
}

// No two names that begin one line have the same length, and no name is
// longer than its field.
inline constexpr size_t kMaxNamesPerLine = kRuleFieldSize + 1;

// Puts the names of `order` that begin `line` (under its comparison) into
// `names`, and returns how many. `rules` are the entries the index was
// built from.
size_t NamesBeginning(const RuleNameOrder& order, const DistributionRule* rules,
                      std::string_view line, int16_t (&names)[kMaxNamesPerLine]);

}  // namespace kovinard
