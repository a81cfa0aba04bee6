/*
 * Tests the mail receipt filter at three levels: splitting raw bytes into lines, judging a header
 * against partner addresses and distribution rules, and filtering a real file. The first two
 * levels run on bytes in memory: ReadMemory feeds a TextModeReader, Lines collects what it yields,
 * and Judge indexes the rule names before it calls JudgeMailHeader. Expected results are mostly
 * written out in case tables; for the name index, PlainFirstMatch works them out by a slow scan
 * instead. The file tests write a mail into a scratch folder, call FilterReceivedMail, and compare
 * its result and the steps that the callbacks noted in the shared `recorded`. That shared record
 * has to be cleared before each run whose steps are compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "receipt/receipt_filter.h"
#include "receipt/charset_conversion.h"
#include "receipt/rule_index.h"
#include "tests/native/scratch_folder.h"
#include "text/folded_text.h"

namespace {

using kovinard::MailVerdict;

// A literal's bytes, zero bytes inside included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing zero byte, so N - 1 leaves it out. Passing the length keeps
  // inner zeros: "a\0b\n" becomes four bytes, where a plain conversion from const char* would stop
  // after "a".
  return std::string(text, N - 1);
}

// The bytes and the read position behind one reader. `at` starts at 0 and never passes
// bytes.size(), and `step` must be above zero, because a read of no bytes is how ReadMemory
// reports the end.
struct MemorySource {
  std::string bytes;
  size_t at;
  size_t step;  // bytes handed out per read, to cross chunk edges anywhere
};

// Matches the reader's callback shape, with the MemorySource coming in through the untyped
// pointer. The smallest of the buffer's room, the step and the bytes left decides the count, so a
// last read may be short and those after it return 0.
size_t ReadMemory(void* source, unsigned char* into, size_t capacity) {
  auto& memory = *static_cast<MemorySource*>(source);
  size_t count = std::min({capacity, memory.step, memory.bytes.size() - memory.at});
  std::memcpy(into, memory.bytes.data() + memory.at, count);
  memory.at += count;
  return count;
}

// Collects lines until ReadMailLine returns length 0. The explicit length in emplace_back keeps
// zero bytes inside a line, and `memory` has to stay alive through the loop because the reader
// calls back into it.
std::vector<std::string> Lines(const std::string& bytes, size_t step = 4096) {
  MemorySource memory{bytes, 0, step};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  std::vector<std::string> lines;
  char line[kovinard::kMailLineSize];
  while (size_t length = kovinard::ReadMailLine(reader, line)) lines.emplace_back(line, length);
  return lines;
}

TEST(MailLines, ReadAsTextModeInPiecesOfAtMost1023Bytes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Exactly one full piece, so the line feed after it has to come out as a piece of its own. With
  // 1022 bytes the line feed still fits, and 2100 bytes split into 1023, 1023 and 54.
  const std::string long1023(1023, 'x');
  // The literals with Ctrl+Z are split in two because a hex escape takes in all hex digits that
  // follow it: "\x1Ac" would be read as one escape, not as Ctrl+Z and the letter c.
  const Case cases[] = {
      {"", {}},
      {"a\nb", {"a\n", "b"}},
      {"a\r\nb\r\n\r\n", {"a\n", "b\n", "\n"}},
      {"a\rb\n", {"a\rb\n"}},        // a lone carriage return stays
      {"a\r\r\nb", {"a\r\n", "b"}},  // only the one right before the line feed goes
      {"a\r", {"a\r"}},
      {"a\nb\x1A"
       "c\nd\n",
       {"a\n", "b"}},  // Ctrl+Z ends the file
      {"\x1A"
       "a\n",
       {}},
      {"a\r\x1A\n", {"a\r"}},  // the carriage return before a Ctrl+Z stays
      {Bytes("a\0b\n"), {Bytes("a\0b\n")}},
      {long1023 + "\n", {long1023, "\n"}},
      {long1023 + "\r\n", {long1023, "\n"}},
      {std::string(1022, 'y') + "\r\n", {std::string(1022, 'y') + "\n"}},
      {std::string(2100, 'z'),
       {std::string(1023, 'z'), std::string(1023, 'z'), std::string(54, 'z')}},
  };
  for (const Case& c : cases) {
    // Handing the bytes out one, two, seven or 4096 at a time changes nothing,
    // even with a carriage return and its line feed in different reads.
    for (size_t step : {1, 2, 7, 4096}) {
      EXPECT_EQ(Lines(c.bytes, step), c.lines) << "step " << step << ": " << c.bytes.substr(0, 40);
    }
  }
}

// Builds a rule in the fixed-size record. Starting from an all-zero record supplies the closing
// zero bytes, as memcpy copies just the characters, so each text has to be shorter than its field;
// nothing here checks that.
DistributionRule Rule(const std::string& header, const std::string& search,
                      const std::string& folder = "box") {
  DistributionRule rule = {};
  std::memcpy(rule.headerName, header.data(), header.size());
  std::memcpy(rule.searchText, search.data(), search.size());
  std::memcpy(rule.folderPath, folder.data(), folder.size());
  return rule;
}

// The rules with their header names indexed into `names`, as loading them does.
kovinard::RuleSet Indexed(const std::vector<DistributionRule>& rules, bool caseSensitive,
                          kovinard::RuleNameIndex& names, const bool* unsplittable = nullptr) {
  // The returned set holds pointers to the vector's data and to `names`, so both must outlive it,
  // and the vector must not grow or be rebuilt meanwhile. A null `unsplittable` marks no entry as
  // excluded.
  kovinard::IndexRuleNames(rules.data(), unsplittable, static_cast<int32_t>(rules.size()), names);
  return {rules.data(), static_cast<int32_t>(rules.size()), caseSensitive, &names};
}

// Judges one mail held in memory, with a fresh reader and a fresh name index per call, so no test
// depends on the calls before it through these objects. The verdict carries both the rule's place
// in `rules` and whether a partner sent the mail.
MailVerdict Judge(const std::string& mail, const std::vector<DistributionRule>& rules,
                  bool caseSensitive,
                  kovinard::PartnerAddresses partners = {"honey@example.com",
                                                         "darling@example.com"}) {
  MemorySource memory{mail, 0, 4096};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  kovinard::RuleNameIndex names;
  kovinard::RuleSet set = Indexed(rules, caseSensitive, names);
  return kovinard::JudgeMailHeader(reader, partners, set, kovinard::PlatformToShiftJis);
}

TEST(PartnerCheck, OnlyTheFirstFromLineOfTheHeaderCounts) {
  struct Case {
    const char* mail;
    bool fromPartner;
  };
  // The name "From:" must stand at the start of a line in exactly this letter case, while the
  // address may be in any case. A lone carriage return starts no new line, Ctrl+Z hides what
  // follows, and an address on the next line counts only if that line is a continuation, which
  // "honey@..." without a leading blank is not.
  const Case cases[] = {
      {"From: Darling <darling@example.com>\n\nbody\n", true},
      {"Subject: hi\nFrom: honey@example.com\n", true},
      {"From: someone@example.org\nFrom: honey@example.com\n\n", false},
      {"from: honey@example.com\n\n", false},
      {"FROM: honey@example.com\n\n", false},
      {"Subject: hi\n\nFrom: honey@example.com\n", false},
      {"From: HONEY@EXAMPLE.COM\n", true},
      {"From:honey@example.com", true},
      {"X-From: honey@example.com\n", false},
      {"Subject: a\rFrom: honey@example.com\n", false},
      {"Subject: a\x1A\nFrom: honey@example.com\n", false},
      {"From: \nhoney@example.com\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Judge(c.mail, {}, false).fromPartner, c.fromPartner) << c.mail;
  }
}

// The first value stops at "honey@exam", so neither the broken address nor the whole one behind
// the zero byte is found. In the second mail the zero byte comes after the address and takes
// nothing from it.
TEST(PartnerCheck, ZeroByteEndsTheFromLineValue) {
  std::string mail = Bytes("From: honey@exam\0ple.com honey@example.com\n");
  EXPECT_FALSE(Judge(mail, {}, false).fromPartner);
  std::string before = Bytes("From: honey@example.com\0\n");
  EXPECT_TRUE(Judge(before, {}, false).fromPartner);
}

// An empty address still needs a From line to be found in: "From:" with no value is enough, but a
// header with just a Subject gives false even when both addresses are empty.
TEST(PartnerCheck, EmptyAddressIsInEveryFromLine) {
  EXPECT_TRUE(Judge("From: anyone\n", {}, false, {"", "darling@example.com"}).fromPartner);
  EXPECT_TRUE(Judge("From:\n", {}, false, {"honey@example.com", ""}).fromPartner);
  EXPECT_FALSE(Judge("Subject: x\n", {}, false, {"", ""}).fromPartner);
}

TEST(PartnerCheck, ReadsAPieceOfALongLineAsALineOfItsOwn) {
  // "X-Long: " is 8 bytes, so 1015 more fill the piece to exactly 1023 and the text after it
  // begins the next piece. There "From:" stands at the start and counts, while "xFrom:" does not.
  std::string padding = "X-Long: " + std::string(1023 - 8, 'p');
  EXPECT_TRUE(Judge(padding + "From: honey@example.com\n", {}, false).fromPartner);
  EXPECT_FALSE(Judge(padding + "xFrom: honey@example.com\n", {}, false).fromPartner);
}

// One header and the rule expected to take it. `rule` is the zero-based place in `rules`, so 0
// means the first rule, not a failure.
struct RuleCase {
  const char* what;
  std::string mail;
  std::vector<DistributionRule> rules;
  bool caseSensitive;
  int32_t rule;  // the rule that takes the mail, -1 for none
};

TEST(RuleMatching, EachRuleOnTheFirstLineThatBeginsWithItsName) {
  // "Subject: " takes 9 bytes and the 1014 letters bring it to 1023, one full piece. What a case
  // appends therefore starts a new piece, which is why "needle" is not found in the Subject value
  // but "To: y" is taken as a header.
  const std::string longValue = "Subject: " + std::string(1023 - 9, 's');
  // A rule is decided on the first line that begins with its name, and the value starts right
  // after the name. Rule "To" thus meets "To-Do: x" first with the value "-Do: x\n", so "-Do" is
  // found but "y@" is not, and the real To line is not tried. The folding cases use bytes that lie
  // 0x20 apart just as A and a do, such as @ and `, [ and {, or 0xC1 and 0xE1, but are no letters;
  // 0x41 and 0x61 as second bytes of a character must stay distinct too.
  const RuleCase cases[] = {
      {"case folded header name and value",
       "Subject: Big SALE today\n",
       {Rule("subject", "Sale")},
       false,
       0},
      {"exact header name", "Subject: Big SALE today\n", {Rule("subject", "Sale")}, true, -1},
      {"exact search text", "Subject: Big SALE today\n", {Rule("Subject", "Sale")}, true, -1},
      {"exact both", "Subject: Big Sale today\n", {Rule("Subject", "Sale")}, true, 0},
      {"prefix of a longer name", "To-Do: x\nTo: y@example.com\n", {Rule("To", "y@")}, false, -1},
      {"the value after the name", "To-Do: x\nTo: y\n", {Rule("To", "-Do")}, false, 0},
      {"only the first such line",
       "Subject: a\nSubject: hit\n",
       {Rule("Subject", "hit")},
       false,
       -1},
      {"lower-case from line", "from: honey@example.com\n", {Rule("From", "honey")}, false, 0},
      {"value holds the line feed", "Subject: abc\n", {Rule("Subject:", "abc\n")}, false, 0},
      {"colon belongs to the value", "Subject: abc\n", {Rule("Subject", ": abc")}, false, 0},
      {"empty name: the first header line", "A: 1\nB: 2\n", {Rule("", "2")}, false, -1},
      {"empty name and text", "A: 1\n", {Rule("", "")}, false, 0},
      {"empty name, no header line", "\nA: 1\n", {Rule("", "")}, false, -1},
      {"empty file", "", {Rule("", "")}, false, -1},
      {"empty text", "Subject: x\n", {Rule("Subject", "")}, false, 0},
      {"line shorter than the name", "Sub\n", {Rule("Subject", "")}, false, -1},
      {"first of two matching rules",
       "Subject: x\nTo: y\n",
       {Rule("To", "y"), Rule("Subject", "x")},
       false,
       0},
      {"a failing rule before a match",
       "Subject: x\nTo: y\n",
       {Rule("Subject", "q"), Rule("To", "y")},
       false,
       1},
      {"line after the header", "Subject: x\n\nTo: y\n", {Rule("To", "y")}, false, -1},
      {"CR LF header end", "Subject: x\r\n\r\nTo: y\r\n", {Rule("To", "y")}, false, -1},
      {"CR LF value", "Subject: x\r\n", {Rule("Subject", "x\n")}, false, 0},
      {"no header end", "Subject: x\nTo: y", {Rule("To", "y")}, false, 0},
      {"Ctrl+Z ends the file", "Subject: x\x1ATo: y\n", {Rule("To", "")}, false, -1},
      {"zero byte ends the line", Bytes("Subject: a\0b\n"), {Rule("Subject", "b")}, false, -1},
      {"only A to Z fold", "X@: 1\nX[: 2\n", {Rule("X`", ""), Rule("X{", "")}, false, -1},
      {"second bytes of double-byte characters never fold",
       "Subject: \x83\x61\n",
       {Rule("Subject", "\x83\x41")},
       false,
       -1},
      {"exact double-byte letters", "Subject: \x83\x61\n", {Rule("Subject", "\x83\x41")}, true, -1},
      {"high bytes are not folded", "Subject: \xC1\n", {Rule("Subject", "\xE1")}, false, -1},
      {"search beyond the first piece",
       longValue + "needle\n",
       {Rule("Subject", "needle")},
       false,
       -1},
      {"a piece begins a header", longValue + "To: y\n", {Rule("To", "y")}, false, 0},
      {"1023 bytes and their line feed do not end the header",
       longValue + "\nTo: y\n",
       {Rule("To", "y")},
       false,
       0},
      {"an empty line after 1023 bytes and their line feed does",
       longValue + "\n\nTo: y\n",
       {Rule("To", "y")},
       false,
       -1},
      {"no rules", "Subject: x\n", {}, false, -1},
      {"names equal but for case, folded",
       "Subject: x\nSUBJECT: y\n",
       {Rule("subject", "y"), Rule("SUBJECT", "x"), Rule("Subject", "x")},
       false,
       1},
      {"names equal but for case, exact",
       "Subject: x\nSUBJECT: y\n",
       {Rule("subject", "x"), Rule("SUBJECT", "x"), Rule("Subject", "x")},
       true,
       2},
      {"one name, many texts",
       "To: b\n",
       {Rule("To", "a"), Rule("To", "c"), Rule("To", "b"), Rule("To", "")},
       false,
       2},
  };
  for (const RuleCase& c : cases)
    EXPECT_EQ(Judge(c.mail, c.rules, c.caseSensitive).rule, c.rule) << c.what;
}

// Past a name's first few rules the search first looks for the text's first
// byte pairs among the value's pairs, folded as the search folds them.
TEST(RuleMatching, ManyRulesOfOneNameFindWhatOneRuleFinds) {
  // The same search is run behind six other rules of the same name, enough to bring in the
  // byte-pair check. `matches` says whether the text is in the value, so the check may save work
  // but must not change the answer.
  struct Case {
    const char* what;
    std::string mail;
    std::string search;
    bool caseSensitive;
    bool matches;
  };
  // These are the edges of a pair check: a one-byte text has no pair to look for, "C\n" pairs a
  // letter with the line feed, and "ab bc" holds both pairs of "abc" without holding the text
  // itself, so finding the pairs cannot count as a match.
  const Case cases[] = {
      {"folded", "Subject: Big sale today\n", "SALE", false, true},
      {"exact", "Subject: Big SALE today\n", "Sale", true, false},
      {"one byte", "Subject: x\n", "X", false, true},
      {"the line feed", "Subject: abc\n", "C\n", false, true},
      {"at the value's start", "Subject:Abc\n", "ab", false, true},
      {"a second byte never folds", "Subject: \x83\x61z\n", "\x83\x41Z", false, false},
      {"a letter after a double-byte character folds", "Subject: \x83\x61z\n", "\x83\x61Z", false,
       true},
      {"pairs present, text absent", "Subject: ab bc\n", "abc", false, false},
  };
  for (const Case& c : cases) {
    std::vector<DistributionRule> rules;
    // The fillers q0 to q5 occur in none of the values, so rules 0 to 5 fail and the searched rule
    // at place 6 is the only one that can win.
    for (int i = 0; i < 6; ++i) rules.push_back(Rule("Subject", "q" + std::to_string(i)));
    rules.push_back(Rule("Subject", c.search));
    EXPECT_EQ(Judge(c.mail, rules, c.caseSensitive).rule, c.matches ? 6 : -1) << c.what;
  }
  // The pairs of each value are told from those of the values before it,
  // over more mails than the marks have numbers.
  std::vector<DistributionRule> rules;
  for (int i = 0; i < 6; ++i) rules.push_back(Rule("Subject", "q" + std::to_string(i)));
  rules.push_back(Rule("Subject", "sale"));
  // Mail 0 holds "sale" and mails 1 and 2 do not, and so on in threes, so a value with the pair
  // "le" is followed by two without it. ASSERT stops at the first wrong mail instead of reporting
  // hundreds.
  for (int mail = 0; mail < 600; ++mail) {
    bool sale = mail % 3 == 0;  // "salt lake" lacks the pair "le"
    ASSERT_EQ(Judge(sale ? "Subject: big sale\n" : "Subject: salt lake\n", rules, false).rule,
              sale ? 6 : -1)
        << "mail " << mail;
  }
}

TEST(RuleMatching, RulesKeepTheirTableOrderWhateverTheLines) {
  // Many rules on the same first letters: the first in table order wins even
  // when a later rule is decided on an earlier line.
  std::vector<DistributionRule> rules;
  // S0 to S497 take places 0 to 497 and share the first letter of "Subject: x", but a digit
  // follows, so none of them begins a line here. "To" then sits at 498 and "Subject" at 499.
  for (int i = 0; i < 498; ++i) rules.push_back(Rule("S" + std::to_string(i), "x"));
  rules.push_back(Rule("To", "y", "late"));
  rules.push_back(Rule("Subject", "x", "early"));
  const std::string mail = "Subject: x\nTo: y\n";
  // The Subject line comes first and would already settle rule 499, yet rule 498 wins once the To
  // line is read. A hit must therefore wait while an earlier rule is still undecided.
  EXPECT_EQ(Judge(mail, rules, false).rule, 498);
  // Place 10 now holds a rule that fits "To: y" only when letters are folded, so the folded run
  // gives 10 and the exact run still gives 498.
  rules[10] = Rule("to", "Y");
  EXPECT_EQ(Judge(mail, rules, false).rule, 10);
  EXPECT_EQ(Judge(mail, rules, true).rule, 498);
}

// The rule a plain scan takes: each rule in table order on the first line
// that begins with its name. The lines are neither folded nor encoded.
int32_t PlainFirstMatch(const std::vector<std::string>& lines,
                        const std::vector<DistributionRule>& rules, bool caseSensitive) {
  // Folds into a buffer of the same length, so the call must write one byte per byte read. Folding
  // comes from the library's own functions here, which makes this scan a check on which line and
  // rule are chosen rather than on how letters fold.
  auto lowered = [](const std::string& text) {
    std::string made(text.size(), '\0');
    kovinard::LowerAsciiLetters(text, made.data());
    return made;
  };
  for (size_t i = 0; i < rules.size(); ++i) {
    const std::string name = rules[i].headerName, search = rules[i].searchText;
    for (const std::string& line : lines) {
      bool begins = caseSensitive
                        ? line.compare(0, name.size(), name) == 0 && line.size() >= name.size()
                        : kovinard::BeginsWithIgnoringCase(line, name);
      if (!begins) continue;
      // The lines passed in have no line feed, but the value a rule is tried on ends with one, so
      // it is put back; a search text such as "x\n" could not match otherwise.
      const std::string value = line.substr(name.size()) + "\n";
      bool holds = caseSensitive ? value.find(search) != std::string::npos
                                 : lowered(value).find(lowered(search)) != std::string::npos;
      if (holds) return static_cast<int32_t>(i);
      // The first line that begins with the name decides the rule for good. A miss moves on to the
      // next rule, never to a later line with the same name.
      break;
    }
  }
  return -1;
}

// Joins the lines into a mail whose header ends at the empty line before "body". To agree with
// PlainFirstMatch, no line may be empty or begin with a space or tab: the first would end the
// header early, the second would join the line before it.
std::string MailOf(const std::vector<std::string>& lines) {
  std::string mail;
  for (const std::string& line : lines) mail += line + "\n";
  return mail + "\nbody\n";
}

TEST(RuleMatching, TheNameIndexTakesTheRuleThatAPlainScanTakes) {
  struct Case {
    const char* what;
    std::vector<DistributionRule> rules;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> xLines = {"X-ML-Name: tanka", "X-Mailer: mailer",
                                           "X-ML-Name: haiku", "x-ml-count: 12", "X-M: m"};
  // In the first case rules 0 to 2 are all decided on "X-ML-Name: tanka", which holds neither
  // "haiku", "count" nor "mailer", so rule 3 wins with "tanka". In the second, rule 0 fits
  // "x-ml-count: 12" when folded, but no line begins with "X-ML-Count" in exact case, so rule 1
  // wins there.
  const Case cases[] = {
      {"names that begin each other",
       {Rule("X-ML-Name:", "haiku"), Rule("X-ML", "count"), Rule("X-M", "mailer"),
        Rule("X-", "tanka"), Rule("X", "")},
       xLines},
      {"a longer name decided on a later line",
       {Rule("X-ML-Count", "12"), Rule("X-ML-Name", "tanka"), Rule("X-M", "ML-Name")},
       xLines},
      {"names equal but for case",
       {Rule("SUBJECT:", "b"), Rule("subject:", "A"), Rule("Subject", ": a")},
       {"Subject: a", "SUBJECT: b"}},
      {"the same name twice",
       {Rule("To:", "b"), Rule("Cc:", "c"), Rule("To:", "a"), Rule("to:", "A")},
       {"To: a", "Cc: c", "TO: b"}},
      {"the empty name",
       {Rule("B", "x"), Rule("", "2"), Rule("", "1"), Rule("A", "1")},
       {"A: 1", "B: 2"}},
      {"double-byte names",
       {Rule("\x83\x61", "y"), Rule("\x83\x41", "x"), Rule("a\x83\x41", "z")},
       {"\x83\x41: x", "\x83\x61: y", "A\x83\x41: z"}},
  };
  // No expected places are written down: the indexed search and the plain scan must agree in both
  // letter-case modes, and a result of -1 counts as agreement too.
  for (const Case& c : cases)
    for (bool caseSensitive : {false, true})
      EXPECT_EQ(Judge(MailOf(c.lines), c.rules, caseSensitive).rule,
                PlainFirstMatch(c.lines, c.rules, caseSensitive))
          << c.what << (caseSensitive ? ", exact" : ", folded");
}

TEST(RuleMatching, TheNameIndexAgreesWithAPlainScanOnGeneratedRules) {
  const std::vector<std::string> pieces = {"X", "x",        "-",        "M",  "m",
                                           ":", "\x83\x41", "\x83\x61", " v", "V"};
  // The fixed seed gives the same number sequence on each run, so the round named in a failure can
  // be run again.
  std::mt19937 random(21);
  // Joins between `least` and `most` pieces, both ends included: text(0, 4) adds random() % 5 to
  // 0, giving 0 to 4 pieces. Drawing whole pieces keeps the two bytes of a double-byte character
  // together.
  auto text = [&](size_t least, size_t most) {
    std::string made;
    for (size_t n = least + random() % (most - least + 1); n > 0; --n)
      made += pieces[random() % pieces.size()];
    return made;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<DistributionRule> rules;
    // Makes 1 to 60 rules. Names of no pieces and empty search texts do come up, so the empty name
    // is among the rules that get compared.
    for (size_t n = 1 + random() % 60; n > 0; --n) rules.push_back(Rule(text(0, 4), text(0, 1)));
    std::vector<std::string> lines(1 + random() % 12);
    for (std::string& line : lines) line = "Y" + text(0, 6);  // never folded into the line before
    for (bool caseSensitive : {false, true})
      ASSERT_EQ(Judge(MailOf(lines), rules, caseSensitive).rule,
                PlainFirstMatch(lines, rules, caseSensitive))
          << "round " << round << (caseSensitive ? ", exact" : ", folded");
  }
}

TEST(RuleMatching, RulesSeeTheHeaderUnfoldedAndDecoded) {
  const std::string subject = "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\n";
  std::string longTo = "To: first@example.com,\n";
  // The 300 continuation lines bring the To header to about 7,100 bytes, which is more than is
  // kept of one header. Its last member is then out of a rule's reach, while the Subject after it
  // must still be read.
  for (int i = 0; i < 300; ++i) longTo += " member" + std::to_string(i) + "@example.com,\n";
  const RuleCase cases[] = {
      {"encoded subject", subject, {Rule("Subject", "会議")}, false, 0},
      {"no match in the base64 text",
       subject,
       {Rule("Subject", "ISO"), Rule("Subject", "GyRC")},
       false,
       -1},
      {"no match in the base64 text, exact",
       subject,
       {Rule("Subject:", "B?"), Rule("Subject", "2022")},
       true,
       -1},
      {"a word split over two lines",
       "Subject: =?UTF-8?B?5Lya?=\n =?UTF-8?B?6K2w?=\n",
       {Rule("Subject", "会議")},
       false,
       0},
      {"continuation lines, unfolded",
       "To: a@example.com,\n b@example.com,\n\tlist@example.org\n",
       {Rule("To:", "b@example.com,\tlist@")},
       false,
       0},
      {"a continuation line is a line of its header",
       "Received: by x\n\tid 42\n",
       {Rule("\tid", "42")},
       false,
       0},
      {"the header ends at the next name", "To: a\nCc: b\n", {Rule("To", "b")}, false, -1},
      {"a tag inside an encoded word",
       "Subject: =?UTF-8?B?W21sOjEyM10g5Lya6K2w?=\n",
       {Rule("Subject", "[ML:123]")},
       false,
       0},
      {"raw Shift_JIS subject as before",
       "Subject: 【お知らせ】会議\n",
       {Rule("Subject", "【お知らせ】")},
       false,
       0},
      {"a header name in any case",
       "SUBJECT: =?UTF-8?B?44Ob44O844Or?=\n",
       {Rule("subject:", "ホール")},
       false,
       0},
      {"only A to Z fold, not second bytes",
       "Subject: =?UTF-8?B?44Ob44O844Or?=\n",
       {Rule("Subject", "セール")},
       false,
       -1},
      {"letters beside double-byte characters fold",
       "Subject: SALEセール\n",
       {Rule("Subject", "saleセール")},
       false,
       0},
      {"a header too long for the buffer",
       longTo + "Subject: x\n",
       {Rule("To", "member299@"), Rule("Subject", "x")},
       false,
       1},
      {"a later header past a long one", longTo + "Subject: x\n", {Rule("Subject", "x")}, true, 0},
  };
  for (const RuleCase& c : cases)
    EXPECT_EQ(Judge(c.mail, c.rules, c.caseSensitive).rule, c.rule) << c.what;
}

TEST(RuleMatching, EntriesThatAreNoRuleAreNeverTried) {
  const std::vector<DistributionRule> rules = {Rule("Subject", ""), Rule("Subject", "x", "second")};
  // The flags run parallel to `rules`, one per entry. Rule 0 has an empty text and would take any
  // mail with a Subject, so the result 1 shows that a flagged entry is passed over.
  const bool unsplittable[] = {true, false};
  MemorySource memory{"Subject: x\n", 0, 4096};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  kovinard::RuleNameIndex names;
  kovinard::RuleSet set = Indexed(rules, false, names, unsplittable);
  EXPECT_EQ(kovinard::JudgeMailHeader(reader, {"", ""}, set, kovinard::PlatformToShiftJis).rule, 1);
}

TEST(RuleMatching, TellsTheDecodedValueEachRuleWasTriedOn) {
  const std::vector<DistributionRule> rules = {Rule("Subject:", "x"), Rule("To", ""),
                                               Rule("Cc", "")};
  std::vector<std::pair<int32_t, std::string>> tried;
  // The callback is a plain function pointer, so the lambda captures nothing and reaches `tried`
  // through the context pointer. Building a string from the view keeps the value beyond the call.
  kovinard::TriedValues collect = {
      [](void* context, int32_t rule, std::string_view value) {
        static_cast<std::vector<std::pair<int32_t, std::string>>*>(context)->emplace_back(rule,
                                                                                          value);
      },
      &tried};
  MemorySource memory{"Subject: =?UTF-8?B?5Lya?=\n =?UTF-8?B?6K2w?=\nTo: a\n", 0, 4096};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  kovinard::RuleNameIndex names;
  kovinard::RuleSet set = Indexed(rules, false, names);
  EXPECT_EQ(
      kovinard::JudgeMailHeader(reader, {"", ""}, set, kovinard::PlatformToShiftJis, &collect).rule,
      1);
  // Each value starts right after the rule's name: "Subject:" includes the colon and leaves "
  // 会議\n", while "To" leaves ": a\n". Both encoded words arrive joined, and the Cc rule, which has
  // no line and stands behind the match, is not reported.
  const std::vector<std::pair<int32_t, std::string>> expected = {{0, " 会議\n"}, {1, ": a\n"}};
  EXPECT_EQ(tried, expected);
}

TEST(PartnerCheck, TheAddressIsFoundWholeInTheDecodedFromValue) {
  struct Case {
    const char* what;
    std::string mail;
    kovinard::PartnerAddresses partners;
    bool fromPartner;
  };
  const kovinard::PartnerAddresses yuki = {"yuki@example.ne.jp", "darling@example.com"};
  // An address counts only when the characters around it cannot belong to a longer address: "ma"
  // before it or ".example.org" after it rules it out, while angle brackets do not. In Shift_JIS
  // the second byte of ア is 0x41, the same as the letter A, so the check has to see it as half of
  // a character and not as a letter in front of "yuki".
  const Case cases[] = {
      {"folded before the address",
       "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=\n <yuki@example.ne.jp>\n", yuki, true},
      {"in other letter case", "From: Yuki <YUKI@Example.NE.JP>\n", yuki, true},
      {"inside a longer address", "From: mayuki@example.ne.jp\n", yuki, false},
      {"before a longer domain", "From: yuki@example.ne.jp.example.org\n", yuki, false},
      {"between other characters", "From: \"a\" <yuki@example.ne.jp>, b@example.com\n", yuki, true},
      {"after a double-byte character", "From: アyuki@example.ne.jp\n", yuki, true},
      {"inside an encoded word",
       "From: =?UTF-8?B?SG9uZXkgPGhvbmV5QGV4YW1wbGUuY29tPg==?=\n",
       {"honey@example.com", "darling@example.com"},
       true},
      {"on the second line of From", "From: Yuki\n\t<yuki@example.ne.jp>\nTo: x\n", yuki, true},
      {"not in the next header", "From: Yuki\nReply-To: yuki@example.ne.jp\n", yuki, false},
      {"the second partner", "From: <DARLING@example.com>\n", yuki, true},
      {"an empty address, any From", "From: someone@example.org\n", {"", "x@example.com"}, true},
      {"an empty address, no From", "To: someone@example.org\n", {"", ""}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Judge(c.mail, {}, false, c.partners).fromPartner, c.fromPartner) << c.what;
}

// Reads a sample in binary, so its line ends and odd bytes arrive unchanged. A file that cannot be
// opened gives an empty string, which callers have to check for. KOVINARD_TEST_DATA must be
// defined as a string literal by the build.
std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(KOVINARD_TEST_DATA) + "/mail/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(RuleMatching, SampleMails) {
  // Cases that expect no partner need addresses with text in them, because an empty address is
  // found in any From line and would turn the result to true.
  const kovinard::PartnerAddresses kNobody = {"nobody@invalid", "nobody@invalid"};
  struct Case {
    const char* file;
    std::vector<DistributionRule> rules;
    bool caseSensitive;
    int32_t rule;
    kovinard::PartnerAddresses partners;
    bool fromPartner;
  };
  // Some files appear twice with the same rules and another letter-case mode: msg_01.txt gives
  // rule 0 when folded and rule 1 when exact. The line feed in "319998302\n" ties that search text
  // to the end of the value.
  const Case cases[] = {
      {"msg_01.txt",
       {Rule("Subject:", "TEST MESSAGE"), Rule("From:", "ddd.com")},
       false,
       0,
       {"bbb@ddd.com", ""},
       true},
      {"msg_01.txt",
       {Rule("Subject:", "TEST MESSAGE"), Rule("From:", "ddd.com")},
       true,
       1,
       kNobody,
       false},
      {"msg_01.txt",
       {Rule("Received:", "from userid 889"), Rule("\tid", "27CEAD38CC")},
       true,
       0,
       kNobody,
       false},
      {"msg_02.txt",
       {Rule("X-Mailman-Version:", "2.0.4"), Rule("To:", "ppp")},
       false,
       0,
       {"ppp-request@zzz.org", ""},
       true},
      {"msg_02.txt",
       {Rule("Sender:", "nobody"), Rule("MIME-Version:", "1.0")},
       true,
       -1,
       kNobody,
       false},
      {"msg_02.txt",
       {Rule("Sender:", "nobody"), Rule("MIME-Version:", "1.0")},
       false,
       1,
       kNobody,
       false},
      {"msg_16.txt",
       {Rule("List-Id:", "scr.socal-raves.org"), Rule("From:", "ucla")},
       false,
       0,
       {"", "postmaster@ucla.edu"},
       true},
      {"msg_16.txt", {Rule("Received:", "sims-ms-daemon")}, false, -1, kNobody, false},
      {"msg_26.txt",
       {Rule("X-UIDL:", "319998302\n"), Rule("Subject:", "IMAP")},
       true,
       0,
       {"father.time@xcar.wooster.local", ""},
       true},
      {"msg_26.txt", {Rule("Content-Type:", "text/plain")}, false, -1, kNobody, false},
      {"msg_43.txt", {Rule("From ", "SRS0"), Rule("From:", "MAILER")}, true, 0, {"<>", ""}, true},
      {"msg_43.txt", {Rule("Subject:", "banned FILE")}, false, 0, kNobody, false},
  };
  for (const Case& c : cases) {
    std::string mail = ReadDataFile(c.file);
    // Without this stop an unreadable sample would be judged as an empty mail and quietly pass the
    // cases that expect -1 and no partner.
    ASSERT_FALSE(mail.empty()) << c.file;
    MailVerdict verdict = Judge(mail, c.rules, c.caseSensitive, c.partners);
    EXPECT_EQ(verdict.rule, c.rule) << c.file << " " << c.rules[0].headerName;
    EXPECT_EQ(verdict.fromPartner, c.fromPartner) << c.file << " " << c.rules[0].headerName;
  }
}

TEST(RuleMatching, JapaneseSampleMails) {
  // One table serves all the samples, so the order counts. "ISO" comes first to catch a search
  // that looks at the encoded text instead of the decoded one, and a mail is expected at the first
  // rule that fits it, not at the best one.
  const std::vector<DistributionRule> rules = {
      Rule("Subject", "ISO"),
      Rule("Subject", "セール"),
      Rule("Subject", "会議のお知らせ"),
      Rule("Subject", "資料のご確認"),
      Rule("To", "travel-club@lists.example.jp"),
      Rule("Subject", "[TANKA-ML:"),
      Rule("Subject", "【お知らせ】"),
      Rule("Subject", "1日～3日"),
  };
  const kovinard::PartnerAddresses partners = {"yuki.yamada@example.ne.jp", "yamada@example.ne.jp"};
  struct Case {
    const char* file;
    int32_t rule;
    bool fromPartner;
  };
  const Case cases[] = {
      {"iso2022jp_subject.txt", 2, false},
      {"utf8_split_subject.txt", 3, false},
      {"list_to.txt", 4, false},
      {"tag_in_word.txt", 5, false},
      {"raw_shift_jis_subject.txt", 6, false},
      {"hall_subject.txt", -1, false},
      {"from_folded.txt", -1, true},
      {"from_longer_address.txt", -1, false},
      {"wave_dash_subject.txt", 7, false},
  };
  for (const Case& c : cases) {
    // ReadDataFile always starts in the mail folder, so the path steps up from there into its
    // sibling mail_ja.
    std::string mail = ReadDataFile("../mail_ja/" + std::string(c.file));
    ASSERT_FALSE(mail.empty()) << c.file;
    MailVerdict verdict = Judge(mail, rules, false, partners);
    EXPECT_EQ(verdict.rule, c.rule) << c.file;
    EXPECT_EQ(verdict.fromPartner, c.fromPartner) << c.file;
  }
}

// The whole filter over real files: the order of its steps and its result.
struct Recorded {
  std::vector<std::string> steps;
  uint32_t importResult = 1;
};
// The filter's callbacks are plain functions with no context argument, so they share this one
// global with the tests. It also passes the other way: a test sets importResult here to choose
// what the import reports.
Recorded recorded;

void AnnounceForTest() { recorded.steps.push_back("announce"); }

// Stands in for the import: it leaves the mail file alone, notes the target folder as "import
// shop", and returns the result the test has set.
uint32_t ImportForTest(const char*, const char* folderPath) {
  recorded.steps.push_back(std::string("import ") + folderPath);
  return recorded.importResult;
}

// Gives each test a scratch folder and an empty record. GoogleTest builds a new fixture object per
// test, but `recorded` is global and would carry steps over from the test before, so SetUp resets
// it.
class ReceiptFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    recorded = Recorded();
    path_ = scratch_.path() + "mail.txt";
  }

  // Runs the filter on one mail and returns its result, leaving the steps in `recorded`. The
  // unnamed stream closes at the end of its statement, so the whole mail is on disk before the
  // filter opens it. Clearing the steps on each call lets one test go through many mails.
  int Receive(const std::string& mail, const std::vector<DistributionRule>& rules, bool keepCopy,
              uint32_t importResult = 1) {
    std::ofstream(path_, std::ios::binary) << mail;
    recorded.steps.clear();
    recorded.importResult = importResult;
    kovinard::RuleNameIndex names;
    kovinard::RuleSet set = Indexed(rules, false, names);
    return kovinard::FilterReceivedMail(
        path_.c_str(), {"honey@example.com", "darling@example.com"}, set, keepCopy,
        {AnnounceForTest, ImportForTest, kovinard::PlatformToShiftJis});
  }

  native_test::ScratchFolder scratch_;
  std::string path_;
};

TEST_F(ReceiptFilter, ResultFourOnlyWhenImportedAndNoCopyKept) {
  struct Case {
    const char* what;
    std::string mail;
    bool keepCopy;
    uint32_t importResult;
    int result;
    std::vector<std::string> steps;
  };
  // The second rule's empty text fits any Subject line, so a mail with a Subject that "sale" does
  // not fit still goes to "all", and only a mail with no Subject is left without a rule.
  const std::vector<DistributionRule> rules = {Rule("Subject", "sale", "shop"),
                                               Rule("Subject", "", "all")};
  // Keeping a copy does not prevent the import, it just turns the result from 4 to 0. A refused
  // import and a mail that no rule takes give 0 as well, even when the sender was announced. The
  // announcement comes before the import, and happens once although both partners are in the From
  // line.
  const Case cases[] = {
      {"imported, no copy", "Subject: Sale\n", false, 1, 4, {"import shop"}},
      {"imported, copy kept", "Subject: Sale\n", true, 1, 0, {"import shop"}},
      {"import refused", "Subject: Sale\n", false, 0, 0, {"import shop"}},
      {"any non-zero import result", "Subject: Sale\n", false, 7, 4, {"import shop"}},
      {"second rule", "Subject: news\n", false, 1, 4, {"import all"}},
      {"no rule", "To: x\n", false, 1, 0, {}},
      {"partner and rule",
       "From: honey@example.com\nSubject: sale\n",
       false,
       1,
       4,
       {"announce", "import shop"}},
      {"both partners, one announcement",
       "From: honey@example.com, darling@example.com\n",
       false,
       1,
       0,
       {"announce"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Receive(c.mail, rules, c.keepCopy, c.importResult), c.result) << c.what;
    EXPECT_EQ(recorded.steps, c.steps) << c.what;
  }
}

TEST_F(ReceiptFilter, APathOf260BytesOrMoreIsRefused) {
  // A folder whose name brings the mail's path to exactly 259 or 260 bytes.
  const std::string& base = scratch_.path();
  const std::string fileName = "m.txt";
  // An empty name and text fit the first header line, so the mail written below would be both
  // announced and imported if its path were accepted.
  const std::vector<DistributionRule> rules = {Rule("", "", "all")};
  kovinard::RuleNameIndex names;
  kovinard::RuleSet set = Indexed(rules, false, names);
  for (size_t pathLength : {259, 260}) {
    // The - 1 is for the slash added below. With a base of 20 bytes, 259 - 20 - 5 - 1 gives 233
    // letters d. The sum is unsigned, so the base has to be shorter than 253 bytes for at least
    // one letter to remain.
    std::string folder = base + std::string(pathLength - base.size() - fileName.size() - 1, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::string path = folder + "/" + fileName;
    ASSERT_EQ(path.size(), pathLength);
    std::ofstream(path, std::ios::binary) << "From: honey@example.com\n";
    // SetUp runs once per test and not per loop pass, so the steps of the 259-byte path must be
    // dropped before the 260-byte one is tried.
    recorded.steps.clear();
    int result = kovinard::FilterReceivedMail(
        path.c_str(), {"honey@example.com", ""}, set, false,
        {AnnounceForTest, ImportForTest, kovinard::PlatformToShiftJis});
    if (pathLength < 260) {
      EXPECT_EQ(result, 4);
      EXPECT_EQ(recorded.steps, (std::vector<std::string>{"announce", "import all"}));
    } else {
      // The mail exists and is like the one accepted before; its path is just one byte longer. The
      // length is counted without the closing zero byte, so 259 is the longest path accepted.
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(recorded.steps.empty());
    }
  }
}

TEST_F(ReceiptFilter, MissingFileGivesZeroAndDoesNothing) {
  const std::vector<DistributionRule> rules = {Rule("", "")};
  kovinard::RuleNameIndex names;
  kovinard::RuleSet set = Indexed(rules, false, names);
  // The folder in this path is not created, so opening the file fails. The result is then 0 with
  // neither an announcement nor an import, the same answer as for a mail that no rule takes.
  std::string missing = scratch_.path() + "no-such-dir/mail.txt";
  EXPECT_EQ(
      kovinard::FilterReceivedMail(missing.c_str(), {"", ""}, set, false,
                                   {AnnounceForTest, ImportForTest, kovinard::PlatformToShiftJis}),
      0);
  EXPECT_TRUE(recorded.steps.empty());
}

}  // namespace
