// Loading the rules from Account.ini, over the rule checker's reader of the
// file's text.
#include <gtest/gtest.h>

#include "receipt/rule_loader.h"
#include "receipt/rule_store.h"
#include "rulecheck/ini_file.h"

namespace {

TEST(RuleLoader, AValueThatCannotBeSplitIsNoRuleAndKeepsItsPlace) {
  const kovinard::IniFile account = {
      "[WEXORIM]\nRuleNumber=5\nRule1=From: a: one\nRule2=From only\nRule3=\nRule4=Subject:x\n"
      "Rule5=To: b: five\n",
      true};
  static kovinard::RuleTableRecord table;
  // All marks start out true, so the false expected for Rule1 and Rule5 proves that the loader
  // clears marks as well as setting them.
  for (bool& mark : table.unsplittable) mark = true;
  kovinard::LoadRuleTable(kovinard::ProfileReaderFor(account), table);
  ASSERT_EQ(table.count, 5);
  // Rule2 has no colon, Rule3 is empty and Rule4 has one ending colon, not two.
  const bool expected[] = {false, true, true, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.unsplittable[i], expected[i]) << "Rule" << i + 1;
  EXPECT_STREQ(table.entries[4].folderPath, "five");
}

}  // namespace
