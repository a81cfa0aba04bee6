// Characters that Shift_JIS has several codes for, as the rule checker
// explains them: a rule written with one code looks on the screen just like
// a mail written with another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rulecheck/ini_file.h"
#include "receipt/rule_store.h"

namespace kovinard {

struct OtherCode {
  std::string written;   // the character's bytes as stored
  std::string compared;  // the code the plug-in compares it as
};

// Each double-byte character of `text` written with a code other than the
// one kept (receipt/cp932_form.h), once each.
std::vector<OtherCode> OtherCodesIn(std::string_view text);

// For each rule whose search text, as Account.ini stores it, holds such a
// character: `pattern` in Shift_JIS with %1 the rule's key, %2 the character,
// %3 its code as stored and %4 the code the plug-in compares.
std::vector<std::string> SeveralCodeNotes(const IniFile& account, const RuleTableRecord& table,
                                          std::string_view pattern);

}  // namespace kovinard
