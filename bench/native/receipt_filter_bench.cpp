// A received mail of 60 header lines, its Subject, From and To encoded as
// Japanese mail carries them, through the filter with 500 rules that do not
// match it, and with no rule at all; prints how many times longer the first
// takes (the goal is at most 5), from the medians of the repetitions.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "receipt/receipt_filter.h"
#include "receipt/utf8_to_shift_jis.h"

namespace {

std::string MailPath() {
  static const std::string path = [] {
    char name[] = "/tmp/receipt_filter_bench_XXXXXX";
    int descriptor = mkstemp(name);
    if (descriptor >= 0) close(descriptor);
    return std::string(name);
  }();
  return path;
}

void WriteMail() {
  std::string mail =
      "Return-Path: <list-bounces@lists.example.org>\r\n"
      "Delivered-To: taro@example.jp\r\n";
  for (int i = 0; i < 12; ++i)
    mail += "Received: from relay" + std::to_string(i) + ".example.net (relay" + std::to_string(i) +
            ".example.net [192.0.2." + std::to_string(i) + "])\r\n\tby mx.example.jp with ESMTP id " +
            std::to_string(1000 + i) + "\r\n";
  const char* lines[] = {
      "Date: Sun, 20 Dec 2026 21:00:00 +0900",
      "From: =?iso-2022-jp?b?GyRCOzNFRBsoQiAbJEIyVjtSGyhC?= <hanako@example.org>",
      "To: =?utf-8?b?6Yi05pyoIOWkqumDjg==?= <taro@example.jp>", "Cc: jiro@example.jp, saburo@example.jp",
      "Subject: [example-list 1234] Re: =?utf-8?b?5p2l6YCx44Gu5Lya6K2w44Gu6K2w5LqL?=\r\n"
      " =?utf-8?b?6Yyy44Gr44Gk44GE44Gm44CB44GU56K66KqN44KS44GK6aGY44GE44GX44G+44GZ?=",
      "Message-ID: <20261220210000.12345@lists.example.org>",
      "In-Reply-To: <20261219100000.555@example.jp>", "References: <20261219100000.555@example.jp>",
      "MIME-Version: 1.0", "Content-Type: text/plain; charset=ISO-2022-JP",
      "Content-Transfer-Encoding: 7bit", "X-Mailer: Example Mailer 3.1",
      "X-ML-Name: example-list", "X-Mail-Count: 1234", "X-ML-Info: http://lists.example.org/",
      "List-Id: example-list.lists.example.org", "List-Post: <mailto:example-list@lists.example.org>",
      "List-Help: <mailto:example-list-request@lists.example.org?subject=help>",
      "List-Unsubscribe: <mailto:example-list-request@lists.example.org?subject=unsubscribe>",
      "Precedence: bulk", "X-Spam-Status: No, score=-1.0", "X-Spam-Level: ",
      "X-Priority: 3", "Importance: normal", "Sender: example-list-bounces@lists.example.org",
      "Errors-To: example-list-bounces@lists.example.org", "X-Original-To: taro@example.jp",
      "X-Virus-Scanned: clean", "Status: RO", "X-UIDL: 0123456789abcdef",
      "Organization: Example Co., Ltd.", "User-Agent: Example/1.0", "Reply-To: example-list@lists.example.org",
  };
  for (const char* line : lines) mail += std::string(line) + "\r\n";
  mail += "\r\nHello,\r\n\r\nthe notes are attached.\r\n";
  std::FILE* file = std::fopen(MailPath().c_str(), "wb");
  std::fwrite(mail.data(), 1, mail.size(), file);
  std::fclose(file);
}

// Rules a user could have for other lists and people: half on header names
// the mail has but with texts it lacks, half on names it does not have.
const std::vector<DistributionRule>& UnmatchedRules() {
  static const std::vector<DistributionRule> rules = [] {
    const char* present[] = {"From:", "To:", "Subject:", "X-ML-Name:", "List-Id:", "Sender:", "Cc:", "Reply-To:"};
    const char* absent[] = {"X-Mailing-List:", "X-Beenthere:", "Mailing-List:", "X-List:", "Delivered-By:"};
    std::vector<DistributionRule> made(500);
    for (int i = 0; i < 500; ++i) {
      DistributionRule& rule = made[i];
      std::memset(&rule, 0, sizeof rule);
      const char* name = i % 2 ? present[i / 2 % 8] : absent[i / 2 % 5];
      std::snprintf(rule.headerName, sizeof rule.headerName, "%s", name);
      std::snprintf(rule.searchText, sizeof rule.searchText, "other-list-%03d", i);
      std::snprintf(rule.folderPath, sizeof rule.folderPath, "lists\\%03d", i);
    }
    return made;
  }();
  return rules;
}

void Announce() {}
uint32_t Import(const char*, const char*) { return 1; }

void Filter(benchmark::State& state, int ruleCount) {
  WriteMail();
  kovinard::RuleSet rules = {UnmatchedRules().data(), ruleCount, false};
  for (auto _ : state) {
    int result = kovinard::FilterReceivedMail(MailPath().c_str(), {"honey@example.com", "darling@example.com"},
                                              rules, false, {Announce, Import, kovinard::PlatformUtf8ToShiftJis});
    benchmark::DoNotOptimize(result);
  }
}

void BM_Filter500UnmatchedRules(benchmark::State& state) { Filter(state, 500); }
void BM_FilterNoRules(benchmark::State& state) { Filter(state, 0); }
BENCHMARK(BM_Filter500UnmatchedRules)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterNoRules)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's median over the repetitions (its only run when
// there is one), for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !timePerIteration.count(run.run_name.function_name)))
        timePerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> timePerIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double withRules = reporter.timePerIteration["BM_Filter500UnmatchedRules"];
  double without = reporter.timePerIteration["BM_FilterNoRules"];
  if (without > 0)
    std::printf("500 unmatched rules / no rules, medians: %.2f (goal: at most 5)\n", withRules / without);
  std::remove(MailPath().c_str());
  return 0;
}
