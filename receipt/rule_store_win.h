#pragma once

// Replaces the rules of RuleTable with those stored in section "WEXORIM" of
// the given Account.ini.
void LoadRules(const char* accountIniPath);
