// Reading display lines from a control that copies a line's bytes without a
// zero byte after them, as EM_GETLINE is documented to: the text is cut at
// the count copied, and the 2048-byte buffer is never written past.
#include <richedit.h>

#include <string>
#include <vector>

#include "host/host_api.h"
#include "quote/recolour_win.h"
#include "settings/settings_store.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using kovinard::kLineBufferSize;

// The lines of the bare control and what the walk asked of it.
std::vector<std::string> lines;
std::vector<std::pair<LPARAM, LPARAM>> selections;  // each EM_SETSEL
std::vector<std::pair<size_t, COLORREF>> colourChanges;  // selection number, colour

LRESULT CALLBACK BareLinesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(lines.size());
    case EM_GETLINE: {
      if (wParam >= lines.size()) return 0;
      char* buffer = reinterpret_cast<char*>(lParam);
      size_t limit = *reinterpret_cast<WORD*>(buffer);
      size_t count = std::min(limit, lines[wParam].size());
      memcpy(buffer, lines[wParam].data(), count);  // no zero byte after it
      return static_cast<LRESULT>(count);
    }
    case EM_LINEINDEX: {
      if (static_cast<size_t>(wParam) >= lines.size()) return -1;
      LRESULT index = 0;
      for (size_t i = 0; i < wParam; ++i) index += static_cast<LRESULT>(lines[i].size());
      return index;
    }
    case EM_SETSEL:
      selections.push_back({static_cast<LPARAM>(wParam), lParam});
      return 0;
    case EM_SETCHARFORMAT:
      colourChanges.push_back({selections.size() - 1,
                               reinterpret_cast<CHARFORMATA*>(lParam)->crTextColor});
      return 1;
    case EM_GETCHARFORMAT:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_HIDESELECTION:
    case EM_GETSEL:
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
    RegisterClassA(&windowClass);
    control_ = CreateWindowExA(0, "BareLines", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(control_, nullptr);
    selections.clear();
    colourChanges.clear();
  }
  void TearDown() override {
    DestroyWindow(control_);
    PluginTest::TearDown();
  }
  HWND control_ = nullptr;
};

TEST_F(DisplayLineTest, TextEndsAtTheCountCopiedAndStaysInTheBuffer) {
  struct Guarded {
    char buffer[kLineBufferSize];
    char guard[16];
  };
  const std::string full(kLineBufferSize + 10, 'w');
  struct Case {
    std::string line;
    std::string text;
  };
  const Case cases[] = {
      {"\r", "\r"}, {"x", "x"}, {"", ""}, {"> quoted\r", "> quoted\r"},
      {full, full.substr(0, kLineBufferSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 12));
    lines = {c.line};
    Guarded read;
    memset(read.guard, 'G', sizeof read.guard);
    ReadDisplayLine(control_, 0, read.buffer);
    EXPECT_EQ(std::string(kovinard::DisplayLineText(read.buffer)), c.text);
    EXPECT_EQ(std::string(read.guard, sizeof read.guard), std::string(sizeof read.guard, 'G'));
  }
}

TEST_F(DisplayLineTest, AnEmptyLineBeforeAQuoteEndsItsParagraph) {
  PluginSettings.TextColor = 1;
  PluginSettings.line1 = 2;
  lines = {"a\r", "\r", "> b\r", "c\r"};
  RecolourQuotes(control_, 0);
  // The run of "a" and the empty line, then "> b" as a run of its own.
  ASSERT_EQ(colourChanges.size(), 3u);
  EXPECT_EQ(selections[colourChanges[1].first], (std::pair<LPARAM, LPARAM>{3, 6}));
  EXPECT_EQ(colourChanges[1].second, 2u);
}

}  // namespace
