/*
 * Finds faults in the stored rules by comparing the INI text with the table loaded from it, and
 * appends one English sentence per fault to a shared vector. The count and value checks go back to
 * the INI text, because the table no longer shows what loading cut or dropped; the reachability
 * check needs the table alone. The table must come from the same account file, since entry i is
 * taken to be the rule with key number i + 1.
 */
#include "rulecheck/rule_problems.h"

#include <string_view>

#include "text/folded_text.h"

namespace kovinard {

namespace {

std::string Key(int number) {
  char key[16];
  FormatRuleKey(key, number);
  return key;
}

bool SameHeader(const DistributionRule& a, const DistributionRule& b, bool caseSensitive) {
  // Views make the comparison below one of text; the array members themselves would compare as
  // addresses.
  std::string_view first = a.headerName, second = b.headerName;
  return caseSensitive ? first == second : EqualIgnoringCase(first, second);
}

bool SearchContained(const DistributionRule& inner, const DistributionRule& outer, bool caseSensitive) {
  std::string_view text = outer.searchText;
  // Equal texts count as contained, and so does an empty inner text, which is found at position 0.
  if (caseSensitive) return text.find(inner.searchText) != std::string_view::npos;
  std::string lowered(text.size(), '\0');
  LowerAsciiLetters(text, lowered.data());
  return FindInLowered(lowered, inner.searchText) != std::string_view::npos;
}

void CheckCount(const IniFile& account, const RuleTableRecord& table, std::vector<std::string>& problems) {
  int32_t stored = ProfileInt(account, kRuleSection, kRuleCountKey, 0);
  if (stored > kMaxRules)
    problems.push_back("RuleNumber is " + std::to_string(stored) + ", above " +
                       std::to_string(kMaxRules) + ": only the first " + std::to_string(kMaxRules) +
                       " rules are ever loaded");
  // Without this cap, a stored count of 600 with 500 rules loaded would also be reported as a gap
  // at rule 501.
  int32_t reachable = stored > kMaxRules ? kMaxRules : stored;
  // Loading stopped early: with RuleNumber 10 and four rules loaded, the fifth key is the one
  // named.
  if (table.count < reachable)
    problems.push_back(Key(table.count + 1) + " is missing or begins with NULL, but RuleNumber is " +
                       std::to_string(stored) + ": the rules after the gap are never read");
}

// Where the loader takes the separator byte after a field's ending colon
// ("::" stands for a colon of the text); npos when the field has no end.
size_t SeparatorAfterField(std::string_view value, size_t at) {
  // In "a::b: c" the pair at 1 is skipped and the colon at 4 ends the field, giving 5. A colon at
  // the very end gives value.size(), which is no valid index. Going byte by byte is enough, as a
  // colon is never the second byte of a Shift_JIS character.
  while (at < value.size()) {
    if (value[at] != ':') {
      ++at;
    } else if (at + 1 < value.size() && value[at + 1] == ':') {
      at += 2;
    } else {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

std::string ByteShown(char byte) {
  // Unsigned, or a byte from 0x80 up could be negative and index outside kHex. The blank is shown
  // as a code too, since the test starts above 0x20.
  const unsigned char code = static_cast<unsigned char>(byte);
  if (code > 0x20 && code < 0x7F) return std::string("\"") + byte + "\"";
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("the byte 0x") + kHex[code >> 4] + kHex[code & 0xF];
}

// The stored format puts a blank after each field's ending colon, and the
// loader drops whatever byte stands there: a value written by hand without
// the blank loses the first byte of the next field.
void CheckSeparators(const std::string& key, std::string_view value, const DistributionRule& loaded,
                     std::vector<std::string>& problems) {
  struct Field {
    const char* ended;
    const char* next;
    const char* nextLoaded;
  };
  const Field fields[] = {{"header name", "search text", loaded.searchText},
                          {"search text", "folder path", loaded.folderPath}};
  size_t at = 0;
  for (const Field& field : fields) {
    size_t separator = SeparatorAfterField(value, at);
    // Covers both a field without an end (npos) and a colon that is the last byte, where there is
    // no separator to look at.
    if (separator >= value.size()) return;
    if (value[separator] != ' ')
      problems.push_back(key + " \"" + std::string(value) + "\": after the colon that ends its " +
                         field.ended + " comes " + ByteShown(value[separator]) +
                         ", not a blank; that byte is dropped as the separator, so the " + field.next +
                         " loads as \"" + field.nextLoaded + "\"");
    // The next field starts after the separator, whatever byte it was. In "From:abc:dir" the "a"
    // at 5 is dropped and the search text loads as "bc"; the scan goes on from 6 and finds "d" at
    // 9 in the separator's place.
    at = separator + 1;
  }
}

void CheckValues(const IniFile& account, const RuleTableRecord& table, std::vector<std::string>& problems) {
  for (int32_t i = 0; i < table.count; ++i) {
    std::string key = Key(i + 1);
    std::string whole = IniValue(account, kRuleSection, key).value_or("");
    char value[kRuleFieldSize];
    // The same value again, now cut to the buffer, so that the split is judged on the shortened
    // text and not on the whole one.
    ProfileText(account, kRuleSection, key.c_str(), kRuleListEnd, value, sizeof value);
    char header[kRuleFieldSize], search[kRuleFieldSize], folder[kRuleFieldSize];
    bool split = ParseRuleValue(value, {header, search, folder, sizeof header}) == 1;
    if (!split) {
      problems.push_back(key + " \"" + whole +
                         "\" cannot be split into header name, search text and folder path: it is no rule and never tried");
      // An unsplit value has no fields, so the separator and length checks below would have
      // nothing to tell.
      continue;
    }
    CheckSeparators(key, value, table.entries[i], problems);
    // One byte of the buffer goes to the terminating null, so a value of 255 bytes still fits and
    // 256 is the first length reported.
    if (whole.size() >= kRuleFieldSize)
      problems.push_back(key + " is " + std::to_string(whole.size()) +
                         " bytes long: only its first 255 bytes are read, so its folder path is cut to \"" +
                         folder + "\"");
  }
}

void CheckReachable(const RuleTableRecord& table, bool caseSensitive, std::vector<std::string>& problems) {
  for (int32_t later = 1; later < table.count; ++later)
    for (int32_t earlier = 0; earlier < later; ++earlier) {
      // Rules that could not be split are never tried, so they neither block a later rule nor are
      // blocked.
      if (table.unsplittable[earlier] || table.unsplittable[later]) continue;
      const DistributionRule& a = table.entries[earlier];
      const DistributionRule& b = table.entries[later];
      // With the same header, an earlier "news" blocks a later "newsletter", because a text
      // holding the second also holds the first. The other way round both can take mails, so the
      // order of the arguments matters.
      if (!SameHeader(a, b, caseSensitive) || !SearchContained(a, b, caseSensitive)) continue;
      problems.push_back(Key(later + 1) + " can never take a mail: " + Key(earlier + 1) +
                         " tries the same header \"" + a.headerName + "\" first, and its search text \"" +
                         a.searchText + "\" is contained in \"" + b.searchText + "\"");
      // One blocking rule is enough: each later rule is reported at most once, with the
      // lowest-numbered rule that blocks it.
      break;
    }
}

}  // namespace

std::vector<std::string> FindRuleProblems(const IniFile& account, const RuleTableRecord& table,
                                          bool caseSensitive) {
  std::vector<std::string> problems;
  CheckCount(account, table, problems);
  CheckValues(account, table, problems);
  CheckReachable(table, caseSensitive, problems);
  return problems;
}

}  // namespace kovinard
