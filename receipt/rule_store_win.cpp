#include "receipt/rule_store_win.h"

#include <windows.h>

#include "receipt/rule_store.h"

using namespace kovinard;

void LoadRules(const char* accountIniPath) {
  int stored = static_cast<int>(GetPrivateProfileIntA(kRuleSection, kRuleCountKey, 0, accountIniPath));
  if (stored > kMaxRules) stored = kMaxRules;
  int loaded = 0;
  for (int i = 1; i <= stored; ++i) {
    char key[16];
    wsprintfA(key, kRuleKeyFormat, i);
    char value[kRuleFieldSize];
    GetPrivateProfileStringA(kRuleSection, key, kRuleListEnd, value, sizeof value, accountIniPath);
    if (IsRuleListEnd(value)) break;
    DistributionRule& rule = RuleTable.entries[loaded];
    ParseRuleValue(value, {rule.headerName, rule.searchText, rule.folderPath, sizeof rule.headerName},
                   true);
    ++loaded;
  }
  RuleTable.count = loaded;
}
