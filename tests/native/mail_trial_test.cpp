// Trying a mail against the rules: what the report tells of the popup, the
// rule that takes the mail and each rule above it, in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "receipt/rule_report_japanese.h"
#include "receipt/mail_trial.h"
#include "receipt/rule_loader.h"
#include "receipt/charset_conversion.h"
#include "rulecheck/checker_texts.h"
#include "rulecheck/command_line.h"
#include "rulecheck/ini_file.h"
#include "settings/settings_store.h"

namespace {

// A mail held in memory and the position of the next byte to hand out; the position does not pass
// the end of the bytes.
struct Memory {
  std::string bytes;
  size_t at;
};

// Gives out the smaller of the room offered and the bytes left. Once everything has been read the
// count is 0, which tells the reader that the mail has ended.
size_t ReadMemory(void* source, unsigned char* into, size_t capacity) {
  Memory& memory = *static_cast<Memory*>(source);
  size_t count = std::min(capacity, memory.bytes.size() - memory.at);
  std::memcpy(into, memory.bytes.data() + memory.at, count);
  memory.at += count;
  return count;
}

// Runs the whole path for one mail: loads the rules from the account's text, tries the mail
// against them and collects the report as separate lines. The texts passed in decide the language.
std::vector<std::string> Report(const std::string& account, const std::string& mail,
                                bool caseSensitive, bool keepCopy,
                                const kovinard::RuleReportTexts& texts) {
  const kovinard::IniFile file = {account, true};
  // One table serves all calls, each loading its own account over the previous one.
  static kovinard::RuleTableRecord table;
  kovinard::LoadRuleTable(kovinard::ProfileReaderFor(file), table);
  Memory memory = {mail, 0};
  // The reader keeps a pointer to the memory above, which therefore has to live until TryMail has
  // finished.
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  // The order matters: the first address is the Honey's and the second the Darling's, as the popup
  // lines expected below show.
  kovinard::PartnerAddresses partners = {"hanako@example.jp", "taro@example.jp"};
  kovinard::MailTrial trial;
  kovinard::TryMail(reader, partners, {table.entries, table.count, caseSensitive, &table.names},
                    kovinard::PlatformToShiftJis, trial);
  // The sink adds each piece to the last line, so one empty line must exist before the first piece
  // arrives. Each line end opens a new one, which leaves an empty line after the report's last; it
  // is taken off before returning.
  std::vector<std::string> lines(1);
  kovinard::ReportSink sink = {
      [](void* context, std::string_view piece) {
        static_cast<std::vector<std::string>*>(context)->back() += piece;
      },
      [](void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(); },
      &lines};
  kovinard::ReportMailTrial(trial, table, {keepCopy, partners}, texts, sink);
  lines.pop_back();
  return lines;
}

const kovinard::RuleReportTexts& English() {
  return *kovinard::CheckerTextsFor(kovinard::Language::kEnglish).report;
}

// A rule reads header, search text and folder, split at the colons. Rule3 has no colon and so
// cannot be split, but it keeps its number in the report.
const char kAccount[] =
    "[WEXORIM]\nRuleNumber=5\n"
    "Rule1=Subject: sale: sales\n"
    "Rule2=X-ML-Name: travel: travel\n"
    "Rule3=no rule at all\n"
    "Rule4=From: friend@: friends\n"
    "Rule5=To: team@: work\n";

// The To: line comes first in the mail and would suit Rule5, yet Rule4 takes the mail: the order
// of the rules decides, not that of the header lines.
TEST(MailTrial, RulesAboveTheTakerTellWhyTheyDidNotMatchInRuleOrder) {
  // Subject is encoded: the value tried is the decoded one.
  std::vector<std::string> lines =
      Report(kAccount,
             "To: team@example.jp\r\nFrom: Friend <friend@example.jp>\r\n"
             "Subject: =?UTF-8?B?44GK55+l44KJ44Gb?=\r\n\r\nbody\r\n",
             false, false, English());
  // The values tried begin with ": " because they are what follows the header name on the line.
  // The Subject appears as the Shift_JIS bytes of the decoded word.
  const std::vector<std::string> expected = {
      "popup: no, the first From: line holds neither partner's address",
      "rule: Rule4: header \"From\", search \"friend@\", folder \"friends\"",
      "result: 4 when the import succeeds: the mail is in the rule's folder and left out of the mailbox "
      "(copym 0); 0 and the mailbox if the import fails",
      "the rules in their order:",
      "  Rule1 (Subject) tried on the decoded value \": \x82\xa8\x92\x6d\x82\xe7\x82\xb9\": it does not contain \"sale\"",
      "  Rule2 (X-ML-Name): no header line begins with \"X-ML-Name\", so it does not match",
      "  Rule3: no rule (its value cannot be split), never tried",
      "=> Rule4 (From) tried on the decoded value \": Friend <friend@example.jp>\": it contains \"friend@\", so "
      "this rule takes the mail",
      "  Rule5 and later: not tried, Rule4 takes the mail first",
  };
  EXPECT_EQ(lines, expected);
}

TEST(MailTrial, APartnerAndNoTakerAndACopyKept) {
  struct Case {
    const char* name;
    std::string mail;
    bool keepCopy;
    // One entry for each line of the report, since the number of lines is compared as well.
    std::vector<std::string> starts;  // the beginnings of the first lines
  };
  const Case cases[] = {
      {"the Darling, no rule",
       "From: taro@example.jp\r\nSubject: hello\r\n\r\n",
       false,
       {"popup: yes, for the Darling: the first From: line holds the address taro@example.jp",
        "rule: none", "result: 0; the mail goes to the mailbox", "the rules in their order:",
        "  Rule1 (Subject) tried", "  Rule2 (X-ML-Name): no header line", "  Rule3: no rule",
        "  Rule4 (From) tried on the decoded value "
        "\": taro@example.jp\": it does not contain \"friend@\"",
        "  Rule5 (To): no header line"}},
      {"the Honey, a copy kept",
       "From: hanako@example.jp\r\nSubject: big sale\r\n\r\n",
       true,
       {"popup: yes, for the Honey", "rule: Rule1", "result: 0; the mail is imported",
        "the rules in their order:", "=> Rule1 (Subject)",
        "  Rule2 and later: not tried, Rule1 takes the mail first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = Report(kAccount, c.mail, false, c.keepCopy, English());
    // The loop below uses one index for both lists, so a differing length has to stop the test
    // first.
    ASSERT_EQ(lines.size(), c.starts.size());
    // rfind with position 0 can match only at the very start of the line, which makes it a test
    // for a prefix.
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
  }
}

TEST(MailTrial, TheCaseSettingDecidesAsInTheFilter) {
  std::string mail = "Subject: Big SALE\r\n\r\n";
  EXPECT_EQ(Report(kAccount, mail, false, false, English())[1].rfind("rule: Rule1", 0), 0u);
  EXPECT_EQ(Report(kAccount, mail, true, false, English())[1], "rule: none");
}

// The Japanese words carry the same facts as the English ones: every pattern
// names the same arguments.
TEST(MailTrial, JapaneseAndEnglishPatternsNameTheSameArguments) {
  // Dividing the sizes gives the number of patterns because the struct is read as nothing but
  // const char pointers. Copying it into an array then lets the loop pair the same member of both
  // languages. A member of another type would break this.
  constexpr size_t kPatterns = sizeof(kovinard::RuleReportTexts) / sizeof(const char*);
  const char* japanese[kPatterns];
  const char* english[kPatterns];
  std::memcpy(japanese, &kovinard::kRuleReportJapanese, sizeof japanese);
  std::memcpy(english, &English(), sizeof english);
  // Lists the argument numbers a pattern uses in rising order, each once: "%2 of %1, %2" gives
  // "12". The two languages may therefore place or repeat arguments differently, but neither may
  // leave one out.
  auto arguments = [](const char* pattern) {
    std::string marks;
    for (char digit = '1'; digit <= '9'; ++digit)
      if (std::strstr(pattern, (std::string("%") + digit).c_str())) marks += digit;
    return marks;
  };
  for (size_t i = 0; i < kPatterns; ++i)
    EXPECT_EQ(arguments(japanese[i]), arguments(english[i])) << english[i];
  // No rule matches this mail's only header line, so the report must give the Japanese words for
  // both a popup and no rule.
  std::vector<std::string> lines = Report(kAccount, "From: hanako@example.jp\r\n\r\n", false, false,
                                          kovinard::kRuleReportJapanese);
  EXPECT_EQ(
      lines[0],
      "お知らせのウィンドウ：出ます（ハニー。最初の From: 行にアドレス hanako@example.jp があります）");
  EXPECT_EQ(lines[1], "受け取る規則：なし");
}

}  // namespace
