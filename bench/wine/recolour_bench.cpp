// Re-colouring a compose text as the host sets it: the time spent inside the
// rich-edit control (a timing subclass below the plug-in's) apart from the
// plug-in's own, the whole beside a plain WM_SETTEXT of the same text in an
// identical control without the plug-in, and how both grow with the text.
#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "testhost/standin_host.h"

namespace {

constexpr int kLinesPerRun = 5;
constexpr int kRepeats = 2;

LARGE_INTEGER frequency;

double Now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The timing subclass: the time of the outermost messages that reach the
// control, so that messages the control sends itself are not counted twice.
WNDPROC controlProc;
int depth;
double insideControl;

// The control's time by message, for the messages of one re-colouring.
struct MessageTime {
  UINT message;
  const char* name;
  double seconds;
  long count;
};
MessageTime byMessage[] = {
    {WM_SETTEXT, "WM_SETTEXT", 0, 0},       {EM_GETLINE, "EM_GETLINE", 0, 0},
    {EM_LINEINDEX, "EM_LINEINDEX", 0, 0},   {EM_SETSEL, "EM_SETSEL", 0, 0},
    {EM_SETCHARFORMAT, "EM_SETCHARFORMAT", 0, 0},
};

void Account(UINT message, double seconds) {
  for (MessageTime& entry : byMessage)
    if (entry.message == message) {
      entry.seconds += seconds;
      ++entry.count;
    }
}

void ClearAccounts() {
  for (MessageTime& entry : byMessage) entry.seconds = 0, entry.count = 0;
}

LRESULT CALLBACK TimingProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  if (depth++ > 0) {
    LRESULT result = CallWindowProcA(controlProc, editor, message, wParam, lParam);
    --depth;
    return result;
  }
  double start = Now();
  LRESULT result = CallWindowProcA(controlProc, editor, message, wParam, lParam);
  double spent = Now() - start;
  insideControl += spent;
  Account(message, spent);
  --depth;
  return result;
}

void InstallTiming(HWND editor) {
  controlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(TimingProc)));
}

// Runs of kLinesPerRun lines; neighbouring runs differ in level (0 to 3).
std::string ComposeText(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    int level = (line / kLinesPerRun) % 4;
    for (int mark = 0; mark < level; ++mark) text += "> ";
    text += "line " + std::to_string(line) + " of the compose text, with a few words\r\n";
  }
  return text;
}

void SetDefaultFormat(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.yHeight = 200;  // as the stand-in's send editor
  format.bCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(format.szFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// An editor like the send window's, in a window the plug-in never hears of.
HWND PlainEditor(HWND like) {
  RECT size;
  GetWindowRect(like, &size);
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND editor = CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_WANTRETURN,
                                0, 0, size.right - size.left, size.bottom - size.top, frame, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  SendMessageA(editor, EM_EXLIMITTEXT, 0, 16 * 1024 * 1024);
  SetDefaultFormat(editor);
  return editor;
}

struct Figures {
  double whole;   // the host's WM_SETTEXT through the plug-in, re-colouring included
  double inside;  // of which inside the control
  double plain;   // WM_SETTEXT of the same text in the plain control
};

Figures Measure(HWND editor, HWND plain, const std::string& text) {
  Figures best = {1e30, 0, 1e30};
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    insideControl = 0;
    ClearAccounts();
    double start = Now();
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    double whole = Now() - start;
    if (whole < best.whole) best = {whole, insideControl, best.plain};
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    start = Now();
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    best.plain = std::min(best.plain, Now() - start);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  QueryPerformanceFrequency(&frequency);
  std::string home = standin::ExeDirectory();
  SetCurrentDirectoryA(home.c_str());
  std::string mailbox = home + "\\bench-mailbox";
  CreateDirectoryA(mailbox.c_str(), nullptr);
  standin::SetUpMailbox(mailbox);
  CreateDirectoryA((mailbox + "\\plugins").c_str(), nullptr);
  CopyFileA((home + "\\assets\\Kovinard.bmp").c_str(), (mailbox + "\\plugins\\Kovinard.bmp").c_str(),
            FALSE);
  if (!standin::LoadPlugin("Kovinard.dll") || standin::StartPlugin() != 1) {
    std::printf("recolour_bench: the plug-in did not start\n");
    return 1;
  }
  standin::Config().sendEditorCreated = InstallTiming;
  HWND send = standin::CreateSendWindow("bench@example.com", "");
  HWND editor = standin::SendEditor(send);
  standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000);
  HWND plain = PlainEditor(editor);

  std::printf("Re-colouring a compose text set by the host (WM_SETTEXT), %d lines per run,\n"
              "best of %d; times in ms.\n\n",
              kLinesPerRun, kRepeats);
  std::printf("%7s %6s %10s %10s %10s %7s %10s %9s\n", "lines", "runs", "whole", "control",
              "plug-in", "own %", "plain set", "x plain");
  double firstWhole = 0;
  double firstOwn = 0;
  int firstLines = 0;
  std::vector<int> sizes = {1000, 2000, 5000, 10000};
  if (argc > 1) {
    sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  }
  for (int lines : sizes) {
    Figures figures = Measure(editor, plain, ComposeText(lines));
    double own = figures.whole - figures.inside;
    std::printf("%7d %6d %10.1f %10.1f %10.2f %6.2f%% %10.1f %9.2f\n", lines, lines / kLinesPerRun,
                figures.whole * 1e3, figures.inside * 1e3, own * 1e3, 100 * own / figures.whole,
                figures.plain * 1e3, figures.whole / figures.plain);
    if (firstLines == 0) {
      firstLines = lines;
      firstWhole = figures.whole;
      firstOwn = own;
    } else {
      std::printf("%7s growth from %d lines (x%d): whole x%.1f, plug-in's own x%.1f\n", "",
                  firstLines, lines / firstLines, figures.whole / firstWhole, own / firstOwn);
    }
  }
  std::printf("\nInside the control at %d lines (last repeat), by message:\n", sizes.back());
  for (const MessageTime& entry : byMessage)
    std::printf("  %-17s %6ld calls %10.1f ms\n", entry.name, entry.count, entry.seconds * 1e3);
  standin::CloseAllWindows();
  DestroyWindow(GetParent(plain));
  standin::UnloadPlugin();
  return 0;
}
