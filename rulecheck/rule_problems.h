// Problems of the stored rules that a user cannot see from the client.
#pragma once

#include <string>
#include <vector>

#include "receipt/rule_store.h"
#include "rulecheck/ini_file.h"

namespace kovinard {

// Checks section "WEXORIM" of Account.ini and the table the plug-in loaded
// from it: a "RuleNumber" above 500, a gap before "RuleNumber" is reached, a
// value the format cannot split (or that is cut at 255 bytes), a value whose
// byte after a field's ending colon is not the blank the format puts there
// (the loader drops it, whatever it is), and a rule that never takes a mail
// because an earlier rule with the same header name and a search text
// contained in its own always takes its mails first.
std::vector<std::string> FindRuleProblems(const IniFile& account, const RuleTableRecord& table,
                                          bool caseSensitive);

}  // namespace kovinard
