// The soak in full: a day's worth of each activity through the plug-in, with
// what the process holds counted after a warm-up and at the end. Exits 1 when
// any activity grew beyond the bound, or missed what it was to do.
// Usage: Almail.exe [scale]   (the counts times scale; 1 when not given)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/wine/soak/soak.h"
#include "testhost/standin_host.h"

namespace {

int FullCountOf(bench::soak::Activity activity) {
  switch (activity) {
    case bench::soak::Activity::ViewStreamIns:
      return 10000;
    case bench::soak::Activity::Recolourings:
      return 10000;
    case bench::soak::Activity::ReceivedMails:
      return 5000;
    case bench::soak::Activity::SeparateOpens:
      return 2000;
    case bench::soak::Activity::PluginCycles:
      return 200;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  const std::string root =
      std::string(temp) + "kovinard-soak-bench-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(root.c_str(), nullptr);
  bench::soak::PrintBound(stdout);
  bool within = true;
  for (bench::soak::Activity activity : bench::soak::kActivities) {
    int count = static_cast<int>(FullCountOf(activity) * scale);
    bench::soak::Result result = bench::soak::Run(activity, count > 0 ? count : 1, root);
    bench::soak::PrintResult(stdout, result);
    std::fflush(stdout);
    within = bench::soak::WithinBound(result) && within;
  }
  standin::RemoveDirectoryTree(root);
  std::printf("soak: %s\n", within ? "nothing grew beyond the bound" : "GROWTH BEYOND THE BOUND");
  return within ? 0 : 1;
}
