// Distribution rules: the rule string format of Account.ini and the table
// that the receipt filter applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {
inline constexpr char kRuleSection[] = "WEXORIM";
inline constexpr char kHostRuleSection[] = "Distribute";
inline constexpr char kRuleCountKey[] = "RuleNumber";
inline constexpr char kRuleKeyPrefix[] = "Rule";  // keys "Rule1", "Rule2"...
inline constexpr char kRuleListEnd[] = "NULL";
inline constexpr char kAccountIniName[] = "Account.ini";
inline constexpr int kMaxRules = 500;
inline constexpr size_t kRuleFieldSize = 256;
}  // namespace kovinard

namespace kovinard {
// Writes the key of rule `number` (from 1): "Rule<number>".
void FormatRuleKey(char (&key)[16], int32_t number);
}  // namespace kovinard

struct DistributionRule {
  char headerName[kovinard::kRuleFieldSize];
  char searchText[kovinard::kRuleFieldSize];
  char folderPath[kovinard::kRuleFieldSize];
};

namespace kovinard {

// The distinct header names of the rules under one comparison (exact, or
// with A to Z lowered), each with its rules in table order, in two hash
// tables keyed on the bytes as compared: a name with a colon under the bytes
// up to and with its first colon (its field), which every line it begins has
// as its own first field; a name without one, under all its bytes, found by
// the line's bytes before its first colon, or else in one pass over them
// (receipt/rule_index.h).
inline constexpr int16_t kChainEnd = -1;  // no next rule or name
inline constexpr unsigned kNameBucketBits = 11;
inline constexpr size_t kNameBuckets = size_t{1} << kNameBucketBits;  // four per rule and more
inline constexpr size_t kNamePrefixBits = 16384;
inline constexpr size_t kSearchPairsNoted = 4;

struct RuleNameOrder {
  bool folded;                         // names compared with A to Z lowered
  int16_t names;                       // how many distinct names
  int16_t bareNames;                   // how many names have no colon
  int16_t longestBareName;             // the length of the longest of them
  int16_t longestField;                // the length of the longest field of a name with one
  int16_t firstRule[kMaxRules];        // per name: its first rule
  int16_t nameLength[kMaxRules];       // per name: its length in bytes
  int16_t fieldLength[kMaxRules];      // per name: its field's length, 0 when it has no colon
  uint32_t nameHash[kMaxRules];        // per name: the hash of its field, else of all its bytes
  int16_t nextRule[kMaxRules];         // per rule: the next rule with the same name
  int16_t bareBuckets[kNameBuckets];   // per bucket: the first name without a colon there
  int16_t fieldBuckets[kNameBuckets];  // per bucket: the first name with a colon there
  int16_t nextName[kMaxRules];         // per name: the next in its bucket
  int16_t shorterBareName[kMaxRules];  // per name without a colon: the longest other that begins it
  // Set for the hash of the first bytes of a name without a colon, for every
  // length: a line whose first bytes hash to a clear bit begins no such name
  // longer than that.
  uint64_t prefixes[kNamePrefixBits / 64];
  // Per rule whose search text has two bytes or more: the bits (PairBit) of
  // its first pairs of neighbouring bytes as compared, the last repeated
  // where it has fewer.
  uint16_t searchPairs[kMaxRules][kSearchPairsNoted];
  // Per rule: the first bytes of its search text as compared (ComparedHead).
  size_t searchHead[kMaxRules];
};

struct RuleNameIndex {
  bool isRule[kMaxRules];           // per entry: indexed, and so tried
  int16_t searchLength[kMaxRules];  // per rule: the length of its search text
  RuleNameOrder exact;
  RuleNameOrder folded;
};

struct RuleTableRecord {
  DistributionRule entries[kovinard::kMaxRules];
  int32_t count;
  // Per entry: its stored value could not be split into the three fields, so
  // it is no rule; the entry keeps its place so that later keys keep theirs.
  bool unsplittable[kovinard::kMaxRules];
  // The header names of the rules, indexed as they are loaded; an entry that
  // is no rule has none.
  RuleNameIndex names;
};

}  // namespace kovinard

extern kovinard::RuleTableRecord RuleTable;

namespace kovinard {

// Three output buffers of `capacity` bytes each; a field longer than
// capacity - 1 bytes is cut.
struct RuleFieldBuffers {
  char* headerName;
  char* searchText;
  char* folderPath;
  size_t capacity;
};

}  // namespace kovinard

// Splits a stored value: header name and search text each end at a single
// ":" ("::" stands for one colon) followed by one separator byte; the folder
// path is the rest, unchanged. With `dropAnchors` one leading "^" and one
// trailing "$" of the search text are removed. The scan never reads past the
// value: fields it does not reach stay empty. Returns 1 when both ending
// colons were found, 0 for a value the format cannot split whole.
int ParseRuleValue(std::string_view value, const kovinard::RuleFieldBuffers& fields,
                   bool dropAnchors = false);

// Joins three fields into a value, doubling the colons of the first two.
// Returns 1 when it fitted `capacity` bytes whole; 0 when it would not, and
// then leaves an empty value rather than a rule cut short.
int FormatRuleValue(std::string_view headerName, std::string_view searchText,
                    std::string_view folderPath, char* value, size_t capacity);

namespace kovinard {

// True when a value read with the "NULL" default ends the list.
bool IsRuleListEnd(std::string_view value);

}  // namespace kovinard
