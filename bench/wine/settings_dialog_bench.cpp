// Opening the settings dialog with many rules in both sections of
// Account.ini: the time from APCSetup until the dialog's loop first idles
// (the lists filled and shown), by the number of rules.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace {

constexpr int kRounds = 3;
LARGE_INTEGER frequency;
LARGE_INTEGER opened;

std::string AccountIniWithRules(int count) {
  std::string text = "[WEXORIM]\r\nRuleNumber=" + std::to_string(count) + "\r\n";
  for (int i = 1; i <= count; ++i)
    text += "Rule" + std::to_string(i) + "=Subject: word" + std::to_string(i) + ": inbox\r\n";
  text += "[Distribute]\r\n";
  for (int i = 1; i <= count; ++i)
    text += "Rule" + std::to_string(i) + "=From: sender" + std::to_string(i) + ": trash\r\n";
  return text;
}

// Runs once the dialog's modal loop has nothing else to do: notes the time
// and cancels the dialog.
void CALLBACK DialogIdle(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  QueryPerformanceCounter(&opened);
  if (HWND dialog = FindWindowA("#32770", "直通メールの宛先"))
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

// Arguments: the rule counts to try (default 500 2000 10000).
int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::max(0, atoi(argv[i])));
  if (counts.empty()) counts = {500, 2000, 10000};
  QueryPerformanceFrequency(&frequency);
  if (!bench::StartInBenchMailbox("settings dialog")) return 1;
  std::string accountIni = standin::Config().accountDir + "Account.ini";
  auto setup = STANDIN_PLUGIN_ENTRY(APCSetup);
  std::printf("median of %d rounds\n%-22s %12s\n", kRounds, "rules in each section", "open s");
  for (int count : counts) {
    if (!bench::WriteFileBytes(accountIni, AccountIniWithRules(count))) {
      std::printf("settings dialog bench: could not write Account.ini\n");
      return 1;
    }
    // The median of the rounds is the figure.
    std::vector<double> seconds;
    for (int round = 0; round < kRounds; ++round) {
      LARGE_INTEGER start;
      SetTimer(nullptr, 0, 0, DialogIdle);
      QueryPerformanceCounter(&start);
      setup(nullptr);
      seconds.push_back(static_cast<double>(opened.QuadPart - start.QuadPart) /
                        static_cast<double>(frequency.QuadPart));
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-22d %12.3f\n", count, seconds[seconds.size() / 2]);
    std::fflush(stdout);
  }
  bench::StopAndRemoveBenchMailbox({accountIni});
  return 0;
}
