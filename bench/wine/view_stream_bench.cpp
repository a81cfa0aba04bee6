// What the plug-in adds to a view window's stream-in. A large mail (6,000
// lines, about half quoted at mixed levels) is streamed into a view through
// the plug-in; the stream the plug-in handed the control is recorded and then
// fed into an identical control without the plug-in. The ratio of the two
// times is the plug-in's own cost; the ratio to the host's unrewritten stream
// is printed beside it for the record. Since a fresh control's own time
// varies widely, the time spent in the plug-in's code inside one stream is
// also measured directly, between a subclass above it and one below it.
// Usage: Almail.exe [lines] [rounds]
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace {

// Lines of the mail and rounds of timing; both may be given on the command line.
int kLines = 6000;
int kRounds = 9;

std::string MailText() {
  std::string mail = "From: someone@example.com\r\nSubject: a long thread\r\n\r\n";
  const std::string words = "これは引用された本文の一行です。 and some words of the reply, ";
  for (int i = 0; i < kLines; ++i) {
    int level = i % 2 ? 1 + (i / 2) % 5 : 0;
    std::string line;
    for (int mark = 0; mark < level; ++mark) line += (i % 3 ? "> " : ">");
    line += words.substr(0, 30 + (i * 7) % (words.size() - 30));
    mail += line + " " + std::to_string(i) + "\r\n";
  }
  return mail;
}

struct Timing {
  double cpu;   // this thread's user and kernel time, ms: the control's work and ours
  double wall;  // ms
};

// The machine is shared: thread time is what the ratios use, since waiting
// for the processor does not count in it.
Timing StreamIn(HWND editor, const std::vector<std::string>& chunks) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  double cpuStart = bench::ThreadCpuMilliseconds();
  QueryPerformanceCounter(&start);
  standin::StreamRtfInto(editor, chunks);
  QueryPerformanceCounter(&end);
  return {bench::ThreadCpuMilliseconds() - cpuStart,
          1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart};
}

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * counter.QuadPart / frequency.QuadPart;
}

// A subclass below the plug-in's records what reaches the control and the
// time spent in the plug-in's stream callback; one above it times the host's
// callback, which the plug-in's calls. Their difference is the plug-in's own.
WNDPROC controlProc;
WNDPROC pluginProc;
EDITSTREAM pluginStream;
EDITSTREAM hostStream;
std::vector<std::string> recorded;
double inPluginCallback;
double inHostCallback;

DWORD CALLBACK RecordChunk(DWORD_PTR, LPBYTE buffer, LONG size, LONG* count) {
  double start = Now();
  DWORD result = pluginStream.pfnCallback(pluginStream.dwCookie, buffer, size, count);
  inPluginCallback += Now() - start;
  if (*count > 0) recorded.emplace_back(reinterpret_cast<char*>(buffer), *count);
  return result;
}

DWORD CALLBACK TimeHostChunk(DWORD_PTR, LPBYTE buffer, LONG size, LONG* count) {
  double start = Now();
  DWORD result = hostStream.pfnCallback(hostStream.dwCookie, buffer, size, count);
  inHostCallback += Now() - start;
  return result;
}

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_STREAMIN) {
    pluginStream = *reinterpret_cast<EDITSTREAM*>(lParam);
    EDITSTREAM recording = pluginStream;
    recording.pfnCallback = RecordChunk;
    return CallWindowProcA(controlProc, window, message, wParam,
                           reinterpret_cast<LPARAM>(&recording));
  }
  return CallWindowProcA(controlProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HostTimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_STREAMIN) {
    hostStream = *reinterpret_cast<EDITSTREAM*>(lParam);
    EDITSTREAM timed = hostStream;
    timed.pfnCallback = TimeHostChunk;
    return CallWindowProcA(pluginProc, window, message, wParam, reinterpret_cast<LPARAM>(&timed));
  }
  return CallWindowProcA(pluginProc, window, message, wParam, lParam);
}

// The control's own time varies widely from one fresh control to the next
// (its heap): the median round is the figure, the best one shows the floor.
double Best(const std::vector<Timing>& timings, double Timing::*field) {
  double best = timings.front().*field;
  for (const Timing& timing : timings) best = std::min(best, timing.*field);
  return best;
}

double Median(const std::vector<Timing>& timings, double Timing::*field) {
  std::vector<double> values;
  for (const Timing& timing : timings) values.push_back(timing.*field);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kLines = std::max(1, atoi(argv[1]));
  if (argc > 2) kRounds = std::max(1, atoi(argv[2]));
  if (!bench::StartInBenchMailbox("view stream")) return 1;
  const std::string mail = standin::AddMail("inbox", "thread.txt", MailText());
  const std::vector<std::string> hostChunks = standin::MailRtfChunks(standin::MailBody(MailText()));

  // Record the plug-in's output once, in a view of its own.
  HWND recorder = standin::CreateViewWindow(true);
  HWND recorderEditor = standin::ViewEditor(recorder);
  controlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(recorderEditor, GWL_WNDPROC, reinterpret_cast<LONG>(RecorderProc)));
  standin::LoadMailIntoView(recorder, mail);
  const std::vector<std::string> pluginChunks = recorded;
  pluginProc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(recorderEditor, GWL_WNDPROC, reinterpret_cast<LONG>(HostTimerProc)));
  // A stream into a control that already holds the mail is slower than into
  // a fresh one; only the plug-in's own time is taken from these rounds.
  std::vector<double> ownTimes;
  const int accountingRounds = std::min(kRounds, 3);
  for (int round = 0; round < accountingRounds; ++round) {
    inPluginCallback = inHostCallback = 0;
    recorded.clear();
    StreamIn(recorderEditor, hostChunks);
    ownTimes.push_back(inPluginCallback - inHostCallback);
  }
  std::sort(ownTimes.begin(), ownTimes.end());
  const double medianOwn = ownTimes[ownTimes.size() / 2];
  SetWindowLongA(recorderEditor, GWL_WNDPROC, reinterpret_cast<LONG>(pluginProc));
  standin::CloseViewWindow(recorder);

  // Each round streams into fresh, identical views: one hooked by the
  // plug-in as the host's first mail would hook it, two that it never sees.
  // The order of the three changes from round to round.
  auto viewLoadMail = STANDIN_PLUGIN_ENTRY(APCViewLoadMail);
  std::vector<Timing> through, replayed, unrewritten;
  bool sameText = true;
  for (int round = 0; round < kRounds; ++round) {
    HWND hooked = standin::CreateViewWindow(true);
    viewLoadMail(hooked, 0, 0);
    HWND plain = standin::CreateViewWindow(true);
    HWND raw = standin::CreateViewWindow(true);
    for (int step = 0; step < 3; ++step) {
      switch ((round + step) % 3) {
        case 0:
          through.push_back(StreamIn(standin::ViewEditor(hooked), hostChunks));
          break;
        case 1:
          replayed.push_back(StreamIn(standin::ViewEditor(plain), pluginChunks));
          break;
        case 2:
          unrewritten.push_back(StreamIn(standin::ViewEditor(raw), hostChunks));
          break;
      }
    }
    sameText = sameText && GetWindowTextLengthA(standin::ViewEditor(plain)) ==
                               GetWindowTextLengthA(standin::ViewEditor(hooked));
    std::fprintf(stderr, "round %d: thread %.0f %.0f %.0f ms, wall %.0f %.0f %.0f ms\n", round + 1,
                 through.back().cpu, replayed.back().cpu, unrewritten.back().cpu,
                 through.back().wall, replayed.back().wall, unrewritten.back().wall);
    for (HWND view : {hooked, plain, raw}) standin::CloseViewWindow(view);
  }

  size_t hostBytes = 0, pluginBytes = 0;
  for (const std::string& chunk : hostChunks) hostBytes += chunk.size();
  for (const std::string& chunk : pluginChunks) pluginBytes += chunk.size();
  const double a = Median(through, &Timing::cpu), b = Median(replayed, &Timing::cpu),
               c = Median(unrewritten, &Timing::cpu);
  std::printf(
      "view stream: %d lines, about half quoted; host stream %zu bytes in %zu chunks, "
      "rewritten %zu bytes in %zu chunks; same text: %s\n",
      kLines, hostBytes, hostChunks.size(), pluginBytes, pluginChunks.size(),
      sameText ? "yes" : "NO");
  std::printf(
      "  median thread time of %d rounds: through the plug-in %.0f ms, its stream without "
      "it %.0f ms, host stream without it %.0f ms\n",
      kRounds, a, b, c);
  std::printf("  plug-in's own cost (through / its stream replayed): %.3f (goal <= 1.05)\n", a / b);
  std::printf("  against the unrewritten stream (through / host stream): %.3f\n", a / c);
  std::printf(
      "  measured inside the stream (median of %d): %.1f ms in the plug-in's own code, "
      "which makes a fresh control's stream through it %.4f times the control's work\n",
      accountingRounds, medianOwn, a / (a - medianOwn));
  const double ba = Best(through, &Timing::cpu), bb = Best(replayed, &Timing::cpu),
               bc = Best(unrewritten, &Timing::cpu);
  std::printf("  best rounds, for the floor: %.0f, %.0f, %.0f ms; ratios %.3f and %.3f\n", ba, bb,
              bc, ba / bb, ba / bc);

  bench::StopAndRemoveBenchMailbox({standin::Config().mailboxDir + "main\\inbox\\thread.txt"});
  return 0;
}
