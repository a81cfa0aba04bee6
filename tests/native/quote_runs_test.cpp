// The run walk against a model of a rich-edit control whose display lines are
// given as they would read through EM_GETLINE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quote/quote_runs.h"
#include "settings/settings_store.h"

namespace {

using kovinard::kLineBufferSize;

constexpr int32_t kText = 0x000001;
constexpr int32_t kLine1 = 0x000011;
constexpr int32_t kLine2 = 0x000022;
constexpr int32_t kLine3 = 0x000033;

struct ColourCall {
  int start;
  int end;
  int32_t colour;
  bool operator==(const ColourCall& other) const {
    return start == other.start && end == other.end && colour == other.colour;
  }
};

std::ostream& operator<<(std::ostream& out, const ColourCall& call) {
  return out << "(" << call.start << ", " << call.end << ", 0x" << std::hex << call.colour
             << std::dec << ")";
}

// Display lines as the control reports them: a paragraph's last line ends in
// CR, a wrapped one without.
struct ModelControl {
  std::vector<std::string> lines;
  std::vector<ColourCall> calls;
  std::vector<int32_t> colours;  // one per character

  int TextLength() const {
    int length = 0;
    for (const std::string& line : lines) length += static_cast<int>(line.size());
    return length;
  }
};

void ModelReadLine(void* control, int line, char (&buffer)[kLineBufferSize]) {
  auto* model = static_cast<ModelControl*>(control);
  std::memset(buffer, 0, sizeof buffer);
  if (line < 0 || line >= static_cast<int>(model->lines.size())) return;
  const std::string& text = model->lines[line];
  std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer));
}

int ModelLineIndex(void* control, int line) {
  auto* model = static_cast<ModelControl*>(control);
  if (line < 0 || line >= static_cast<int>(model->lines.size())) return -1;
  int index = 0;
  for (int i = 0; i < line; ++i) index += static_cast<int>(model->lines[i].size());
  return index;
}

void ModelColourRange(void* control, int start, int end, int32_t colour) {
  auto* model = static_cast<ModelControl*>(control);
  model->calls.push_back({start, end, colour});
  int length = model->TextLength();
  int to = end < 0 ? length : std::min(end, length);
  for (int i = std::max(start, 0); i < to; ++i) model->colours[i] = colour;
}

const int32_t kUntouched = -1;

ModelControl Recolour(std::vector<std::string> lines) {
  ModelControl model;
  model.lines = std::move(lines);
  model.colours.assign(model.TextLength(), kUntouched);
  kovinard::QuoteRunControl control = {&model, ModelReadLine, ModelLineIndex, ModelColourRange};
  kovinard::ColourQuoteRuns(control, static_cast<int>(model.lines.size()));
  return model;
}

class QuoteRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = PluginSettings;
    PluginSettings.TextColor = kText;
    PluginSettings.line1 = kLine1;
    PluginSettings.line2 = kLine2;
    PluginSettings.line3 = kLine3;
    PluginSettings.over3 = 1;
  }
  void TearDown() override { PluginSettings = saved_; }

 private:
  PluginSettingsRecord saved_;
};

TEST_F(QuoteRuns, OneColourChangePerRun) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<ColourCall> calls;
  };
  const std::string longLine = "x" + std::string(kLineBufferSize + 40, 'y') + "\r";
  const Case cases[] = {
      {"a run of two quoted lines between plain ones: the line break ending a run is left out",
       {"a\r", "> b\r", "> c\r", "d\r"},
       {{0, 1, kText}, {2, 9, kLine1}, {10, -2, kText}}},
      {"first line quoted: the whole text takes the text colour first",
       {"> a\r", "b\r"},
       {{0, -1, kText}, {0, 3, kLine1}, {4, -2, kText}}},
      {"a wrapped paragraph is one run, whatever its wrapped lines begin with",
       {"> aa ", ">>bb ", "|cc\r", "d\r"},
       {{0, -1, kText}, {0, 13, kLine1}, {14, -2, kText}}},
      {"a quoted run closed by the empty line after the last line break",
       {"a\r", ">> b\r", ""},
       {{0, 1, kText}, {2, 6, kLine2}}},
      {"a quoted run closed by the number past the last line",
       {"a\r", ">> b\r"},
       {{0, 1, kText}, {2, -2, kLine2}}},
      {"a quoted last line without a line break is still coloured",
       {"a\r", "> b"},
       {{0, 1, kText}, {2, -2, kLine1}}},
      {"levels change run by run; equal neighbours share one",
       {"> a\r", "> b\r", ">> c\r", "> d\r"},
       {{0, -1, kText}, {0, 7, kLine1}, {8, 12, kLine2}, {13, -2, kLine1}}},
      {"plain text alone takes the text colour once",
       {"a\r", "b\r", ""},
       {{0, -2, kText}}},
      {"one empty line: nothing to colour", {""}, {}},
      {"only line breaks: nothing to colour", {"\r", "\r", ""}, {}},
      {"a line longer than the buffer: the next line counts as its continuation",
       {longLine, "> q\r"},
       {{0, -2, kText}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Recolour(c.lines).calls, c.calls);
  }
}

TEST_F(QuoteRuns, CharactersTakeTheirParagraphsColour) {
  // A plain line, a wrapped quoted paragraph, a deeper quote, plain text.
  ModelControl model = Recolour({"hi\r", "> ab ", "cd\r", ">> e\r", "f\r", ""});
  std::vector<int32_t> expected;
  auto add = [&](int count, int32_t colour) { expected.insert(expected.end(), count, colour); };
  add(2, kText);
  add(1, kUntouched);  // the break after "hi" keeps its colour
  add(7, kLine1);
  add(1, kUntouched);
  add(4, kLine2);
  add(1, kUntouched);
  add(2, kText);  // "f" and its break: the last run reaches the end of the text
  EXPECT_EQ(model.colours, expected);
}

TEST_F(QuoteRuns, DeepLevelsFoldByOver3) {
  struct Case {
    int32_t over3;
    const char* line;
    int32_t colour;
  };
  const Case cases[] = {
      {1, ">>>>a\r", kLine3}, {0, ">>>>a\r", kLine1}, {0, "> > > > > a\r", kLine2},
      {0, ">>>>>>a\r", kLine3}, {1, " >|> a\r", kLine3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PluginSettings.over3 = c.over3;
    ModelControl model = Recolour({"x\r", c.line, ""});
    ASSERT_EQ(model.calls.size(), 2u);
    EXPECT_EQ(model.calls[1].colour, c.colour);
  }
}

TEST(DisplayLine, TextStopsAtZeroOrTheBufferEnd) {
  char buffer[kLineBufferSize];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(kovinard::DisplayLineText(buffer).size(), kLineBufferSize);
  buffer[3] = '\0';
  EXPECT_EQ(kovinard::DisplayLineText(buffer), "zzz");
}

TEST(DisplayLine, ParagraphEnds) {
  EXPECT_TRUE(kovinard::EndsParagraph(""));
  EXPECT_TRUE(kovinard::EndsParagraph("a\r"));
  EXPECT_TRUE(kovinard::EndsParagraph("a\n"));
  EXPECT_FALSE(kovinard::EndsParagraph("a "));
  EXPECT_FALSE(kovinard::EndsParagraph("\r "));
}

}  // namespace
