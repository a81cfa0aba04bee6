// Received mails through the real DLL's filter (APCRecFilter) in the
// stand-in client, for each rule mix with its 500 rules stored in
// Account.ini and loaded as a folder window's creation loads them, and with
// no rule at all; prints per mix how many times longer the first takes
// (goal: at most 2). Each round times a number of calls of each in the
// thread's processor time; the figures are the medians of the rounds, the
// two interleaved so that a busy machine weighs on both alike.
// Usage: Almail.exe [calls per round] [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/receipt_filter_mixes.h"
#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace {

int kCalls = 5000;
int kRounds = 7;

std::string Escaped(const std::string& field) {
  std::string escaped;
  for (char byte : field) escaped += byte == ':' ? std::string("::") : std::string(1, byte);
  return escaped;
}

std::string AccountIniWith(const std::vector<bench::RuleText>& rules) {
  std::string text = "[WEXORIM]\r\nRuleNumber=" + std::to_string(rules.size()) + "\r\n";
  for (size_t i = 0; i < rules.size(); ++i)
    text += "Rule" + std::to_string(i + 1) + "=" + Escaped(rules[i].headerName) + ": " +
            Escaped(rules[i].searchText) + ": " + bench::Numbered("lists\\", static_cast<int>(i)) +
            "\r\n";
  return text;
}

HWND folder;

// Stores the rules and has the plug-in load them, as the creation of a
// folder window does.
bool LoadRules(const std::vector<bench::RuleText>& rules) {
  if (!bench::WriteFileBytes(standin::Config().accountDir + "Account.ini", AccountIniWith(rules)))
    return false;
  STANDIN_PLUGIN_ENTRY(APCFolderCreate)(folder);
  return true;
}

using Filter = int(WINAPI*)(LPCSTR);

// Microseconds of this thread's time per call: on a shared machine waiting
// for the processor does not count in it.
double TimeCalls(Filter filter, const std::string& mailPath) {
  double start = bench::ThreadCpuMilliseconds();
  for (int i = 0; i < kCalls; ++i) filter(mailPath.c_str());
  return 1000.0 * (bench::ThreadCpuMilliseconds() - start) / kCalls;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A rule that takes the mail must take it: else the rules were not loaded.
bool RulesReachTheFilter(Filter filter, const std::string& mailPath) {
  standin::Config().importResult = 1;  // answered without moving the file
  if (!LoadRules({{"Subject:", "example-list"}})) return false;
  return filter(mailPath.c_str()) == 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kCalls = std::max(1, atoi(argv[1]));
  if (argc > 2) kRounds = std::max(1, atoi(argv[2]));
  if (!bench::StartInBenchMailbox("receipt filter")) return 1;
  Filter filter = STANDIN_PLUGIN_ENTRY(APCRecFilter);
  folder = standin::CreateFolderWindow();
  const std::string listMail = standin::AddMail("inbox", "list.txt", bench::ListMail());
  const std::string xMail = standin::AddMail("inbox", "x-lines.txt", bench::XHeaderMail());
  if (!RulesReachTheFilter(filter, listMail)) {
    std::printf("receipt filter bench: the filter did not apply a loaded rule\n");
    return 1;
  }
  std::printf("receipt filter through the DLL: %d calls per round, median of %d rounds\n", kCalls,
              kRounds);
  for (const bench::RuleMix& mix : bench::RuleMixes()) {
    const std::string& mailPath = mix.mail == &bench::ListMail() ? listMail : xMail;
    std::vector<double> withRules, without;
    for (int round = 0; round < kRounds; ++round) {
      bool loaded = LoadRules(mix.rules);
      withRules.push_back(TimeCalls(filter, mailPath));
      loaded = loaded && LoadRules({});
      without.push_back(TimeCalls(filter, mailPath));
      if (!loaded) {
        std::printf("receipt filter bench: could not write Account.ini\n");
        return 1;
      }
    }
    double rules = Median(withRules), none = Median(without);
    std::printf("%-28s 500 rules / no rules: %.2f (medians %.1f us / %.1f us; goal: at most 2)\n",
                mix.name, rules / none, rules, none);
    std::fflush(stdout);
  }
  standin::CloseAllWindows();
  bench::StopAndRemoveBenchMailbox({listMail, xMail, standin::Config().accountDir + "Account.ini"});
  return 0;
}
