// Received mails through the filter, for each rule mix with its 500 rules
// (none of which takes the mail) and with no rule at all; prints, per mix,
// how many times longer the first takes (goal: at most 2). The figures are
// the medians of the repetitions, in processor time, the repetitions of all
// taken in random turns.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/receipt_filter_mixes.h"
#include "receipt/receipt_filter.h"
#include "receipt/charset_conversion.h"
#include "receipt/rule_index.h"

namespace {

std::map<const std::string*, std::string> mailPaths;

// The mail's file, written once; empty when it could not be.
std::string MailPath(const std::string& mail) {
  auto known = mailPaths.find(&mail);
  if (known != mailPaths.end()) return known->second;
  char name[] = "/tmp/receipt_filter_bench_XXXXXX";
  int descriptor = mkstemp(name);
  if (descriptor < 0) return "";
  ssize_t written = write(descriptor, mail.data(), mail.size());
  close(descriptor);
  mailPaths[&mail] = name;
  return written == static_cast<ssize_t>(mail.size()) ? name : "";
}

std::vector<DistributionRule> RulesOf(const bench::RuleMix& mix) {
  std::vector<DistributionRule> rules(mix.rules.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    std::memset(&rules[i], 0, sizeof rules[i]);
    std::snprintf(rules[i].headerName, sizeof rules[i].headerName, "%s",
                  mix.rules[i].headerName.c_str());
    std::snprintf(rules[i].searchText, sizeof rules[i].searchText, "%s",
                  mix.rules[i].searchText.c_str());
    std::snprintf(rules[i].folderPath, sizeof rules[i].folderPath, "lists\\%03d",
                  static_cast<int>(i));
  }
  return rules;
}

void Announce() {}
uint32_t Import(const char*, const char*) { return 1; }

// The rules are indexed before the timing, as loading them does.
void Filter(benchmark::State& state, const bench::RuleMix* mix, bool withRules) {
  const std::string path = MailPath(*mix->mail);
  if (path.empty()) {
    state.SkipWithError("the mail could not be written");
    return;
  }
  const std::vector<DistributionRule> rules = RulesOf(*mix);
  static kovinard::RuleNameIndex names;
  int32_t count = withRules ? static_cast<int32_t>(rules.size()) : 0;
  kovinard::IndexRuleNames(rules.data(), nullptr, count, names);
  kovinard::RuleSet set = {rules.data(), count, false, &names};
  for (auto _ : state) {
    int result =
        kovinard::FilterReceivedMail(path.c_str(), {"honey@example.com", "darling@example.com"},
                                     set, false, {Announce, Import, kovinard::PlatformToShiftJis});
    benchmark::DoNotOptimize(result);
  }
}

std::string BenchmarkName(const bench::RuleMix& mix, bool withRules) {
  return std::string(mix.name) + (withRules ? " / 500 rules" : " / no rules");
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  for (const bench::RuleMix& mix : bench::RuleMixes())
    for (bool withRules : {true, false})
      benchmark::RegisterBenchmark(BenchmarkName(mix, withRules).c_str(), Filter, &mix, withRules);
  // Medians need repetitions, taken in random turns so that a busy machine weighs on both figures
  // of a ratio alike; the same options given on the command line come later and win.
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=9";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, {repetitions, interleaving});
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const bench::RuleMix& mix : bench::RuleMixes()) {
    double withRules = reporter.medians[BenchmarkName(mix, true)];
    double without = reporter.medians[BenchmarkName(mix, false)];
    if (without > 0)
      std::printf("%-28s 500 rules / no rules: %.2f (medians %.1f us / %.1f us; goal: at most 2)\n",
                  mix.name, withRules / without, withRules / 1000, without / 1000);
  }
  for (const auto& [mail, path] : mailPaths) std::remove(path.c_str());
  return 0;
}
