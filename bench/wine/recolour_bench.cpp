// The compose window's re-colouring on a realistic reply (half of it quoted,
// Japanese and ASCII, one line in 37 long enough to wrap, as a reply with
// addresses of web pages has) in a shown editor: the host's WM_SETTEXT
// through the plug-in beside a plain WM_SETTEXT and beside the other ways the
// control offers to give a whole text its colours; Ctrl+Right and Ctrl+Left
// on one line, a paste of 10 lines and Ctrl+Right on every line, by the size
// of the reply, the last beside what the control alone costs to replace every
// line; the ratios that show whether the cost follows the change or the
// text. Headline figures are medians of the repeats.
#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace {

LARGE_INTEGER frequency;

double Now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The median time in ms of `repeats` runs of `operation`, each after `prepare`
// (which is not timed).
double Median(int repeats, const std::function<void()>& prepare,
              const std::function<void()>& operation) {
  std::vector<double> times;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    prepare();
    double start = Now();
    operation();
    times.push_back((Now() - start) * 1e3);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// ---- The reply --------------------------------------------------------------

unsigned seed;
unsigned Random() {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) & 0x7FFF;
}

const char* const kWords[] = {"今日は",         "会議の", "資料を",  "お送りします。", "よろしく",
                              "お願いします。", "the",    "meeting", "notes",          "are",
                              "attached",       "ｶﾀｶﾅ",   "please",  "確認",           "した",
                              "ところ",         "report", "version", "1.06b",          "です。",
                              "schedule",       "来週の", "予定"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// One line of the reply, without its line break; every 37th is an address
// of a web page long enough to wrap.
std::string ReplyLine(int line) {
  std::string text;
  if (line % 37 == 36) {
    text = "http://www.example.co.jp/archive/2026/12/";
    for (int part = 0; part < 10; ++part) text += "section" + std::to_string(Random() % 1000) + "/";
    return text;
  }
  size_t length = 30 + Random() % 44;
  while (text.size() < length) {
    text += kWords[Random() % kWordCount];
    if (Random() % 2) text += " ";
  }
  return text;
}

// Blocks of 1 to 8 lines, quoted (mostly one level, some two) and plain by
// turns, so that half the lines are quoted.
std::string Reply(int lines, unsigned start = 20261221) {
  seed = start;
  std::string text;
  int block = 0;
  int level = 0;
  for (int line = 0; line < lines; ++line) {
    if (block == 0) {
      block = 1 + Random() % 8;
      level = level ? 0 : 1 + (Random() % 5 == 0);
    }
    --block;
    for (int mark = 0; mark < level; ++mark) text += "> ";
    text += ReplyLine(line) + "\r\n";
  }
  return text;
}

// ---- Controls ---------------------------------------------------------------

void SetHostFormat(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.yHeight = 200;  // as the stand-in's send editor
  format.bCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(format.szFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// An editor like the send window's, in a shown window the plug-in never
// hears of.
HWND PlainEditor() {
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 660, 460,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND editor = CreateWindowExA(
      WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 600,
      300, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(editor, EM_EXLIMITTEXT, 0, 16 * 1024 * 1024);
  SetHostFormat(editor);
  return editor;
}

void SetText(HWND editor, const std::string& text) {
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring Characters(HWND editor) {
  GETTEXTLENGTHEX measure = {GTL_NUMCHARS | GTL_PRECISE, 1200};
  LRESULT length = SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0);
  std::wstring text(length + 1, L'\0');
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
  get.codepage = 1200;
  LRESULT copied = SendMessageA(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied);
  return text;
}

// The runs of paragraphs of equal level (marks and blanks at the start).
struct Run {
  long start;
  long end;  // the next run's start: the line break is the run's
  int level;
};

std::vector<Run> RunsOf(const std::wstring& text) {
  std::vector<Run> runs;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(L'\r', at);
    bool last = end == std::wstring::npos;
    if (last) end = text.size();
    int level = 0;
    for (size_t i = at; i < end && (text[i] == L' ' || text[i] == L'>'); ++i)
      if (text[i] == L'>') ++level;
    long next = static_cast<long>(last ? end : end + 1);
    if (!runs.empty() && runs.back().level == level)
      runs.back().end = next;
    else
      runs.push_back({static_cast<long>(at), next, level});
    if (last) break;
    at = end + 1;
  }
  return runs;
}

const COLORREF kColours[] = {0x203040, 0xC08000, 0x008000, 0x408080};

constexpr IID kTextDocumentId = {
    0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

// Each run given its colour with one range and one colour-only font.
void ColourRunsThroughTextObjects(HWND editor, const std::vector<Run>& runs) {
  IRichEditOle* ole = nullptr;
  SendMessageA(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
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
  for (const Run& run : runs) {
    range->SetRange(run.start, run.end);
    colourOnly->SetForeColor(static_cast<long>(kColours[std::min(run.level, 3)]));
    range->SetFont(colourOnly);
  }
  colourOnly->Release();
  font->Release();
  range->Release();
  document->Release();
}

// Each run selected and given its colour by a message.
void ColourRunsThroughSelection(HWND editor, const std::vector<Run>& runs) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  for (const Run& run : runs) {
    SendMessageA(editor, EM_SETSEL, run.start, run.end);
    format.crTextColor = kColours[std::min(run.level, 3)];
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  }
  SendMessageA(editor, EM_SETSEL, 0, 0);
}

// The text as coloured RTF in the host's font, as the plug-in writes it.
std::string ColouredRtf(const std::wstring& text, const std::vector<Run>& runs) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 "
      "\\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}{\\colortbl;";
  for (COLORREF colour : kColours)
    rtf += "\\red" + std::to_string(colour & 0xFF) + "\\green" +
           std::to_string((colour >> 8) & 0xFF) + "\\blue" + std::to_string((colour >> 16) & 0xFF) +
           ";";
  rtf += "}\\uc1\\f0\\fs20 ";
  for (const Run& run : runs) {
    rtf += "\\cf" + std::to_string(std::min(run.level, 3) + 1) + " ";
    for (long at = run.start; at < run.end && at < static_cast<long>(text.size()); ++at) {
      wchar_t character = text[at];
      if (character == L'\r')
        rtf += "\\par\n";
      else if (character == L'\\' || character == L'{' || character == L'}')
        rtf += std::string("\\") + static_cast<char>(character);
      else if (character >= 0x20 && character < 0x7F)
        rtf += static_cast<char>(character);
      else
        rtf += "\\u" + std::to_string(static_cast<short>(character)) + "?";
    }
  }
  if (!text.empty() && text.back() == L'\r') rtf += "\\par";
  return rtf + "}";
}

struct StreamSource {
  const std::string* bytes;
  size_t at;
};

DWORD CALLBACK Feed(DWORD_PTR cookie, LPBYTE buffer, LONG room, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  size_t count = std::min(static_cast<size_t>(room), source->bytes->size() - source->at);
  memcpy(buffer, source->bytes->data() + source->at, count);
  source->at += count;
  *given = static_cast<LONG>(count);
  return 0;
}

void StreamIn(HWND editor, const std::string& rtf, WPARAM how = SF_RTF) {
  StreamSource source = {&rtf, 0};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, Feed};
  SendMessageA(editor, EM_STREAMIN, how, reinterpret_cast<LPARAM>(&stream));
}

using standin::PressWithControl;

void PutOnClipboard(const std::string& text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// The index of the first character of the paragraph in the middle of the
// text whose level is `level` (any quoted one for level 1).
LONG MiddleParagraph(HWND editor, bool quoted) {
  std::wstring text = Characters(editor);
  size_t at = text.rfind(L'\r', text.size() / 2);
  for (at = at == std::wstring::npos ? 0 : at + 1; at < text.size();) {
    if ((text[at] == L'>') == quoted) return static_cast<LONG>(at);
    at = text.find(L'\r', at);
    if (at == std::wstring::npos) break;
    ++at;
  }
  return 0;
}

// ---- Where the time goes ---------------------------------------------------

// A subclass below the plug-in's that times the outermost messages reaching
// the control, by message; calls of the Text Object Model are no messages.
WNDPROC controlProc;
int depth;
std::map<UINT, std::pair<double, long>> byMessage;

LRESULT CALLBACK TimingProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  if (depth++ > 0) {
    LRESULT result = CallWindowProcA(controlProc, editor, message, wParam, lParam);
    --depth;
    return result;
  }
  double start = Now();
  LRESULT result = CallWindowProcA(controlProc, editor, message, wParam, lParam);
  auto& entry = byMessage[message];
  entry.first += (Now() - start) * 1e3;
  ++entry.second;
  --depth;
  return result;
}

void InstallTiming(HWND editor) {
  controlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(TimingProc)));
}

// Runs `operation` once and prints its time split by the messages that
// reached the control.
void PrintMessageTimes(const char* what, const std::function<void()>& operation) {
  byMessage.clear();
  double start = Now();
  operation();
  double total = (Now() - start) * 1e3;
  std::printf("    %s, inside the control by message (of %.1f ms):", what, total);
  double inside = 0;
  for (const auto& [message, entry] : byMessage) {
    std::printf(" 0x%04X: %ld x %.2f ms;", message, entry.second, entry.first);
    inside += entry.first;
  }
  std::printf(" outside the messages: %.2f ms\n", total - inside);
}

// ---- The figures --------------------------------------------------------------

HWND sendEditor;
HWND plain;

// A fresh send window through the plug-in and a fresh plain control: a
// control that held longer texts works more slowly.
void FreshControls() {
  standin::CloseAllWindows();
  if (plain) DestroyWindow(GetParent(plain));
  HWND send = standin::CreateSendWindow("bench@example.com", "");
  sendEditor = standin::SendEditor(send);
  standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000);
  plain = PlainEditor();
}

struct Sizes {
  std::map<int, double> at;
};

std::map<std::string, Sizes> figures;

void Record(const std::string& what, int lines, double ms) {
  figures[what].at[lines] = ms;
  std::printf("  %7d lines  %-62s %10.1f ms\n", lines, what.c_str(), ms);
}

int RepeatsFor(int lines) { return lines >= 50000 ? 1 : lines >= 10000 ? 3 : 5; }

void MeasureWholeText(int lines, bool candidates) {
  FreshControls();
  std::string text = Reply(lines);
  int repeats = RepeatsFor(lines);
  SetFocus(plain);
  Record("plain WM_SETTEXT", lines,
         Median(
             repeats, [&] { SetText(plain, ""); }, [&] { SetText(plain, text); }));
  SetFocus(sendEditor);
  Record("host WM_SETTEXT through the plug-in", lines,
         Median(
             repeats, [&] { SetText(sendEditor, ""); }, [&] { SetText(sendEditor, text); }));
  SetText(sendEditor, "");
  PrintMessageTimes("host WM_SETTEXT through the plug-in", [&] { SetText(sendEditor, text); });
  if (!candidates) return;
  SetFocus(plain);
  SetText(plain, text);
  std::wstring characters = Characters(plain);
  std::vector<Run> runs = RunsOf(characters);
  std::string rtf = ColouredRtf(characters, runs);
  // One colour change per run costs more the longer the text: these two are
  // measured on the shorter texts only.
  if (lines <= 1000) {
    Record("candidate: WM_SETTEXT, one colour per run (object model)", lines,
           Median(
               1, [&] { SetText(plain, ""); },
               [&] {
                 SetText(plain, text);
                 ColourRunsThroughTextObjects(plain, runs);
               }));
    Record("candidate: WM_SETTEXT, one colour per run (selection)", lines,
           Median(
               1, [&] { SetText(plain, ""); },
               [&] {
                 SetText(plain, text);
                 ColourRunsThroughSelection(plain, runs);
               }));
  }
  Record("candidate: EM_STREAMIN of the coloured RTF", lines,
         Median(
             repeats, [&] { SetText(plain, ""); }, [&] { StreamIn(plain, rtf); }));
  Record("candidate: WM_SETTEXT of the coloured RTF", lines,
         Median(
             repeats, [&] { SetText(plain, ""); }, [&] { SetText(plain, rtf); }));
  std::printf("  %d lines: %zu characters, %zu runs, the candidates' text %s the plain one\n",
              lines, characters.size(), runs.size(),
              Characters(plain) == characters ? "is" : "is NOT");
}

// The figures of a plain control making the same changes, uncoloured.
constexpr char kAloneMark[] = "the control alone: one mark put in";
constexpr char kAlonePaste[] = "the control alone: paste of 10 lines";
constexpr char kAloneReplacing[] = "the control alone: all lines replaced by the marked text";
constexpr char kAloneStreaming[] = "the control alone: all lines streamed over as coloured RTF";

// The same edits made by the control alone: what any change of its text
// costs by the length of the text.
void MeasureControlsOwnEdits(int lines, const std::string& text, const std::string& pasted) {
  SetFocus(plain);
  SetText(plain, text);
  LONG line = MiddleParagraph(plain, false);
  Record(kAloneMark, lines,
         Median(
             7, [&] { SendMessageA(plain, EM_SETSEL, line, line); },
             [&] { SendMessageA(plain, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("> ")); }));
  PutOnClipboard(pasted);
  LONG at = MiddleParagraph(plain, true);
  Record(kAlonePaste, lines,
         Median(
             7, [&] { SendMessageA(plain, EM_SETSEL, at, at); },
             [&] { SendMessageA(plain, EM_PASTESPECIAL, CF_TEXT, 0); }));
}

void MeasureEdits(int lines) {
  FreshControls();
  std::string text = Reply(lines);
  SetFocus(sendEditor);
  SetText(sendEditor, text);
  int repeats = 7;
  LONG plainLine = MiddleParagraph(sendEditor, false);
  // Ctrl+Right puts a mark in, Ctrl+Left takes it away again.
  std::vector<double> right, left;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    SendMessageA(sendEditor, EM_SETSEL, plainLine + 2, plainLine + 2);
    double start = Now();
    PressWithControl(sendEditor, VK_RIGHT);
    right.push_back((Now() - start) * 1e3);
    SendMessageA(sendEditor, EM_SETSEL, plainLine + 2, plainLine + 2);
    start = Now();
    PressWithControl(sendEditor, VK_LEFT);
    left.push_back((Now() - start) * 1e3);
  }
  SendMessageA(sendEditor, EM_SETSEL, plainLine + 2, plainLine + 2);
  PrintMessageTimes("Ctrl+Right on one line", [&] { PressWithControl(sendEditor, VK_RIGHT); });
  SendMessageA(sendEditor, EM_SETSEL, plainLine + 2, plainLine + 2);
  PressWithControl(sendEditor, VK_LEFT);
  std::sort(right.begin(), right.end());
  std::sort(left.begin(), left.end());
  Record("Ctrl+Right on one line", lines, right[repeats / 2]);
  Record("Ctrl+Left on one line", lines, left[repeats / 2]);
  seed = 7;
  std::string pasted = Reply(10, 99);
  PutOnClipboard(pasted);
  LONG at = MiddleParagraph(sendEditor, true);
  Record("paste of 10 lines", lines,
         Median(
             repeats, [&] { SendMessageA(sendEditor, EM_SETSEL, at, at); },
             [&] { SendMessageA(sendEditor, EM_PASTESPECIAL, CF_TEXT, 0); }));
  SendMessageA(sendEditor, EM_SETSEL, at, at);
  PrintMessageTimes("paste of 10 lines",
                    [&] { SendMessageA(sendEditor, EM_PASTESPECIAL, CF_TEXT, 0); });
  MeasureControlsOwnEdits(lines, text, pasted);
}

// The text with a "> " in front of every line.
std::string Marked(const std::string& text) {
  std::string marked;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at) + 2;
    marked += "> " + text.substr(at, end - at);
    at = end;
  }
  return marked;
}

// What the control itself costs to replace a selection of every line, which
// removes the old text: the floor of any change of every line that one undo
// takes back.
void MeasureControlsOwnReplacement(int lines, const std::string& text) {
  SetFocus(plain);
  SetText(plain, text);
  std::wstring characters = Characters(plain);
  std::string rtf = ColouredRtf(characters, RunsOf(characters));
  std::string marked = Marked(text);
  auto selectAll = [&] {
    SetText(plain, text);
    SendMessageA(plain, EM_SETSEL, 0, -1);
  };
  Record(kAloneReplacing, lines, Median(1, selectAll, [&] {
           SendMessageA(plain, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(marked.c_str()));
         }));
  Record(kAloneStreaming, lines,
         Median(1, selectAll, [&] { StreamIn(plain, rtf, SF_RTF | SFF_SELECTION); }));
}

// A text in the system's code page as the characters that wide messages take.
std::wstring Wide(const std::string& text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], size);
  wide.resize(size - 1);
  return wide;
}

// The ways the control itself offers to take every line away or replace it,
// each timed on a fresh plain control holding the reply, every line
// selected, with whether one EM_UNDO then gives the text back. They show
// where the control's cost of a change of every line lies: in taking the old
// lines away, whatever the message.
void MeasureControlsOwnDeletion(int lines) {
  FreshControls();
  std::string text = Reply(lines);
  std::wstring marked = Wide(Marked(text));
  SETTEXTEX overSelection = {ST_SELECTION | ST_KEEPUNDO, 1200};
  SETTEXTEX overAll = {ST_KEEPUNDO, 1200};
  const std::pair<const char*, std::function<void()>> ways[] = {
      // As many undo steps as deletions, each message wrapping what it
      // joined: for the comparison only.
      {"50 deletions from the end, unpainted",
       [&] {
         std::wstring characters = Characters(plain);
         SendMessageA(plain, WM_SETREDRAW, 0, 0);
         for (int piece = 49; piece >= 0; --piece) {
           size_t from = piece ? characters.find(L'\r', characters.size() * piece / 50) + 1 : 0;
           SendMessageA(plain, EM_SETSEL, static_cast<WPARAM>(from), -1);
           SendMessageA(plain, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(""));
           characters.resize(from);
         }
         SendMessageA(plain, WM_SETREDRAW, 1, 0);
         ShowWindow(plain, SW_SHOW);
       }},
      {"all lines deleted as the selection",
       [&] { SendMessageA(plain, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("")); }},
      {"all lines deleted by WM_SETTEXT of nothing", [&] { SetText(plain, ""); }},
      {"EM_SETTEXTEX over the selection",
       [&] {
         SendMessageW(plain, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&overSelection),
                      reinterpret_cast<LPARAM>(marked.c_str()));
       }},
      {"EM_SETTEXTEX of the whole text, undo kept",
       [&] {
         SendMessageW(plain, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&overAll),
                      reinterpret_cast<LPARAM>(marked.c_str()));
       }},
  };
  for (const auto& [what, way] : ways) {
    std::wstring before;
    auto freshAndSelected = [&] {
      // Filling a control that holds a text first takes that text away.
      DestroyWindow(GetParent(plain));
      plain = PlainEditor();
      SetFocus(plain);
      SetText(plain, text);
      before = Characters(plain);
      SendMessageA(plain, EM_SETSEL, 0, -1);
    };
    Record(std::string("the control alone: ") + what, lines, Median(1, freshAndSelected, way));
    SendMessageA(plain, EM_UNDO, 0, 0);
    std::printf("    one EM_UNDO %s the text back\n",
                Characters(plain) == before ? "gives" : "does NOT give");
  }
}

void MeasureAllLines(int lines) {
  FreshControls();
  std::string text = Reply(lines);
  int repeats = lines >= 10000 ? 1 : 3;
  // Quadratic in the control: at 50,000 lines these would take hours.
  if (lines <= 10000) MeasureControlsOwnReplacement(lines, text);
  SetFocus(sendEditor);
  for (auto [what, key] : {std::pair{"Ctrl+Right on all lines", VK_RIGHT},
                           std::pair{"Ctrl+Left on all lines", VK_LEFT}})
    Record(what, lines,
           Median(
               repeats,
               [&] {
                 SetText(sendEditor, text);
                 SendMessageA(sendEditor, EM_SETSEL, 0, -1);
               },
               [&] { PressWithControl(sendEditor, key); }));
}

double Figure(const std::string& what, int lines) {
  auto found = figures.find(what);
  if (found == figures.end()) return 0;
  auto at = found->second.at.find(lines);
  return at == found->second.at.end() ? 0 : at->second;
}

// A ratio both of whose figures this run measured.
bool Measured(double ratio) { return std::isfinite(ratio) && ratio > 0; }

// A ratio that has no goal of its own, printed beside those that have.
void Compare(const std::string& name, double value) {
  if (Measured(value)) std::printf("  %-62s %8.2f\n", name.c_str(), value);
}

void Ratio(const char* name, double value, double goal) {
  if (!Measured(value)) return;
  std::printf("  %-62s %8.2f   (goal: at most %.1f) %s\n", name, value, goal,
              value <= goal ? "" : "  <-- above the goal");
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  QueryPerformanceFrequency(&frequency);
  if (!bench::StartInBenchMailbox("recolour")) return 1;
  // Arguments: the sizes in lines; "--no-candidates" leaves out the other
  // ways of colouring a whole text, the slowest part; "--edits" measures
  // only the edits of one line and the paste; "--all-lines" leaves those out;
  // "--whole-text" measures only the host's WM_SETTEXT and the other ways of
  // giving a whole text its colours; "--deletion" measures only the
  // control's own ways of taking every line away.
  standin::Config().sendEditorCreated = InstallTiming;
  std::vector<int> sizes;
  bool candidates = true;
  bool editsOnly = false;
  bool allLinesOnly = false;
  bool wholeTextOnly = false;
  bool deletionOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--no-candidates"))
      candidates = false;
    else if (!strcmp(argv[i], "--edits"))
      editsOnly = true;
    else if (!strcmp(argv[i], "--all-lines"))
      allLinesOnly = true;
    else if (!strcmp(argv[i], "--whole-text"))
      wholeTextOnly = true;
    else if (!strcmp(argv[i], "--deletion"))
      deletionOnly = true;
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {100, 1000, 10000, 50000};
  std::printf("Re-colouring a realistic reply in a shown send editor; medians in ms.\n");
  for (int lines : sizes) {
    if (deletionOnly) {
      MeasureControlsOwnDeletion(lines);
      continue;
    }
    if (!editsOnly) MeasureWholeText(lines, candidates && (lines == 1000 || lines == 10000));
    std::fflush(stdout);
    if (wholeTextOnly) continue;
    if (!allLinesOnly) MeasureEdits(lines);
    if (lines >= 1000 && !editsOnly) MeasureAllLines(lines);
  }
  std::printf("\n%-62s", "");
  for (int lines : sizes) std::printf(" %9d", lines);
  std::printf("  lines\n");
  for (const auto& [what, by] : figures) {
    std::printf("%-62s", what.c_str());
    for (int lines : sizes) {
      auto at = by.at.find(lines);
      if (at == by.at.end())
        std::printf(" %9s", "-");
      else
        std::printf(" %9.1f", at->second);
    }
    std::printf("\n");
  }
  std::printf("\nRatios:\n");
  for (const char* what : {"Ctrl+Right on one line", "Ctrl+Left on one line", "paste of 10 lines"})
    Ratio((std::string(what) + ", 10,000 lines / 100 lines").c_str(),
          Figure(what, 10000) / Figure(what, 100), 2);
  for (const char* what : {kAloneMark, kAlonePaste})
    if (Figure(what, 100) > 0)
      Compare(std::string(what) + ", 10,000 / 100 lines", Figure(what, 10000) / Figure(what, 100));
  for (int lines : {1000, 10000})
    Ratio(
        ("host WM_SETTEXT with re-colouring / plain, " + std::to_string(lines) + " lines").c_str(),
        Figure("host WM_SETTEXT through the plug-in", lines) / Figure("plain WM_SETTEXT", lines),
        1.5);
  Ratio("Ctrl+Right on all lines / plain WM_SETTEXT, 10,000 lines",
        Figure("Ctrl+Right on all lines", 10000) / Figure("plain WM_SETTEXT", 10000), 3);
  for (const char* alone : {kAloneReplacing, kAloneStreaming})
    Compare(std::string(alone) + " / plain, 10,000",
            Figure(alone, 10000) / Figure("plain WM_SETTEXT", 10000));
  if (Figure(kAloneReplacing, 10000) > 0)
    Compare("Ctrl+Right on all lines / the control alone replacing them, 10,000",
            Figure("Ctrl+Right on all lines", 10000) / Figure(kAloneReplacing, 10000));
  for (const char* candidate :
       {"candidate: WM_SETTEXT, one colour per run (object model)",
        "candidate: WM_SETTEXT, one colour per run (selection)",
        "candidate: EM_STREAMIN of the coloured RTF", "candidate: WM_SETTEXT of the coloured RTF"})
    for (int lines : {1000, 10000})
      if (Figure(candidate, lines) > 0)
        std::printf("  %-62s %8.2f\n",
                    (std::string(candidate + 11) + " / plain, " + std::to_string(lines)).c_str(),
                    Figure(candidate, lines) / Figure("plain WM_SETTEXT", lines));
  std::printf("\nGrowth from 1,000 to 50,000 lines (x50 the text):\n");
  for (const auto& [what, by] : figures) {
    double small = Figure(what, 1000);
    double large = Figure(what, 50000);
    if (small > 0 && large > 0) std::printf("  %-62s x%.1f\n", what.c_str(), large / small);
  }
  standin::CloseAllWindows();
  if (plain) DestroyWindow(GetParent(plain));
  bench::StopAndRemoveBenchMailbox();
  return 0;
}
