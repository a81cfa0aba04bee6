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

struct RuleTableRecord {
  DistributionRule entries[kovinard::kMaxRules];
  int32_t count;
  // Per entry: its stored value could not be split into the three fields, so
  // it is no rule; the entry keeps its place so that later keys keep theirs.
  bool unsplittable[kovinard::kMaxRules];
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
int ParseRuleValue(std::string_view value, const kovinard::RuleFieldBuffers& fields, bool dropAnchors = false);

// Joins three fields into a value, doubling the colons of the first two.
// Returns 1 when it fitted `capacity` bytes whole; 0 when it would not, and
// then leaves an empty value rather than a rule cut short.
int FormatRuleValue(std::string_view headerName, std::string_view searchText,
                    std::string_view folderPath, char* value, size_t capacity);

namespace kovinard {

// True when a value read with the "NULL" default ends the list.
bool IsRuleListEnd(std::string_view value);

}  // namespace kovinard
