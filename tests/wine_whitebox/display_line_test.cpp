// Re-colouring a bare control that offers no Text Object Model, whose display
// lines are given: the runs are selected and coloured one by one, and they
// are those of a walk over the display lines, the 2048-byte line buffer and
// marks wrapped onto a paragraph's second display line included.
#include <richedit.h>

#include <string>
#include <vector>

#include "host/host_api.h"
#include "quote/recolour_win.h"
#include "settings/settings_store.h"
#include "tests/support/quote_colours_scope.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

// Small distinct values that are only recorded and compared, so each expected run shows which
// level's colour it got.
constexpr COLORREF kText = 1;
constexpr COLORREF kLine1 = 2;
constexpr COLORREF kLine2 = 3;
constexpr COLORREF kLine3 = 4;

// The display lines of the bare control (a paragraph's last one ends in CR)
// and what the re-colouring asked of it.
std::vector<std::wstring> lines;
std::vector<std::pair<LPARAM, LPARAM>> selections;  // each EM_SETSEL
// A range is the selection in force when the colour was set, its end exclusive; an end of -1 means
// the end of the text, as in EM_SETSEL.
struct ColourChange {
  LPARAM start, end;
  COLORREF colour;
  bool operator==(const ColourChange& other) const {
    return start == other.start && end == other.end && colour == other.colour;
  }
};
std::vector<ColourChange> colourChanges;
// What EM_GETSEL answers. EM_SETSEL records its range but leaves these alone, so they hold the
// user's selection throughout a run.
DWORD selectedStart, selectedEnd;

std::wstring WholeText() {
  std::wstring text;
  for (const std::wstring& line : lines) text += line;
  return text;
}

LRESULT LineStart(size_t line) {
  if (line >= lines.size()) return -1;
  LRESULT index = 0;
  for (size_t i = 0; i < line; ++i) index += static_cast<LRESULT>(lines[i].size());
  return index;
}

// The last line takes every index from its start on, even one past the text. Writing the bound as
// line + 1 keeps it right when there are no lines, where size() - 1 would wrap round.
LRESULT LineOfIndex(LPARAM index) {
  for (size_t line = 0; line + 1 < lines.size(); ++line)
    if (index < LineStart(line + 1)) return static_cast<LRESULT>(line);
  return lines.empty() ? 0 : static_cast<LRESULT>(lines.size() - 1);
}

// Plays the control from the global lines, so these must be set before the re-colouring starts.
LRESULT CALLBACK BareLinesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETTEXTLENGTHEX:
      return static_cast<LRESULT>(WholeText().size());
    case EM_GETTEXTEX: {
      std::wstring text = WholeText();
      auto* get = reinterpret_cast<GETTEXTEX*>(wParam);
      EXPECT_EQ(get->codepage, 1200u);
      // The size given is in bytes and includes the terminator: a cb of 20 leaves room for 9
      // characters.
      size_t room = get->cb / sizeof(wchar_t);
      size_t count = std::min(room - 1, text.size());
      memcpy(reinterpret_cast<wchar_t*>(lParam), text.data(), count * sizeof(wchar_t));
      reinterpret_cast<wchar_t*>(lParam)[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(lines.size());
    case EM_EXLINEFROMCHAR:
      return LineOfIndex(lParam);
    case EM_LINEINDEX:
      return LineStart(wParam);
    case EM_GETSEL:
      *reinterpret_cast<DWORD*>(wParam) = selectedStart;
      *reinterpret_cast<DWORD*>(lParam) = selectedEnd;
      return 0;
    case EM_SETSEL:
      selections.push_back({static_cast<LPARAM>(wParam), lParam});
      return 0;
    case EM_SETCHARFORMAT:
      // The colour belongs to the latest selection, so an EM_SETSEL must have come before it.
      colourChanges.push_back({selections.back().first, selections.back().second,
                               reinterpret_cast<CHARFORMATA*>(lParam)->crTextColor});
      return 1;
    // Zero tells the caller that it got no interface, which leaves it the way by selections that
    // these tests record.
    case EM_GETOLEINTERFACE:  // no Text Object Model
    case EM_GETCHARFORMAT:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_HIDESELECTION:
    case EM_GETSCROLLPOS:
    case EM_SETSCROLLPOS:
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class DisplayLineTest : public wine_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_EQ(BindHostApi(), 1);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = BareLinesProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "BareLines";
    // The class stays registered after the first test, so later calls fail; the result is ignored
    // because the window can be made from the existing class.
    RegisterClassA(&windowClass);
    control_ = CreateWindowExA(0, "BareLines", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(control_, nullptr);
    // These are globals, and a value set by one test would otherwise reach the next.
    selectedStart = selectedEnd = 0;
  }
  void TearDown() override {
    DestroyWindow(control_);
    PluginTest::TearDown();
  }
  // Clears the records first, so that a test which re-colours several times checks each call by
  // itself.
  void Recolour(std::vector<std::wstring> displayLines) {
    lines = std::move(displayLines);
    selections.clear();
    colourChanges.clear();
    RecolourQuotes(control_, kovinard::kSendWindowKind);
  }
  HWND control_ = nullptr;
  test_support::ScopedQuoteColours colours_{kText, kLine1, kLine2, kLine3};
};

TEST_F(DisplayLineTest, AnEmptyLineBeforeAQuoteEndsItsParagraph) {
  Recolour({L"a\r", L"\r", L"> b\r", L"c\r"});
  // The run of "a" and the empty line, then "> b" as a run of its own.
  ASSERT_EQ(colourChanges.size(), 3u);
  // "a" and two CRs take indexes 0 to 2, and "> b" with its CR takes 3 to 6, so the quote's run
  // ends before 7.
  EXPECT_EQ(colourChanges[1], (ColourChange{3, 7, kLine1}));
}

TEST_F(DisplayLineTest, RunsAreThoseOfTheDisplayLines) {
  struct Case {
    const char* what;
    std::vector<std::wstring> lines;
    std::vector<ColourChange> changes;
  };
  const std::wstring wide1025(1025, L'あ');  // 2050 bytes
  const std::wstring wide1023(1023, L'あ');  // 2046 bytes, 2047 with its CR
  // In the first case the lines hold 3 and 5 characters, so the paragraph ends at 8, and its level
  // is 2 from the first display line alone, not 3. In the second, the 2050 bytes fill the buffer
  // before the CR is seen, so the quote after it stays in the text's run. In the third, 1023
  // characters and a CR end at 1024, and "> q" with its CR at 1028. In the last, 1500 + 1000 + 1
  // puts the end at 2501.
  const Case cases[] = {
      {"marks wrapped onto the second display line are not the first line's",
       {L"> >", L" > x\r", L"y\r", L""},
       {{0, 8, kLine2}, {8, -1, kText}}},
      {"an unwrapped line longer than the buffer: the next one runs on from it",
       {wide1025 + L"\r", L"> q\r", L""},
       {{0, -1, kText}}},
      {"a line that fits the buffer with its line break ends its paragraph",
       {wide1023 + L"\r", L"> q\r", L""},
       {{0, 1024, kText}, {1024, 1028, kLine1}, {1028, -1, kText}}},
      {"a long wrapped paragraph whose last display line is short ends there",
       {std::wstring(1500, L'x'), std::wstring(1000, L'x') + L"\r", L"> q\r", L""},
       {{0, 2501, kText}, {2501, 2505, kLine1}, {2505, -1, kText}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recolour(c.lines);
    EXPECT_EQ(colourChanges, c.changes);
  }
}

TEST_F(DisplayLineTest, SelectionIsGivenBackAfterTheRuns) {
  // The runs of this text are 0 to 2, 2 to 6 and 6 to the end, so a last selection of 5 to 9 can
  // only be the one that EM_GETSEL reported.
  selectedStart = 5;
  selectedEnd = 9;
  Recolour({L"a\r", L"> b\r", L"c\r", L""});
  ASSERT_EQ(colourChanges.size(), 3u);
  ASSERT_FALSE(selections.empty());
  EXPECT_EQ(selections.back(), (std::pair<LPARAM, LPARAM>{5, 9}));
}

}  // namespace
