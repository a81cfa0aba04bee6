// The runs and the quote-mark edit worked out from the text read once,
// checked against a walk over the display lines of a model control, as
// EM_GETLINE shows them through the 2048-byte line buffer. The model wraps
// each paragraph every `width` characters (0: never) and shows every
// character outside ASCII as two bytes: the full-width marks as their
// Shift_JIS codes, everything else as "あ".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "quote/quote_level.h"
#include "quote/quote_runs.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"
#include "tests/support/quote_colours_scope.h"

namespace {

using kovinard::kLineBufferSize;

constexpr int32_t kText = 0x000001;
constexpr int32_t kLine1 = 0x000011;
constexpr int32_t kLine2 = 0x000022;
constexpr int32_t kLine3 = 0x000033;

// One call to the colouring callback. The range runs from start up to but not including end; an
// end of -1 means the rest of the text with its final paragraph mark.
struct ColourCall {
  int start;
  int end;
  int32_t colour;
  bool operator==(const ColourCall& other) const {
    return start == other.start && end == other.end && colour == other.colour;
  }
};

// Lets gtest print a call in a failure message. std::hex stays in force on a stream, so std::dec
// is set again for the positions that follow.
std::ostream& operator<<(std::ostream& out, const ColourCall& call) {
  return out << "(" << call.start << ", " << call.end << ", 0x" << std::hex << call.colour
             << std::dec << ")";
}

// The full-width marks the tests use, in Shift_JIS and UTF-16.
struct FullWidthMark {
  const char* shiftJis;
  char16_t utf16;
};
const FullWidthMark kFullWidthMarks[] = {
    {"\x81\x84", u'\xFF1E'}, {"\x81\x62", u'\xFF5C'}, {"\x81\x74", u'\x300B'}};

// The code has the lead byte in its upper half, so 0x8184 gives U+FF1E. The casts keep bytes above
// 0x7F from being widened as negative numbers. A code outside the table gives 0.
char16_t FullWidthMarkUtf16(uint16_t code) {
  for (const FullWidthMark& mark : kFullWidthMarks)
    if ((static_cast<unsigned char>(mark.shiftJis[0]) << 8 |
         static_cast<unsigned char>(mark.shiftJis[1])) == code)
      return mark.utf16;
  return 0;
}

// One byte for ASCII and two for everything else, the same widths that ModelByteLength counts. The
// two must agree, or the walks would cut long lines at different places.
std::string ModelBytes(char16_t character) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  for (const FullWidthMark& mark : kFullWidthMarks)
    if (mark.utf16 == character) return mark.shiftJis;
  return "\x82\xA0";
}

// A control's text and its display lines.
struct ModelControl {
  std::u16string text;
  int width = 0;
  // Valid only after Layout; a change of text or width needs another Layout before the line
  // functions are used.
  std::vector<int> lineStarts;  // the first character of each display line

  // Each paragraph adds its own start and then one start for every width characters. "> aa >>bb
  // |cc\rd\r" at width 5 gives 0, 5, 10, 14 and 16. A text ending in a line break therefore has an
  // empty last line, and an empty text has one line.
  void Layout() {
    lineStarts.clear();
    size_t at = 0;
    for (;;) {
      size_t end = text.find(u'\r', at);
      size_t contentEnd = end == std::u16string::npos ? text.size() : end;
      lineStarts.push_back(static_cast<int>(at));
      // The comparison leaves the line break out: a paragraph exactly as long as the width stays
      // on one line, with its break on it.
      if (width > 0)
        for (size_t wrap = at + width; wrap < contentEnd; wrap += width)
          lineStarts.push_back(static_cast<int>(wrap));
      if (end == std::u16string::npos) break;
      at = end + 1;
    }
  }
  int LineCount() const { return static_cast<int>(lineStarts.size()); }
  int LineIndex(int line) const { return line >= 0 && line < LineCount() ? lineStarts[line] : -1; }
  // The end is the next line's start, so a line break belongs to the line it ends.
  int LineEnd(int line) const {
    return line + 1 < LineCount() ? lineStarts[line + 1] : static_cast<int>(text.size());
  }
  // Finds the last line that starts at or before the character. A position where a line wraps
  // belongs to the later line, and one at or past the end of the text to the last.
  int LineOfChar(int index) const {
    int line = 0;
    while (line + 1 < LineCount() && lineStarts[line + 1] <= index) ++line;
    return line;
  }
  // The line's bytes as EM_GETLINE copies them into the cleared line buffer.
  std::string ReadLine(int line) const {
    std::string bytes;
    if (line < 0 || line >= LineCount()) return bytes;
    for (int i = LineIndex(line); i < LineEnd(line); ++i) bytes += ModelBytes(text[i]);
    // A line longer than the buffer loses its tail and with it the line break. That is why the
    // walks take the next line for its continuation.
    if (bytes.size() > kLineBufferSize) bytes.resize(kLineBufferSize);
    return bytes;
  }
};

// An empty text counts as an end: it comes from the line after the last break, and nothing
// continues from there.
bool EndsParagraph(const std::string& line) {
  return line.empty() || line.back() == '\r' || line.back() == '\n';
}

// The walk over display lines that the paragraph walk must agree with: each
// run from its first line up to the next run's, its last line break
// included; the last run to the end of the text.
std::vector<ColourCall> DisplayLineRuns(const ModelControl& model) {
  std::vector<ColourCall> calls;
  int runFirstLine = 0, runLevel = 0;
  bool continuation = false;
  for (int i = 0; i < model.LineCount(); ++i) {
    std::string text = model.ReadLine(i);
    if (!continuation) {
      int level = QuoteLevel(text);
      if (level != runLevel) {
        if (i > runFirstLine)
          calls.push_back(
              {model.LineIndex(runFirstLine), model.LineIndex(i), QuoteColourForLevel(runLevel)});
        runFirstLine = i;
        runLevel = level;
      }
    }
    // Taken from the bytes as cut to the buffer, so the line after an overlong one is not asked
    // for its level.
    continuation = !EndsParagraph(text);
  }
  // The last run is still open after the loop. Even an empty text has one line, so there is at
  // least one call.
  calls.push_back({model.LineIndex(runFirstLine), -1, QuoteColourForLevel(runLevel)});
  return calls;
}

// The edit one display line at a time, the layout redone after each change.
std::u16string DisplayLineEdit(ModelControl model, int start, int end, bool add) {
  // The start may lie on a wrapped line, but the mark belongs at the front of the paragraph, so
  // the walk goes back to the paragraph's first line.
  int first = model.LineOfChar(start);
  while (first > 0 && !EndsParagraph(model.ReadLine(first - 1))) --first;
  bool continuation = false;
  // Follows the end of the selection while the text before it grows or shrinks. With
  // "one\rtwo\rthree\r" and the range 0 to 4, the first mark moves the end to 5, still the first
  // character of "two"; a fixed 4 would fall on the first line and leave "two" unmarked.
  int movedEnd = end;
  for (int i = first; i <= model.LineOfChar(movedEnd); ++i) {
    if (!continuation) {
      int at = model.LineIndex(i);
      if (add) {
        model.text.insert(model.text.begin() + at, u'>');
        ++movedEnd;
      } else if (at < static_cast<int>(model.text.size()) &&
                 QuoteLevel(ModelBytes(model.text[at])) == 1) {
        model.text.erase(model.text.begin() + at);
        // Only a mark removed before the end moves it; one removed at the end itself leaves the
        // position where it is.
        if (at < movedEnd) --movedEnd;
      }
      // The change can move every later wrap, so the next line is looked up in a new layout.
      model.Layout();
    }
    continuation = !EndsParagraph(model.ReadLine(i));
  }
  return model.text;
}

// Callback that gives the bounds of the display line holding a character, its line break included.
void ModelDisplayLine(void* control, int index, int* start, int* end) {
  auto* model = static_cast<ModelControl*>(control);
  int line = model->LineOfChar(index);
  *start = model->LineIndex(line);
  *end = model->LineEnd(line);
}

int ModelByteLength(void*, std::u16string_view characters) {
  int bytes = 0;
  for (char16_t character : characters) bytes += character < 0x80 ? 1 : 2;
  return bytes;
}

// Without wrapping there is one display line per paragraph, that is one more than there are line
// breaks; more lines than that mean that something wraps. The result points to the model, which
// must live and stay unchanged while it is in use.
kovinard::ParagraphText Describe(ModelControl& model) {
  int paragraphs = 1 + static_cast<int>(std::count(model.text.begin(), model.text.end(), u'\r'));
  return {model.text, model.LineCount() > paragraphs, &model, ModelDisplayLine, ModelByteLength,
          nullptr};
}

void Collect(void* target, int start, int end, int32_t colour) {
  static_cast<std::vector<ColourCall>*>(target)->push_back({start, end, colour});
}

std::vector<ColourCall> ParagraphRuns(ModelControl& model) {
  std::vector<ColourCall> calls;
  kovinard::ColourParagraphRuns(Describe(model), &calls, Collect);
  return calls;
}

std::u16string ParagraphEdit(ModelControl model, int start, int end, bool add) {
  // Large enough for the worst case: n characters form at most n + 1 paragraphs, each gaining one
  // mark, so the text grows to 2n + 1 at most. Two line breaks alone become ">\r>\r>", which is 5.
  std::vector<char16_t> replacement(model.text.size() * 2 + 1);
  kovinard::QuoteMarkEdit edit;
  // A false result means that there is nothing to change, and the text is returned as it was.
  if (!kovinard::PlanQuoteMarkEdit(Describe(model), start, end, add, replacement.data(),
                                   replacement.size(), &edit))
    return model.text;
  EXPECT_GT(edit.count, 0);
  // The plan replaces a single stretch, so the new text is what lies before it, the replacement
  // and what lies after it.
  return model.text.substr(0, edit.start) + std::u16string(replacement.data(), edit.length) +
         model.text.substr(edit.end);
}

// Display lines given as text, each paragraph's last one ending in CR.
ModelControl FromLines(const std::vector<std::string>& lines, int width = 0) {
  // Each char is widened as it is, so the lines may hold only ASCII. They are joined and laid out
  // afresh: the division given by the caller is for the reader, and the width has to produce it.
  ModelControl model;
  for (const std::string& line : lines) model.text += std::u16string(line.begin(), line.end());
  model.width = width;
  model.Layout();
  return model;
}

class QuoteRuns : public ::testing::Test {
 protected:
  // Runs after the colours below are set, since members are constructed before SetUp. Levels above
  // 3 are capped unless a test changes this.
  void SetUp() override { PluginSettings.over3 = 1; }
  // SetTestMarks changes state that outlasts a test, so the user's marks are taken away after each
  // one.
  void TearDown() override { kovinard::SetExtraQuoteMarks("", nullptr); }

 private:
  test_support::ScopedQuoteColours colours_{kText, kLine1, kLine2, kLine3};
};

// The user's marks of the tests: full-width ones and a single-byte one.
void SetTestMarks() {
  kovinard::SetExtraQuoteMarks("\x81\x84\x81\x62\x81\x74:", FullWidthMarkUtf16);
}

TEST_F(QuoteRuns, OneColourChangePerRun) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int width;
    std::vector<ColourCall> calls;
  };
  // The line break lies past the buffer's 2048 bytes and is cut off, so the quoted line after it
  // is not seen as a paragraph of its own and the whole text is one plain run.
  const std::string longLine = "x" + std::string(kLineBufferSize + 40, 'y') + "\r";
  const Case cases[] = {
      {"a run of two quoted lines between plain ones, each run with its line breaks",
       {"a\r", "> b\r", "> c\r", "d\r"},
       0,
       {{0, 2, kText}, {2, 10, kLine1}, {10, -1, kText}}},
      {"first line quoted", {"> a\r", "b\r"}, 0, {{0, 4, kLine1}, {4, -1, kText}}},
      {"a wrapped paragraph is one run, whatever its wrapped lines begin with",
       {"> aa ", ">>bb ", "|cc\r", "d\r"},
       5,
       {{0, 14, kLine1}, {14, -1, kText}}},
      {"a quoted run and the empty line after the last line break",
       {"a\r", ">> b\r", ""},
       0,
       {{0, 2, kText}, {2, 7, kLine2}, {7, -1, kText}}},
      {"a quoted last line without a line break reaches the end",
       {"a\r", "> b"},
       0,
       {{0, 2, kText}, {2, -1, kLine1}}},
      {"levels change run by run; equal neighbours share one",
       {"> a\r", "> b\r", ">> c\r", "> d\r"},
       0,
       {{0, 8, kLine1}, {8, 13, kLine2}, {13, 17, kLine1}, {17, -1, kText}}},
      {"plain text alone takes the text colour once", {"a\r", "b\r", ""}, 0, {{0, -1, kText}}},
      {"one empty line takes the text colour", {""}, 0, {{0, -1, kText}}},
      {"a line longer than the buffer: the next line counts as its continuation",
       {longLine, "> q\r"},
       0,
       {{0, -1, kText}}},
      {"marks wrapped onto the second display line are not the first line's",
       {"> >", " > x\r", "y\r"},
       3,
       {{0, 8, kLine2}, {8, -1, kText}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelControl model = FromLines(c.lines, c.width);
    // The display line walk is checked against the written calls too, because the random tests
    // below use it as their measure.
    EXPECT_EQ(DisplayLineRuns(model), c.calls);
    EXPECT_EQ(ParagraphRuns(model), c.calls);
  }
}

TEST_F(QuoteRuns, CharactersTakeTheirParagraphsColour) {
  // A plain line, a wrapped quoted paragraph, a deeper quote, plain text.
  ModelControl model = FromLines({"hi\r", "> ab ", "cd\r", ">> e\r", "f\r", ""}, 5);
  // -1 is no colour of the fixture, so a character that no run covers shows up in the comparison.
  std::vector<int32_t> colours(model.text.size(), -1);
  for (const ColourCall& call : ParagraphRuns(model)) {
    int to = call.end < 0 ? static_cast<int>(colours.size()) : call.end;
    for (int i = std::max(call.start, 0); i < to; ++i) colours[i] = call.colour;
  }
  std::vector<int32_t> expected;
  auto add = [&](int count, int32_t colour) { expected.insert(expected.end(), count, colour); };
  add(3, kText);  // "hi" and its line break
  // The wrapped paragraph "> ab cd" with its line break: 5 characters on the first display line
  // and 3 on the second.
  add(8, kLine1);
  add(5, kLine2);
  add(2, kText);  // "f" and its break: the last run reaches the end of the text
  EXPECT_EQ(colours, expected);
}

TEST_F(QuoteRuns, DeepLevelsFoldByOver3) {
  struct Case {
    int32_t over3;
    const char* line;
    int32_t colour;
  };
  const Case cases[] = {
      {1, ">>>>a\r", kLine3},   {0, ">>>>a\r", kLine1},  {0, "> > > > > a\r", kLine2},
      {0, ">>>>>>a\r", kLine3}, {1, " >|> a\r", kLine3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PluginSettings.over3 = c.over3;
    ModelControl model = FromLines({"x\r", c.line, ""});
    std::vector<ColourCall> calls = ParagraphRuns(model);
    // The quoted line stands between a plain line and the empty last line, so its colour is in the
    // second of three calls.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].colour, c.colour);
  }
}

TEST_F(QuoteRuns, EditPutsMarksOnParagraphsAsTheDisplayLinesShowThem) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int width;
    int start, end;
    bool add;
    std::string text;
  };
  // Taking away looks only at a paragraph's first character: " >b" keeps the mark behind its
  // space, and ">>d" loses one of its two.
  const Case cases[] = {
      {"the caret's paragraph", {"one\r", "two\r"}, 0, 5, 5, true, "one\r>two\r"},
      {"a selection ending at a line's first character takes that line too",
       {"one\r", "two\r", "three\r"},
       0,
       0,
       4,
       true,
       ">one\r>two\rthree\r"},
      {"a wrapped paragraph gets one mark, starting on its second display line",
       {"short\r", "long ", "text\r", "after\r"},
       5,
       8,
       8,
       true,
       "short\r>long text\rafter\r"},
      {"one leading mark of either kind goes",
       {">a\r", " >b\r", "|c\r", ">>d\r"},
       0,
       0,
       12,
       false,
       "a\r >b\rc\r>d\r"},
      {"nothing to take away", {"a\r", "b\r"}, 0, 0, 3, false, "a\rb\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelControl model = FromLines(c.lines, c.width);
    std::u16string expected(c.text.begin(), c.text.end());
    // Both ways of editing must give the written text, which checks the slow one before the random
    // test relies on it.
    EXPECT_EQ(DisplayLineEdit(model, c.start, c.end, c.add), expected);
    EXPECT_EQ(ParagraphEdit(model, c.start, c.end, c.add), expected);
  }
}

// Texts of quoted and plain paragraphs, empty ones, marks that wrap, and
// long ones of one- and two-byte characters around the line buffer's size.
std::u16string RandomText(std::mt19937& random) {
  static const char16_t* const prefixes[] = {
      u"", u">", u"> ", u">>", u" > | ", u"> > > > ", u"|", u"\xFF1E", u" \xFF1E> \x300B", u":"};
  // With two-byte characters the buffer is full at 1024 characters, with one-byte ones at 2048.
  // The lengths lie closely around both, so that line breaks fall just inside and just outside it.
  static const int lengths[] = {0, 1, 5, 30, 1022, 1023, 1024, 1025, 2046, 2047, 2048, 2049};
  std::u16string text;
  int paragraphs = 1 + static_cast<int>(random() % 10);
  for (int p = 0; p < paragraphs; ++p) {
    text += prefixes[random() % 10];
    int length = lengths[random() % 12];
    char16_t filler = random() % 2 ? u'a' : u'\x3042';
    // A stray mark about once in 50 characters can land at the start of a wrapped line, where it
    // must not count.
    for (int i = 0; i < length; ++i) text += random() % 50 == 0 ? u'>' : filler;
    // The last paragraph gets a break only half the time, so texts with and without an empty last
    // line occur.
    if (p + 1 < paragraphs || random() % 2) text += u'\r';
  }
  return text;
}

TEST_F(QuoteRuns, UsersMarksCountAndGoLikeTheOthers) {
  const std::u16string fullWidth = u"\xFF1E";
  struct Case {
    std::u16string line;
    int level;  // with the user's marks; without them 0 or the level of the marks after
    int levelWithout;
  };
  // Without the user's marks a full-width mark in front ends the count at once: ten '>' behind it
  // still give level 0. With them the same line has level 11.
  const Case cases[] = {
      {fullWidth + u" a\r", 1, 0},
      {u" \xFF1E\xFF5C \x300B x\r", 3, 0},
      {u"> \xFF1E>a\r", 3, 1},
      {u":: a\r", 2, 0},
      {u"\xFF1E" + std::u16string(10, u'>') + u"\r", 11, 0},
      {u"\x3000\xFF1E a\r", 0, 0},  // the full-width space is no blank
  };
  for (bool withMarks : {false, true}) {
    if (withMarks) SetTestMarks();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(withMarks ? "with" : "without") + " the user's marks");
      ModelControl model;
      model.text = u"x\r" + c.line + u"y\r";
      model.Layout();
      int level = withMarks ? c.level : c.levelWithout;
      // Start of the plain line after the tested one: 2 for "x\r" plus the line's length.
      const int next = 2 + static_cast<int>(c.line.size());
      std::vector<ColourCall> expected = {{0, -1, kText}};
      // At level 0 the line has the colour of its plain neighbours and all three form one run.
      if (level)
        expected = {{0, 2, kText}, {2, next, QuoteColourForLevel(level)}, {next, -1, kText}};
      EXPECT_EQ(ParagraphRuns(model), expected) << static_cast<int>(c.line[0]);
      EXPECT_EQ(DisplayLineRuns(model), expected);
      // Ctrl+Left takes the first character when it is a mark.
      const bool marked = QuoteLevel(ModelBytes(c.line[0])) == 1;
      EXPECT_EQ(ParagraphEdit(model, 2, 2, false),
                marked ? u"x\r" + c.line.substr(1) + u"y\r" : model.text);
    }
  }
}

TEST_F(QuoteRuns, ParagraphWalkAgreesWithTheDisplayLineWalk) {
  // The seed is fixed, so a failing round can be repeated by its number.
  std::mt19937 random(20261221);
  for (int round = 0; round < 500; ++round) {
    // The first half runs with the built-in marks alone, the second with the user's marks as well.
    if (round == 250) SetTestMarks();
    ModelControl model;
    model.text = RandomText(random);
    // 0 stands twice so that a quarter of the controls do not wrap on average.
    static const int widths[] = {0, 0, 1, 2, 3, 7, 40, 900};
    model.width = widths[random() % 8];
    model.Layout();
    SCOPED_TRACE(testing::Message() << "round " << round << ", width " << model.width);
    ASSERT_EQ(ParagraphRuns(model), DisplayLineRuns(model));
    int length = static_cast<int>(model.text.size());
    // Both ends may equal the length, so a caret behind the last character is tried as well.
    int start = static_cast<int>(random() % (length + 1));
    int end = start + static_cast<int>(random() % (length - start + 1));
    for (bool add : {true, false}) {
      SCOPED_TRACE(add ? "adding" : "removing");
      ASSERT_EQ(ParagraphEdit(model, start, end, add), DisplayLineEdit(model, start, end, add));
    }
  }
}

}  // namespace

namespace {

// The colour of every character and of the final paragraph mark, after the
// given colour calls.
void Apply(const std::vector<ColourCall>& calls, std::vector<int32_t>* colours) {
  for (const ColourCall& call : calls) {
    // The vectors have one element more than the text, for the final paragraph mark, and an end of
    // -1 reaches that one too.
    int to = call.end < 0 ? static_cast<int>(colours->size()) : call.end;
    for (int i = call.start; i < to; ++i) (*colours)[i] = call.colour;
  }
}

// The range from `from` to `to` is counted in the text after the change. The calls returned are
// meant to be laid over the colours that were there before it.
std::vector<ColourCall> ChangedRuns(ModelControl& model, int from, int to) {
  std::vector<ColourCall> calls;
  kovinard::ColourChangedParagraphs(Describe(model), from, to, &calls, Collect);
  return calls;
}

// A random text laid out in a control of a random width.
ModelControl RandomModel(std::mt19937& random) {
  ModelControl model;
  model.text = RandomText(random);
  static const int widths[] = {0, 0, 3, 7, 40, 900};
  model.width = widths[random() % 6];
  model.Layout();
  return model;
}

// A random change: up to five characters from `start` on replaced by a few
// of the kinds that change levels and breaks, now and then with a paragraph
// long enough to run on.
struct Change {
  // start and end are positions in the text before the change; end itself is not replaced, and
  // equal values mean a plain insertion.
  int start;
  int end;
  std::u16string inserted;
};

Change RandomChange(const std::u16string& text, std::mt19937& random) {
  static const char16_t* const insertions[] = {u"",       u">",         u"> ", u"\r", u"x\r> y",
                                               u">>\r\r", u"\x3042\r|", u" >", u"\r>"};
  int length = static_cast<int>(text.size());
  Change change;
  change.start = static_cast<int>(random() % (length + 1));
  // Takes away 0 to 5 characters, but no more than are left. At the end of the text the divisor is
  // 1, so nothing is removed.
  change.end = change.start + static_cast<int>(random() % std::min(length - change.start + 1, 6));
  change.inserted = insertions[random() % 9];
  // One change in four also brings 1020 to 1027 letters, which can push a paragraph's line break
  // out of the line buffer and so change how the next one counts.
  if (random() % 4 == 0) change.inserted += std::u16string(1020 + random() % 8, u'a');
  return change;
}

TEST_F(QuoteRuns, ColouringWhatChangedGivesTheWholeColouring) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    ModelControl model = RandomModel(random);
    // Kept through all four edits, so each partial colouring builds on the result of the one
    // before, as it would in a control being typed in.
    std::vector<int32_t> colours(model.text.size() + 1, -1);
    Apply(ParagraphRuns(model), &colours);
    for (int edit = 0; edit < 4; ++edit) {
      const auto [start, end, inserted] = RandomChange(model.text, random);
      SCOPED_TRACE(testing::Message()
                   << "round " << round << ", edit " << edit << ": " << start << " to " << end
                   << " by " << inserted.size() << " characters, width " << model.width);
      model.text.replace(start, end - start, inserted);
      model.Layout();
      // Typed characters take their neighbour's format: any colour at all.
      colours.erase(colours.begin() + start, colours.begin() + end);
      // The new characters get a colour that no level has, so any that the partial colouring
      // leaves out differ from the whole colouring.
      colours.insert(colours.begin() + start, inserted.size(), -7);
      // The changed range covers just the inserted characters; after a pure deletion it is empty,
      // yet the paragraph around it may need a new colour.
      Apply(ChangedRuns(model, start, start + static_cast<int>(inserted.size())), &colours);
      std::vector<int32_t> whole(model.text.size() + 1, -1);
      Apply(ParagraphRuns(model), &whole);
      ASSERT_EQ(colours, whole);
    }
  }
}

TEST_F(QuoteRuns, TailAfterAChangeKeepsItsTextAndColours) {
  std::mt19937 random(20261221);
  int tailsLeftAlone = 0;
  for (int round = 0; round < 400; ++round) {
    ModelControl before = RandomModel(random);
    const auto [start, end, inserted] = RandomChange(before.text, random);
    ModelControl after = before;
    after.text.replace(start, end - start, inserted);
    after.Layout();
    const int changeEnd = start + static_cast<int>(inserted.size());
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << start << " to " << end << " by "
                                    << inserted.size() << " characters, width " << before.width);
    const int tail = kovinard::FindUnchangedTail(before.text, end, after.text, changeEnd);
    // The tail lies equally far behind the change in both texts. If the change ended at 13 before
    // and at 11 after it, a tail at 20 now began at 13 + (20 - 11) = 22.
    const int oldTail = end + (tail - changeEnd);
    ASSERT_GE(tail, changeEnd);
    // A tail must begin a paragraph, right after a line break, or be empty at the end of the text,
    // since a colour belongs to a whole paragraph.
    ASSERT_TRUE(tail == static_cast<int>(after.text.size()) || after.text[tail - 1] == u'\r');
    ASSERT_EQ(after.text.substr(tail), before.text.substr(oldTail));
    // A change that reaches the end gives the final paragraph mark its colour.
    if (tail == static_cast<int>(after.text.size())) continue;
    std::vector<int32_t> oldColours(before.text.size() + 1, -1);
    Apply(ParagraphRuns(before), &oldColours);
    std::vector<int32_t> newColours(after.text.size() + 1, -1);
    Apply(ParagraphRuns(after), &newColours);
    // Compares to the end of the vectors, so the colour of the final paragraph mark must be
    // unchanged too.
    ASSERT_EQ(std::vector<int32_t>(newColours.begin() + tail, newColours.end()),
              std::vector<int32_t>(oldColours.begin() + oldTail, oldColours.end()));
    // Counts the rounds that got as far as the colour comparison; a function that returned the end
    // of the text each time would otherwise pass.
    ++tailsLeftAlone;
  }
  // The texts have short paragraphs often enough that most changes leave a tail.
  EXPECT_GT(tailsLeftAlone, 100);
}

}  // namespace
