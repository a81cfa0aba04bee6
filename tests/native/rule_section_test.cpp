/*
 * Checks how numbered rule values are picked out of the text of one INI section. Test lines are
 * joined into the zero-separated form, handed over with a limit on the count and one on the
 * length, and the views that come back are copied into strings for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialog/rule_section.h"

namespace {

// A section as the profile functions give it: each line ended by a zero byte,
// and one more zero at the end.
std::string Section(const std::vector<std::string>& lines) {
  std::string text;
  // The zero is appended as a character, so it becomes part of the string. An empty list yields a
  // single zero byte.
  for (const std::string& line : lines) text += line + '\0';
  return text + '\0';
}

// A limit of -1 sets no bound on the number of values; valueLimit counts bytes without a
// terminator.
std::vector<std::string> Values(const std::string& section, int limit, size_t valueLimit = 511) {
  std::vector<std::string> values;
  for (std::string_view value : kovinard::NumberedRuleValues(section, limit, valueLimit))
    values.emplace_back(value);
  return values;
}

TEST(RuleSection, GivesWhatReadingEachKeyWouldGive) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int limit;
    std::vector<std::string> values;
  };
  // Numbers are followed from 1 upward, so Rule999999999 beside Rule1 gives one value: the missing
  // Rule2 ends the list.
  const Case cases[] = {
      {"in order of the numbers, not of the lines",
       {"Rule2=b", "RuleNumber=2", "Rule1=a"},
       -1,
       {"a", "b"}},
      {"ends before the first missing key", {"Rule1=a", "Rule2=b", "Rule4=d"}, -1, {"a", "b"}},
      {"ends before a value that begins with NULL",
       {"Rule1=a", "Rule2=NULLx", "Rule3=c"},
       -1,
       {"a"}},
      {"a limit stops it", {"Rule1=a", "Rule2=b", "Rule3=c"}, 2, {"a", "b"}},
      {"a limit of 0 gives nothing", {"Rule1=a"}, 0, {}},
      {"names fold A to Z", {"rULE1=a", "RULE2=b"}, -1, {"a", "b"}},
      {"the first line of a key counts", {"Rule1=a", "rule1=other"}, -1, {"a"}},
      {"other spellings are other keys", {"Rule01=x", "Rule1x=y", "Rule=z", "Rule1=a"}, -1, {"a"}},
      {"lines without a value are no keys", {"Rule1", "Rule1=a"}, -1, {"a"}},
      {"one pair of enclosing quotes goes",
       {"Rule1=\"a: b\"", "Rule2='c'", "Rule3=\"d'", "Rule4=\""},
       -1,
       {"a: b", "c", "\"d'", "\""}},
      {"an empty value is a value", {"Rule1=", "Rule2=b"}, -1, {"", "b"}},
      {"a number past the lines is never reached", {"Rule999999999=x", "Rule1=a"}, -1, {"a"}},
      {"no section", {}, -1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(Section(c.lines), c.limit), c.values) << c.what;
}

TEST(RuleSection, ValuesAreCutToTheLimit) {
  EXPECT_EQ(Values(Section({"Rule1=" + std::string(600, 'v')}), -1, 511),
            (std::vector<std::string>{std::string(511, 'v')}));
  // The quotes go before the cut: "abc" in quotes with a limit of 2 gives ab, not a quote and an
  // a.
  EXPECT_EQ(Values(Section({"Rule1=\"abc\""}), -1, 2), (std::vector<std::string>{"ab"}));
}

}  // namespace
