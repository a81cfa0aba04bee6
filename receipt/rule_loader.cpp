/*
 * Reads the numbered rules from a profile one key at a time, splits each value straight into its
 * table entry and unifies the characters of its search text. The names are indexed last, since the
 * index is built from the finished entries and their marks.
 */
#include "receipt/rule_loader.h"

#include "receipt/cp932_form.h"
#include "receipt/rule_index.h"
#include "text/bounded_text.h"

namespace kovinard {

void LoadRuleTable(const ProfileReader& profile, RuleTableRecord& table) {
  int32_t stored = profile.readInt(profile.context, kRuleSection, kRuleCountKey, 0);
  // A zero or negative count loads nothing and leaves an empty table.
  if (stored > kMaxRules) stored = kMaxRules;
  int32_t loaded = 0;
  for (int32_t i = 1; i <= stored; ++i) {
    char key[16];
    FormatRuleKey(key, i);
    char value[kRuleFieldSize];
    profile.readText(profile.context, kRuleSection, key, kRuleListEnd, value, sizeof value);
    if (IsRuleListEnd(value)) break;
    DistributionRule& rule = table.entries[loaded];
    table.unsplittable[loaded] =
        ParseRuleValue(value,
                       {rule.headerName, rule.searchText, rule.folderPath, sizeof rule.headerName},
                       true) == 0;
    PutInOneForm(rule.searchText, BoundedLength(rule.searchText, sizeof rule.searchText));
    ++loaded;
  }
  table.count = loaded;
  IndexRuleNames(table.entries, table.unsplittable, table.count, table.names);
}

}  // namespace kovinard
