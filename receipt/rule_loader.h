// Loading the distribution rules from Account.ini, over any reader that
// answers as the Windows profile functions do (the plug-in passes those; the
// rule checker its own reader of the file).
#pragma once

#include "receipt/rule_store.h"
#include "text/profile_reader.h"

namespace kovinard {

// Replaces the rules of `table` with those of section "WEXORIM": at most
// "RuleNumber" of them (500 at the most), up to the first missing key, each
// value seen through a 256-byte buffer and split with its anchors dropped,
// its search text put into the one form of each character (as the decoded
// header values are: receipt/cp932_form.h). A value the format cannot split
// is marked as no rule; the header names of the others are indexed.
void LoadRuleTable(const ProfileReader& profile, RuleTableRecord& table);

}  // namespace kovinard
