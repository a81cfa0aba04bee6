#include "dialog/rule_section.h"

#include "receipt/rule_store.h"
#include "text/folded_text.h"
#include "text/profile_lines.h"

namespace kovinard {

namespace {

// The number n of a key spelled "Rule<n>" (n from 1, no leading zero); 0
// for any other key.
int RuleKeyNumber(std::string_view key) {
  constexpr std::string_view prefix = kRuleKeyPrefix;
  if (key.size() <= prefix.size() || key.size() > prefix.size() + 9) return 0;
  if (!BeginsWithIgnoringCase(key, prefix)) return 0;
  std::string_view digits = key.substr(prefix.size());
  if (digits[0] == '0') return 0;
  int number = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number;
}

// The next line of the section, taken off its front; empty at the end (an
// empty line ends a section's text).
std::string_view TakeLine(std::string_view& section) {
  std::string_view line = section.substr(0, section.find('\0'));
  section.remove_prefix(line.size() < section.size() ? line.size() + 1 : line.size());
  return line;
}

}  // namespace

std::vector<std::string_view> NumberedRuleValues(std::string_view section, int limit,
                                                 size_t valueLimit) {
  // A list without gaps has no more keys than the section has lines.
  size_t lines = 0;
  for (std::string_view rest = section; !TakeLine(rest).empty();) ++lines;
  // Index n - 1 holds the value of the first line of key n, once seen.
  std::vector<std::string_view> byNumber(lines);
  std::vector<char> seen(lines);  // 1 once key n has been seen
  for (std::string_view line = TakeLine(section); !line.empty(); line = TakeLine(section)) {
    if (line.find('=') == std::string_view::npos) continue;
    ProfileEntry entry = ParseProfileLine(line);
    int number = RuleKeyNumber(entry.key);
    if (number == 0 || (limit >= 0 && number > limit) || static_cast<size_t>(number) > lines ||
        seen[number - 1])
      continue;
    seen[number - 1] = 1;
    byNumber[number - 1] = entry.value.substr(0, valueLimit);
  }
  size_t listed = 0;
  while (listed < lines && seen[listed] && !IsRuleListEnd(byNumber[listed])) ++listed;
  return {byNumber.begin(), byNumber.begin() + listed};
}

}  // namespace kovinard
