/*
 * Checks the rule-name index against a deliberately simple scan of the same names. Names become
 * zeroed rule records, the index is built from them, and each line is then looked up in both the
 * case-folding and the exact order. A lookup yields names, each leading to its first rule and from
 * there along a chain to the later rules of an equal name. The plain helpers work out the same
 * answers from the strings alone, so the two sides share only the case-folding comparison. Fixed
 * name lists come first, then generated ones, then rows marked as no rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/folded_text.h"
#include "receipt/rule_index.h"

namespace {

// Builds records with only the header name filled in. A name must be shorter than the field to
// stay zero-terminated: the copy stops at the field's size and adds no terminator itself.
std::vector<DistributionRule> RulesNamed(const std::vector<std::string>& names) {
  std::vector<DistributionRule> rules(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // Zeroing first supplies the byte that ends each name, since memcpy copies only the name's own
    // bytes.
    std::memset(&rules[i], 0, sizeof rules[i]);
    std::memcpy(rules[i].headerName, names[i].data(),
                std::min(names[i].size(), sizeof rules[i].headerName));
  }
  return rules;
}

bool Begins(const std::string& line, const std::string& name, bool caseSensitive) {
  return caseSensitive ? line.compare(0, name.size(), name) == 0 && line.size() >= name.size()
                       : kovinard::BeginsWithIgnoringCase(line, name);
}

// Per line, the first rule of each name that begins it (rules of names equal
// under the comparison are one name), in rule order: what a plain scan of
// the rules in table order finds.
std::vector<int> PlainFirstRules(const std::vector<std::string>& names, const std::string& line,
                                 bool caseSensitive) {
  std::vector<int> first;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!Begins(line, names[i], caseSensitive)) continue;
    bool seen = false;
    // Two names count as one when the earlier begins the later and both have the same length. With
    // folding, "Subject" hides a later "subject", while "sub" stays a name of its own.
    for (int earlier : first)
      seen |= Begins(names[earlier], names[i], caseSensitive) &&
              names[earlier].size() == names[i].size();
    if (!seen) first.push_back(static_cast<int>(i));
  }
  return first;
}

// The same from the index, with each name's rules as its chain gives them.
struct Found {
  std::vector<int> firstRules;
  std::vector<std::vector<int>> chains;
};

// The lookup fills `names` with positions in the order, not rule numbers; firstRule turns a
// position into the lowest rule of that name, and nextRule is then indexed by rule number until
// kChainEnd.
Found IndexedFirstRules(const kovinard::RuleNameOrder& order,
                        const std::vector<DistributionRule>& rules, const std::string& line) {
  int16_t names[kovinard::kMaxNamesPerLine];
  size_t count = kovinard::NamesBeginning(order, rules.data(), line, names);
  Found found;
  for (size_t n = 0; n < count; ++n) {
    found.firstRules.push_back(order.firstRule[names[n]]);
    std::vector<int> chain;
    for (int16_t i = order.firstRule[names[n]]; i != kovinard::kChainEnd; i = order.nextRule[i])
      chain.push_back(i);
    found.chains.push_back(chain);
  }
  // Sorting puts the first rules in rule order, as the plain scan lists them. The chains are not
  // sorted along with them, so a chain has to be matched by its own front element, not by its
  // place.
  std::sort(found.firstRules.begin(), found.firstRules.end());
  return found;
}

// Equal length plus "begins" means equality here, so this gives the rules named like `first`, in
// ascending order.
std::vector<int> PlainChain(const std::vector<std::string>& names, int first, bool caseSensitive) {
  std::vector<int> chain;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].size() == names[first].size() && Begins(names[i], names[first], caseSensitive))
      chain.push_back(static_cast<int>(i));
  return chain;
}

// Each chain is checked against the name of its own front rule, after the first rules have been
// found equal.
void ExpectSameAsPlainScan(const std::vector<std::string>& names,
                           const std::vector<std::string>& lines) {
  const std::vector<DistributionRule> rules = RulesNamed(names);
  // The one static index is filled again on each call, so the comparison also fails if building
  // leaves anything behind from a longer earlier list.
  static kovinard::RuleNameIndex index;
  // A null mark array means that no row is left out: the plain scan counts all the names too.
  kovinard::IndexRuleNames(rules.data(), nullptr, static_cast<int32_t>(rules.size()), index);
  for (bool caseSensitive : {false, true}) {
    const kovinard::RuleNameOrder& order = kovinard::NameOrderFor(index, caseSensitive);
    for (const std::string& line : lines) {
      Found found = IndexedFirstRules(order, rules, line);
      std::vector<int> plain = PlainFirstRules(names, line, caseSensitive);
      // ASSERT returns from this helper only, not from the test that called it, so callers that
      // loop over rounds have to ask HasFatalFailure themselves.
      ASSERT_EQ(found.firstRules, plain) << "line \"" << line << "\", exact " << caseSensitive;
      for (const std::vector<int>& chain : found.chains)
        EXPECT_EQ(chain, PlainChain(names, chain.front(), caseSensitive))
            << "line \"" << line << "\"";
    }
  }
}

TEST(RuleNameIndex, FindsTheNamesThatBeginALineAsAPlainScanDoes) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> xLines = {"X-ML-Name: tanka",
                                           "x-ml-name: tanka",
                                           "X-Mailer: a",
                                           "X-M",
                                           "X",
                                           "X-ML-Count: 3",
                                           "Y-ML-Name: b",
                                           "",
                                           "X-ML-Name"};
  const Case cases[] = {
      {"names that begin each other",
       {"X", "X-", "X-ML", "X-ML-Name", "X-ML-Name:", "X-Mailer", "X-ML-Name:x", "X-MLZ"},
       xLines},
      {"names equal but for case",
       {"subject", "SUBJECT:", "Subject", "Subject:", "sub", "SUBJECTS"},
       {"Subject: x", "SUBJECT: y", "subject:", "Sub", "Subjects: z"}},
      {"the same name twice",
       {"To:", "Cc:", "To:", "to:", "To"},
       {"To: a", "TO: b", "Cc: c", "Tox"}},
      {"the empty name", {"", "A", "", "a:"}, {"A: 1", "a: 2", "B: 3", ""}},
      {"letters only fold where they begin a character",
       {"\x83\x41", "\x83\x61", "A\x83\x41", "a\x83\x61", "\x83\x41Z:", "\x83"},
       {"\x83\x41: x", "\x83\x61: y", "a\x83\x41: z", "A\x83\x61", "\x83\x41z: w", "\x83"}},
      {"many names beginning alike",
       {},
       {"X-List-123: a", "X-List-12", "x-list-499:", "X-List-5000: b"}},
      {"a name of a whole field",
       {std::string(255, 'N'), std::string(254, 'N'), "N"},
       {std::string(300, 'N'), std::string(255, 'n'), std::string(254, 'N')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty name list stands for a full table of generated names. Numbers divisible by 3 get no
    // colon, so "X-List-123: a" is begun by "X-List-12" and "X-List-123" but not by "X-List-1:".
    std::vector<std::string> names = c.names;
    if (names.empty())
      for (int i = 0; i < kovinard::kMaxRules; ++i)
        names.push_back("X-List-" + std::to_string(i) + (i % 3 ? ":" : ""));
    ExpectSameAsPlainScan(names, c.lines);
  }
}

// Up to `most` pieces, chosen at random.
std::string PiecesText(std::mt19937& random, const std::vector<std::string>& pieces, size_t most) {
  std::string made;
  // The count is drawn once, from 0 to `most` inclusive, so an empty text is possible.
  for (size_t n = random() % (most + 1); n > 0; --n) made += pieces[random() % pieces.size()];
  return made;
}

TEST(RuleNameIndex, AgreesWithAPlainScanOnGeneratedNames) {
  // Names and lines made of a few pieces, so that they begin each other,
  // differ only in case and hold double-byte characters with letter bytes.
  const std::vector<std::string> pieces = {"X",        "x",        "-", "M", "m",   ":",
                                           "\x83\x41", "\x83\x61", "A", "a", "\x83"};
  // A fixed seed with plain remainders repeats the same names on each run, so a failing round can
  // be reproduced.
  std::mt19937 random(19);
  auto text = [&](size_t most) { return PiecesText(random, pieces, most); };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names(1 + random() % 40);
    // Up to five pieces from so small a set give repeated and empty names as well as nested ones.
    for (std::string& name : names) name = text(5);
    std::vector<std::string> lines(10);
    for (std::string& line : lines) line = text(7);
    ExpectSameAsPlainScan(names, lines);
    if (HasFatalFailure()) return;
  }
}

// Long names that share most of their bytes, many of them, and lines made
// from them with their case changed, cut or continued: the names compared
// eight bytes at a time, and double-byte characters across those eight.
TEST(RuleNameIndex, AgreesWithAPlainScanOnManyLongNames) {
  const std::vector<std::string> pieces = {"X-Spam-", "x-SPAM-", "Status", "\x83\x41", "\x83\x61",
                                           ":",       "-",       "A",      "\x83",     "Level"};
  std::mt19937 random(23);
  auto text = [&](size_t most) { return PiecesText(random, pieces, most); };
  // Flips letter bytes without regard to double-byte characters, so 83 41 can become 83 61, which
  // is another character and must not match.
  auto flipCase = [&](std::string made) {
    for (char& byte : made)
      if (random() % 2 && ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')))
        byte = static_cast<char>(byte ^ 0x20);
    return made;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> names(1 + random() % kovinard::kMaxRules);
    // The cut leaves room for the zero byte that ends the name in its record.
    for (std::string& name : names) name = text(8).substr(0, kovinard::kRuleFieldSize - 1);
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
      const std::string& name = names[random() % names.size()];
      lines.push_back(name + text(2));
      lines.push_back(flipCase(name) + text(2));
      // The length runs from 0 to the whole name inclusive, so both the empty line and the exact
      // name occur.
      lines.push_back(name.substr(0, random() % (name.size() + 1)));
    }
    ExpectSameAsPlainScan(names, lines);
    if (HasFatalFailure()) return;
  }
}

TEST(RuleNameIndex, LeavesOutWhatIsNoRule) {
  const std::vector<DistributionRule> rules = RulesNamed({"To", "To", "Cc", "To"});
  // Rows 0 and 2 are marked. "To" therefore starts at row 1 and goes on to row 3, and "Cc", whose
  // only row is marked, must not be found at all.
  const bool unsplittable[] = {true, false, true, false};
  static kovinard::RuleNameIndex index;
  kovinard::IndexRuleNames(rules.data(), unsplittable, 4, index);
  EXPECT_EQ(IndexedFirstRules(index.folded, rules, "To: a").chains,
            (std::vector<std::vector<int>>{{1, 3}}));
  EXPECT_TRUE(IndexedFirstRules(index.folded, rules, "Cc: b").chains.empty());
  // The fifth element lies past the four rows given and must be false too.
  EXPECT_EQ(std::vector<bool>(index.isRule, index.isRule + 5),
            (std::vector<bool>{false, true, false, true, false}));
}

}  // namespace
