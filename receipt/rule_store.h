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

// The distinct header names of the rules, sorted as one comparison orders
// them (exact, or with A to Z lowered), each with its rules in table order.
// Every name that begins a header line is then found by one binary search,
// whatever the names have in common (receipt/rule_index.h).
inline constexpr int16_t kChainEnd = -1;  // no shorter name, no next rule

struct RuleNameOrder {
  bool folded;                     // names compared with A to Z lowered
  int16_t names;                   // how many distinct names
  int16_t firstRule[kMaxRules];    // per name, in order: its first rule
  int16_t nameLength[kMaxRules];   // per name: its length in bytes
  int16_t shorterName[kMaxRules];  // per name: the longest other name that begins it
  // Per name: the bytes it shares from the start with the nearest names
  // below and above it that the binary search has already met when it comes
  // to this one, so that the search reads each byte of a line about once.
  int16_t sharedBelow[kMaxRules];
  int16_t sharedAbove[kMaxRules];
  int16_t nextRule[kMaxRules];  // per rule: the next rule with the same name
  // Per byte, compared as the order compares: whether a name can begin a
  // line that begins with it (every byte, when a name is empty).
  bool beginsName[256];
};

struct RuleNameIndex {
  bool isRule[kMaxRules];  // per entry: indexed, and so tried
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
