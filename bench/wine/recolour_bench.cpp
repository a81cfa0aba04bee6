// Re-colouring a compose text as the host sets it, beside a plain WM_SETTEXT
// of the same text in an identical control without the plug-in and beside
// the control's own floor (the plain WM_SETTEXT and then one colour change
// per run, the runs already known); how all of them grow with the text; and
// the quote-mark keys on every line of a text. The time inside the control's
// messages is measured by a timing subclass below the plug-in's; calls of
// the Text Object Model are no messages and count as outside them.
#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testhost/standin_host.h"

namespace {

constexpr int kLinesPerRun = 5;
constexpr int kRepeats = 3;

LARGE_INTEGER frequency;

double Now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The processor time of this thread, which the other programs on the machine
// do not lengthen.
double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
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
    {WM_SETTEXT, "WM_SETTEXT", 0, 0},
    {EM_GETTEXTEX, "EM_GETTEXTEX", 0, 0},
    {EM_GETLINECOUNT, "EM_GETLINECOUNT", 0, 0},
    {EM_GETLINE, "EM_GETLINE", 0, 0},
    {EM_LINEINDEX, "EM_LINEINDEX", 0, 0},
    {EM_EXLINEFROMCHAR, "EM_EXLINEFROMCHAR", 0, 0},
    {EM_SETSEL, "EM_SETSEL", 0, 0},
    {EM_SETCHARFORMAT, "EM_SETCHARFORMAT", 0, 0},
    {EM_SETTEXTEX, "EM_SETTEXTEX", 0, 0},
    {WM_SETREDRAW, "WM_SETREDRAW", 0, 0},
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

// The control's floor: each run of ComposeText given its colour once, with
// one range and one colour-only font, in the plain control.
constexpr IID kTextDocumentId = {
    0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};
const COLORREF kLevelColours[] = {0x203040, 0xC08000, 0x008000, 0x408080};

void ColourKnownRuns(HWND plain, const std::string& text, int lines) {
  IRichEditOle* ole = nullptr;
  SendMessageA(plain, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  ITextDocument* document = nullptr;
  ole->QueryInterface(kTextDocumentId, reinterpret_cast<void**>(&document));
  ole->Release();
  ITextRange* range = nullptr;
  ITextFont* font = nullptr;
  ITextFont* colourOnly = nullptr;
  document->Range(0, 0, &range);
  range->GetFont(&font);
  font->GetDuplicate(&colourOnly);
  colourOnly->Reset(tomUndefined);
  // Character positions count each line break as one.
  long runStart = 0;
  long at = 0;
  size_t offset = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = text.find("\r\n", offset);
    at += static_cast<long>(end - offset) + 1;
    offset = end + 2;
    if ((line + 1) % kLinesPerRun == 0 || line + 1 == lines) {
      range->SetRange(runStart, line + 1 == lines ? at + 1 : at - 1);
      colourOnly->SetForeColor(kLevelColours[(line / kLinesPerRun) % 4]);
      range->SetFont(colourOnly);
      runStart = at;
    }
  }
  colourOnly->Release();
  font->Release();
  range->Release();
  document->Release();
}

// Elapsed and thread times of one operation, the best of the repeats.
struct Timing {
  double elapsed = 1e30;
  double thread = 1e30;
};

template <typename Operation>
void Time(Timing& best, Operation operation) {
  double start = Now();
  double threadStart = ThreadSeconds();
  operation();
  best.thread = std::min(best.thread, ThreadSeconds() - threadStart);
  best.elapsed = std::min(best.elapsed, Now() - start);
}

struct Figures {
  Timing whole;   // the host's WM_SETTEXT through the plug-in, re-colouring included
  double inside;  // of which inside the control's messages (elapsed, best repeat)
  Timing plain;   // WM_SETTEXT of the same text in the plain control
  Timing floor;   // the plain WM_SETTEXT and one colour change per run
};

Figures Measure(HWND editor, HWND plain, const std::string& text, int lines) {
  Figures best = {};
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    // Each control is timed with the focus, as the user's compose editor has it.
    SetFocus(editor);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    insideControl = 0;
    ClearAccounts();
    double before = best.whole.elapsed;
    Time(best.whole, [&] {
      SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    });
    if (best.whole.elapsed < before) best.inside = insideControl;
    SetFocus(plain);
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Time(best.plain, [&] {
      SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    });
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Time(best.floor, [&] {
      SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ColourKnownRuns(plain, text, lines);
    });
  }
  return best;
}

using standin::PressWithControl;

// Ctrl+Right, then Ctrl+Left, with every line of the text selected; the
// re-colouring after each included.
void MeasureMarkKeys(HWND editor, HWND plain, int lines) {
  std::string text = ComposeText(lines);
  Timing plainSet;
  SetFocus(plain);
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Time(plainSet, [&] {
      SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    });
  }
  std::printf("\nQuote-mark keys on all %d lines (re-colouring included), best of %d:\n", lines,
              kRepeats);
  std::printf("  %-12s %10s %9s %12s %9s\n", "key", "ms", "x plain", "thread ms", "x plain");
  struct Key {
    const char* name;
    WPARAM key;
    Timing best;
  } keys[] = {{"Ctrl+Right", VK_RIGHT, {}}, {"Ctrl+Left", VK_LEFT, {}}};
  SetFocus(editor);
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    for (Key& key : keys) {
      SendMessageA(editor, EM_SETSEL, 0, -1);
      Time(key.best, [&] { PressWithControl(editor, key.key); });
    }
  }
  for (const Key& key : keys)
    std::printf("  %-12s %10.1f %9.2f %12.1f %9.2f\n", key.name, key.best.elapsed * 1e3,
                key.best.elapsed / plainSet.elapsed, key.best.thread * 1e3,
                key.best.thread / plainSet.thread);
  std::printf("  %-12s %10.1f %9s %12.1f\n", "plain set", plainSet.elapsed * 1e3, "",
              plainSet.thread * 1e3);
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
              "best of %d; times in ms. whole: through the plug-in; in msgs: of which inside\n"
              "the control's messages; plain: WM_SETTEXT alone; floor: WM_SETTEXT and one\n"
              "colour change per run. Elapsed times, then this thread's processor time.\n\n",
              kLinesPerRun, kRepeats);
  std::printf("%7s %6s %9s %9s %9s %9s %8s %8s | %9s %9s %9s %8s %8s\n", "lines", "runs", "whole",
              "in msgs", "plain", "floor", "x plain", "x floor", "whole", "plain", "floor",
              "x plain", "x floor");
  Figures first = {};
  int firstLines = 0;
  std::vector<int> sizes = {1000, 2000, 5000, 10000};
  if (argc > 1) {
    sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  }
  for (int lines : sizes) {
    Figures f = Measure(editor, plain, ComposeText(lines), lines);
    std::printf("%7d %6d %9.1f %9.1f %9.1f %9.1f %8.2f %8.2f | %9.1f %9.1f %9.1f %8.2f %8.2f\n",
                lines, (lines + kLinesPerRun - 1) / kLinesPerRun, f.whole.elapsed * 1e3,
                f.inside * 1e3, f.plain.elapsed * 1e3, f.floor.elapsed * 1e3,
                f.whole.elapsed / f.plain.elapsed, f.whole.elapsed / f.floor.elapsed,
                f.whole.thread * 1e3, f.plain.thread * 1e3, f.floor.thread * 1e3,
                f.whole.thread / f.plain.thread, f.whole.thread / f.floor.thread);
    if (firstLines == 0) {
      firstLines = lines;
      first = f;
    } else {
      std::printf("%7s growth from %d lines (x%d), elapsed: whole x%.1f, plain x%.1f, floor x%.1f;"
                  " thread: whole x%.1f, plain x%.1f, floor x%.1f\n",
                  "", firstLines, lines / firstLines, f.whole.elapsed / first.whole.elapsed,
                  f.plain.elapsed / first.plain.elapsed, f.floor.elapsed / first.floor.elapsed,
                  f.whole.thread / first.whole.thread, f.plain.thread / first.plain.thread,
                  f.floor.thread / first.floor.thread);
    }
  }
  std::printf("\nInside the control at %d lines (last repeat), by message:\n", sizes.back());
  for (const MessageTime& entry : byMessage)
    if (entry.count)
      std::printf("  %-17s %6ld calls %10.1f ms\n", entry.name, entry.count, entry.seconds * 1e3);
  // A fresh send window and a fresh plain control: a control that held the
  // longer texts works more slowly.
  HWND keysSend = standin::CreateSendWindow("bench@example.com", "");
  HWND keysEditor = standin::SendEditor(keysSend);
  standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000);
  HWND freshPlain = PlainEditor(keysEditor);
  MeasureMarkKeys(keysEditor, freshPlain, 1000);
  DestroyWindow(GetParent(freshPlain));
  standin::CloseAllWindows();
  DestroyWindow(GetParent(plain));
  standin::UnloadPlugin();
  return 0;
}
