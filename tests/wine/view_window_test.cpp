// The view window through the real DLL in the stand-in host: quote colours
// written into the streamed RTF, long lines that the stream brings in many
// pieces, stream-ins inside stream-ins, J and K paging, the missing-editor
// box, and the editor's own procedure given back at close and at clean-up.
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/wine_support/quote_mark_lines.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

// The three colours differ in every channel and none is 0, the value later tests use for the
// automatic colour, so a mix-up of levels shows. StartWithColours writes them to the INI as
// decimal COLORREF numbers: this one is 0x2010C0, written as 2101440.
constexpr COLORREF kLine1 = RGB(0xC0, 0x10, 0x20);
constexpr COLORREF kLine2 = RGB(0x30, 0xB0, 0x40);
constexpr COLORREF kLine3 = RGB(0x50, 0x60, 0xD0);

struct BodyLine {
  std::string text;
  int foldedOver3On;  // 0: unquoted
  int foldedOver3Off;
};

// With over3 on, levels above three keep the third colour; with it off, the colours start again,
// so level 4 gives 1, level 5 gives 2 and level 7 gives 1. The list also holds characters RTF must
// escape, typed \cf words, and lines whose mark stands after a tab or is full-width and so counts
// as none.
const std::vector<BodyLine> kQuoteLevelLines = {
    {"unquoted text", 0, 0},    {"> level one {braces} and \\backslash", 1, 1},
    {">> level two", 2, 2},     {"> > > level three", 3, 3},
    {">>>> level four", 3, 1},  {" >|>>> level five", 3, 2},
    {">>>>>> level six", 3, 3}, {">>>>>>> level seven", 3, 1},
    {"本文の日本語", 0, 0},     {"＞ 全角の記号は引用ではない", 0, 0},
    {"> 日本語の引用", 1, 1},   {"> typed \\cf0 and \\cf01 stay as typed", 1, 1},
    {"\t> after a tab", 0, 0},  {"closing words", 0, 0},
};

std::string MailWithBody(const std::vector<std::string>& lines) {
  std::string mail = "From: someone@example.com\r\nSubject: quotes\r\n\r\n";
  for (const std::string& line : lines) mail += line + "\r\n";
  return mail;
}

std::vector<std::string> TextsOf(const std::vector<BodyLine>& lines) {
  std::vector<std::string> texts;
  for (const BodyLine& line : lines) texts.push_back(line.text);
  return texts;
}

// automatic and colour describe the whole line only while uniform is true; for a line of mixed
// colours the control clears the colour's mask bit and the two values cannot be relied on.
struct LineFormat {
  std::string text;
  bool uniform = false;  // one colour over the whole line
  bool automatic = false;
  COLORREF colour = 0;
};

// The format of a display line's characters, its paragraph end left out.
LineFormat FormatOfLine(HWND editor, int line) {
  LineFormat result;
  // EM_GETLINE reads the buffer's size from its first WORD, here 2047, and adds no terminating
  // zero, so the returned count alone sets the length of the text.
  char text[2048] = {};
  *reinterpret_cast<WORD*>(text) = sizeof text - 1;
  LRESULT copied = SendMessageA(editor, EM_GETLINE, line, reinterpret_cast<LPARAM>(text));
  result.text.assign(text, copied);
  while (!result.text.empty() && (result.text.back() == '\r' || result.text.back() == '\n'))
    result.text.pop_back();
  // EM_LINELENGTH takes a character position, not a line number, so the line's start is looked up
  // first and passed on.
  LRESULT start = SendMessageA(editor, EM_LINEINDEX, line, 0);
  LRESULT length = SendMessageA(editor, EM_LINELENGTH, start, 0);
  // EM_GETCHARFORMAT is asked about the selection, so reading a format moves the editor's
  // selection and caret.
  SendMessageA(editor, EM_SETSEL, start, start + length);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  result.uniform = (format.dwMask & CFM_COLOR) != 0;
  result.automatic = (format.dwEffects & CFE_AUTOCOLOR) != 0;
  result.colour = format.crTextColor;
  return result;
}

using wine_test::EditorText;

// The lines as the control holds them: no paragraph end after the last.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
  return text;
}

WNDPROC ProcedureOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
}

// Shared ground for the view tests. A test first calls StartWithColours, then opens views; an
// editor is hooked when its view loads its first mail, not when the window is created, so a view
// left without a mail serves as a plain control to compare with.
class ViewWindowTest : public PluginTest {
 protected:
  // The settings are written before the plug-in is loaded, so they are in place when it starts.
  // Without usersMarks no qmarks entry is written.
  void StartWithColours(int over3, const char* usersMarks = nullptr) {
    if (usersMarks) wine_test::WriteIni(MailboxIni(), "WEXORIM", "qmarks", usersMarks);
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "over3", std::to_string(over3));
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "line1", std::to_string(kLine1));
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "line2", std::to_string(kLine2));
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "line3", std::to_string(kLine3));
    LoadAndStartPlugin();
  }

  std::string AddMail(const std::vector<std::string>& lines) {
    return standin::AddMail("inbox", "mail" + std::to_string(++mails_) + ".txt",
                            MailWithBody(lines));
  }

  HWND OpenView(const std::vector<std::string>& lines) {
    HWND view = standin::CreateViewWindow(true);
    standin::LoadMailIntoView(view, AddMail(lines));
    return view;
  }

  static COLORREF ColourOfLevel(int folded) {
    const COLORREF colours[] = {0, kLine1, kLine2, kLine3};
    return colours[folded];
  }

  // Every quoted line in its folded level's colour, every other line in the
  // host's automatic text colour.
  void ExpectColoured(HWND editor, const std::vector<BodyLine>& lines, bool over3) {
    // The index doubles as the display line number, so no line may wrap. ASSERT_EQ on the text
    // catches a wrapped or lost line and leaves this function, since later numbers would be off
    // too; the calling test runs on.
    for (size_t i = 0; i < lines.size(); ++i) {
      LineFormat format = FormatOfLine(editor, static_cast<int>(i));
      int folded = over3 ? lines[i].foldedOver3On : lines[i].foldedOver3Off;
      ASSERT_EQ(format.text, lines[i].text) << "line " << i;
      EXPECT_TRUE(format.uniform) << lines[i].text;
      if (folded == 0) {
        EXPECT_TRUE(format.automatic) << lines[i].text;
      } else {
        EXPECT_FALSE(format.automatic) << lines[i].text;
        EXPECT_EQ(format.colour, ColourOfLevel(folded)) << lines[i].text << " over3 " << over3;
      }
    }
  }

  void ExpectUncoloured(HWND editor, const std::vector<BodyLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      LineFormat format = FormatOfLine(editor, static_cast<int>(i));
      ASSERT_EQ(format.text, lines[i].text) << "line " << i;
      EXPECT_TRUE(format.uniform && format.automatic) << lines[i].text;
    }
  }

 private:
  int mails_ = 0;
};

class QuoteColoursInView : public ViewWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuoteColoursInView, EachQuotedLineTakesItsFoldedLevelsColour) {
  StartWithColours(GetParam());
  HWND view = OpenView(TextsOf(kQuoteLevelLines));
  HWND editor = standin::ViewEditor(view);
  EXPECT_EQ(EditorText(editor), Joined(TextsOf(kQuoteLevelLines)));
  ExpectColoured(editor, kQuoteLevelLines, GetParam() != 0);

  // The next mail in the same view passes through the same subclass.
  std::vector<BodyLine> second(kQuoteLevelLines.rbegin(), kQuoteLevelLines.rend());
  // The lines come in reverse order, so colours left from the first mail would sit on the wrong
  // lines.
  standin::LoadMailIntoView(view, AddMail(TextsOf(second)));
  ExpectColoured(editor, second, GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Over3, QuoteColoursInView, ::testing::Values(1, 0));

TEST_F(ViewWindowTest, EveryViewWindowIsColouredAndLosesNoText) {
  StartWithColours(1);
  // A line far longer than one chunk of the stream, and a mail longer than
  // the control's default text limit.
  std::vector<std::string> lines = {"> " + std::string(9000, 'q'), "after the long line"};
  // Odd numbers are quoted, so the last line, 2999, must have kLine1. With the long line the mail
  // comes to about 53,000 characters, above a rich edit control's default limit of 32,767.
  for (int i = 0; i < 3000; ++i)
    lines.push_back(i % 2 ? "> quoted line " + std::to_string(i) : "plain line");
  HWND first = OpenView(lines);
  HWND second = OpenView(TextsOf(kQuoteLevelLines));
  const std::string shown = EditorText(standin::ViewEditor(first));
  // Compared inside EXPECT_TRUE so that a failure prints two sizes and not the whole text twice.
  EXPECT_TRUE(shown == Joined(lines)) << shown.size() << " bytes shown of " << Joined(lines).size();
  ExpectColoured(standin::ViewEditor(second), kQuoteLevelLines, true);
  // The long line wraps over many display lines.
  HWND editor = standin::ViewEditor(first);
  // The control counts display lines, wrapped ones included, so the last line's number comes from
  // it and not from lines.size().
  int lastLine = static_cast<int>(SendMessageA(editor, EM_GETLINECOUNT, 0, 0)) - 1;
  LineFormat last = FormatOfLine(editor, lastLine);
  EXPECT_EQ(last.text, lines.back());
  EXPECT_EQ(last.colour, kLine1);
}

class ViewKeysTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    StartWithColours(1);
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) lines.push_back("line " + std::to_string(i));
    view_ = OpenView(lines);
    editor_ = standin::ViewEditor(view_);
  }

  int FirstVisibleLine() const {
    return static_cast<int>(SendMessageA(editor_, EM_GETFIRSTVISIBLELINE, 0, 0));
  }
  // The message goes straight to the editor's procedure and through no message loop, so no WM_CHAR
  // follows it; the typed letters need a test of their own. The 1 is the repeat count.
  void Key(WPARAM key) { SendMessageA(editor_, WM_KEYDOWN, key, 1); }
  void ToTop() {
    // Paging moves the caret as well as the view, so both go back to the start before a new run of
    // keys.
    SendMessageA(editor_, EM_SETSEL, 0, 0);
    SendMessageA(editor_, EM_SCROLLCARET, 0, 0);
    ASSERT_EQ(FirstVisibleLine(), 0);
  }

  HWND view_ = nullptr;
  HWND editor_ = nullptr;
};

// The control's own Page Down and Page Up set the measure, so no page size is written into the
// test.
TEST_F(ViewKeysTest, JAndKPageLikePageDownAndPageUp) {
  ToTop();
  Key(VK_NEXT);
  Key(VK_NEXT);
  const int twoPages = FirstVisibleLine();
  // If nothing scrolled, both positions would be 0 and the comparisons below would hold without
  // any paging.
  ASSERT_GT(twoPages, 0);
  Key(VK_PRIOR);
  const int onePage = FirstVisibleLine();
  ASSERT_LT(onePage, twoPages);

  ToTop();
  Key('J');
  Key('J');
  EXPECT_EQ(FirstVisibleLine(), twoPages);
  Key('K');
  EXPECT_EQ(FirstVisibleLine(), onePage);
  Key('K');
  EXPECT_EQ(FirstVisibleLine(), 0);
}

TEST_F(ViewKeysTest, TypedPagingLettersNeverReachTheControl) {
  // Made writable so that a character that gets through would show.
  SendMessageA(editor_, EM_SETREADONLY, FALSE, 0);
  SendMessageA(editor_, EM_SETSEL, 0, 0);
  const std::string before = EditorText(editor_);
  for (WPARAM letter : {'j', 'J', 'k', 'K'}) SendMessageA(editor_, WM_CHAR, letter, 1);
  EXPECT_EQ(EditorText(editor_), before);
  // An ordinary letter does get in, which proves that the control accepts typing and that the text
  // stayed the same above because the four letters were held back.
  SendMessageA(editor_, WM_CHAR, 'x', 1);
  EXPECT_EQ(EditorText(editor_), "x" + before);
}

TEST_F(ViewWindowTest, CloseGivesTheEditorItsOwnProcedureBack) {
  StartWithColours(1);
  HWND view = standin::CreateViewWindow(true);
  HWND editor = standin::ViewEditor(view);
  const WNDPROC own = ProcedureOf(editor);
  standin::LoadMailIntoView(view, AddMail(TextsOf(kQuoteLevelLines)));
  EXPECT_NE(ProcedureOf(editor), own);

  auto viewClose = STANDIN_PLUGIN_ENTRY(APCViewClose);
  ASSERT_NE(viewClose, nullptr);
  // Only the plug-in's entry is called and the window itself stays open, so the editor can still
  // be examined and given another mail.
  viewClose(view);
  EXPECT_EQ(ProcedureOf(editor), own);
  // The control reads the host's stream as it is again.
  standin::LoadMailIntoView(view, AddMail(TextsOf(kQuoteLevelLines)));
  ExpectUncoloured(editor, kQuoteLevelLines);
}

TEST_F(ViewWindowTest, MailLoadedAgainWhileAnotherViewIsPendingKeepsWorking) {
  StartWithColours(1);
  HWND first = OpenView(TextsOf(kQuoteLevelLines));
  HWND editor = standin::ViewEditor(first);
  const WNDPROC hooked = ProcedureOf(editor);
  // A second view is created; before its first mail, the first view loads
  // another mail. Its editor stays hooked once and keeps working.
  HWND second = standin::CreateViewWindow(true);
  std::vector<BodyLine> other(kQuoteLevelLines.rbegin(), kQuoteLevelLines.rend());
  standin::LoadMailIntoView(first, AddMail(TextsOf(other)));
  // The same address alone would not rule out a second hooking with the same procedure; the
  // coloured mail below also shows that messages still reach the control.
  EXPECT_EQ(ProcedureOf(editor), hooked);
  ExpectColoured(editor, other, true);
  standin::CloseViewWindow(second);
}

TEST_F(ViewWindowTest, MissingEditorIsReportedOnceAndLeavesTheViewAlone) {
  StartWithColours(1);
  standin::Config().viewEditorMissing = true;
  HWND view = standin::CreateViewWindow(true);
  {
    // The box comes up during the load and holds it until answered, so the answerer must be there
    // first.
    wine_test::BoxAnswerer answer("Kovinard.dll", IDOK);
    standin::LoadMailIntoView(view, AddMail(TextsOf(kQuoteLevelLines)));
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(answer.text(), "エディットコントロールの取得に失敗");
  }
  // The view is not tried again, even once the host gives its editor.
  standin::Config().viewEditorMissing = false;
  HWND editor = standin::ViewEditor(view);
  const WNDPROC own = ProcedureOf(editor);
  standin::LoadMailIntoView(view, AddMail(TextsOf(kQuoteLevelLines)));
  EXPECT_EQ(ProcedureOf(editor), own);
  ExpectUncoloured(editor, kQuoteLevelLines);
}

// ---- Streams the test hands the editor itself, as a host would ----------------

// The host's pieces, each handed over in as many calls as the offered buffer
// needs; `duringCall` runs at the start of each call.
struct PieceStream {
  // No piece may be empty: DeliverPiece would report zero bytes for it, which ends the stream
  // early.
  std::vector<std::string> pieces;
  std::function<void(int call)> duringCall;
  // piece and offset mark the next byte to hand over and are not rewound, so every stream needs a
  // fresh PieceStream.
  size_t piece = 0;
  size_t offset = 0;
  int calls = 0;
};

DWORD CALLBACK DeliverPiece(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  PieceStream& source = *reinterpret_cast<PieceStream*>(cookie);
  ++source.calls;
  // Runs before the read position is looked at or the buffer filled, with the number of this call,
  // the first being 1.
  if (source.duringCall) source.duringCall(source.calls);
  *written = 0;
  // Zero bytes with a return value of 0 tell the control that the stream has ended without an
  // error.
  if (source.piece >= source.pieces.size() || size <= 0) return 0;
  const std::string& piece = source.pieces[source.piece];
  // A piece larger than the buffer is spread over calls: 5000 bytes into a buffer of 4096 go as
  // 4096 and then 904. A call never joins two pieces, so the end of each piece is also the end of
  // a call's data.
  size_t count = std::min(piece.size() - source.offset, static_cast<size_t>(size));
  memcpy(buffer, piece.data() + source.offset, count);
  *written = static_cast<LONG>(count);
  source.offset += count;
  if (source.offset >= piece.size()) ++source.piece, source.offset = 0;
  return 0;
}

LRESULT StreamPieces(HWND editor, PieceStream& source, WPARAM format = SF_RTF) {
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = DeliverPiece;
  // SendMessageA returns after the last callback, so source and stream need to live only that
  // long. The result is EM_STREAMIN's count of characters read.
  return SendMessageA(editor, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

// The tests below rely on the layout of these chunks: two come before the text, then one for each
// body line, then the closing one, so body line i is chunk i + 2. viewRtfRawText must be set
// before the call.
std::vector<std::string> HostChunksOf(const std::vector<std::string>& lines) {
  return standin::MailRtfChunks(standin::MailBody(MailWithBody(lines)));
}

// Characters (not bytes) of Shift_JIS text, as the control counts them.
long CharacterCount(const std::string& text) {
  // With no output buffer the call only counts: a two-byte character is one, so "＞ one" is 6 bytes
  // but 5 characters.
  return MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
}

// The format of paragraph `index` of `lines` as a whole, its end left out.
LineFormat FormatOfParagraph(HWND editor, const std::vector<std::string>& lines, size_t index) {
  // Positions come from the text, not from display lines, so wrapping does not matter, but the
  // editor must hold exactly these lines. Each paragraph end counts as one character: after "first
  // line", 10 characters, the next paragraph starts at 11.
  long start = 0;
  for (size_t i = 0; i < index; ++i) start += CharacterCount(lines[i]) + 1;
  SendMessageA(editor, EM_SETSEL, start, start + CharacterCount(lines[index]));
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  LineFormat result;
  result.text = lines[index];
  result.uniform = (format.dwMask & CFM_COLOR) != 0;
  result.automatic = (format.dwEffects & CFE_AUTOCOLOR) != 0;
  result.colour = format.crTextColor;
  return result;
}

// ---- A quoted line of any length -------------------------------------------

struct LongLineCase {
  const char* name;
  std::string text;
  bool rawShiftJis;  // the host writes 8-bit text as it is, not as \'xx
};

std::string FullWidthText(int characters) {
  // Trail bytes 0x5C and 0x7B..0x7D among them (表, ソ, 能, ー).
  const std::string pool = "日本語の表示ソフト能力「引用」試験ー、全角文字。";
  std::string text;
  // Every pool character takes two bytes in Shift_JIS, so an even offset never cuts one in half.
  // The pool has 24 characters, 48 bytes, and starts again at i = 24.
  for (int i = 0; i < characters; ++i) text += pool.substr((2 * i) % pool.size(), 2);
  return text;
}

std::string AsciiText(int characters) {
  const std::string pool = "quoted words, {braces} and \\backslashes; ";
  std::string text;
  for (int i = 0; i < characters; ++i) text += pool[i % pool.size()];
  return text;
}

const std::vector<LongLineCase>& LongLineCases() {
  static const std::vector<LongLineCase> cases = {
      {"Escaped1000", FullWidthText(1000), false}, {"Escaped3000", FullWidthText(3000), false},
      {"Raw1000", FullWidthText(1000), true},      {"Raw3000", FullWidthText(3000), true},
      {"Ascii5000", AsciiText(5000), false},
  };
  return cases;
}

// The long line's case and how many bytes its start is moved by, so that the
// pieces' ends fall at eight successive bytes of the line's RTF.
class LongQuotedLine : public ViewWindowTest,
                       public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(LongQuotedLine, IsColouredWholeAndShowsWhatTheHostSent) {
  const LongLineCase& longLine = LongLineCases()[std::get<0>(GetParam())];
  const int shift = std::get<1>(GetParam());
  standin::Config().viewRtfRawText = longLine.rawShiftJis;
  StartWithColours(1);
  const std::vector<std::string> lines = {"first line",
                                          "> " + std::string(shift, '-') + longLine.text,
                                          "after the long line", ">> next quoted", "last line"};
  // 0 stands for automatic. The lines after the long one show that its end was found and a new
  // level taken.
  const COLORREF expected[] = {0, kLine1, 0, kLine2, 0};

  HWND hooked = standin::ViewEditor(OpenView(lines));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  standin::StreamRtfInto(bare, HostChunksOf(lines));

  const std::string shown = EditorText(hooked);
  EXPECT_TRUE(shown == EditorText(bare))
      << shown.size() << " bytes shown, " << EditorText(bare).size() << " without the plug-in";
  // Checked against the source lines too, since text lost in both editors would pass the
  // comparison above.
  EXPECT_TRUE(shown == Joined(lines)) << shown.size() << " bytes shown of " << Joined(lines).size();
  for (size_t i = 0; i < lines.size(); ++i) {
    LineFormat format = FormatOfParagraph(hooked, lines, i);
    EXPECT_TRUE(format.uniform) << "paragraph " << i << ": more than one colour";
    EXPECT_EQ(format.automatic, expected[i] == 0) << "paragraph " << i;
    if (expected[i]) {
      EXPECT_EQ(format.colour, expected[i]) << "paragraph " << i;
    }
  }
}

// The first range must cover LongLineCases exactly: five cases by eight shifts make 40 tests, with
// names such as Raw3000Shift5. A new case needs a wider range.
INSTANTIATE_TEST_SUITE_P(EightCuts, LongQuotedLine,
                         ::testing::Combine(::testing::Range<size_t>(0, 5), ::testing::Range(0, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, int>>& info) {
                           return std::string(LongLineCases()[std::get<0>(info.param)].name) +
                                  "Shift" + std::to_string(std::get<1>(info.param));
                         });

// ---- The user's own quote marks and the lines the control shows ----------------

class UsersMarksInView : public ViewWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UsersMarksInView, EachLineTakesTheLevelOfItsMarksEscapedOrRaw) {
  const bool usersMarks = GetParam();
  StartWithColours(1, usersMarks ? wine_test::kUsersMarks : nullptr);
  std::vector<BodyLine> lines;
  for (const wine_test::MarkedLine& line : wine_test::kMarkedLines) {
    // over3 is on here, so levels above three fold to 3, and a level of 5 expects the third
    // colour. Both columns get the same value because only the first is read.
    int folded = std::min(wine_test::LevelOf(line, usersMarks), 3);
    lines.push_back({line.text, folded, folded});
  }
  for (bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw Shift_JIS" : "escaped");
    standin::Config().viewRtfRawText = raw;
    ExpectColoured(standin::ViewEditor(OpenView(TextsOf(lines))), lines, true);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, UsersMarksInView, ::testing::Bool());

// Each character of paragraph i in colours[i] (0: the automatic colour).
void ExpectEachCharacterColoured(HWND editor, const std::vector<std::string>& lines,
                                 const std::vector<COLORREF>& colours) {
  long start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const long length = CharacterCount(lines[i]);
    for (long at = start; at < start + length; ++at) {
      SendMessageA(editor, EM_SETSEL, at, at + 1);
      CHARFORMATA format = {};
      format.cbSize = sizeof format;
      SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      const bool automatic = (format.dwEffects & CFE_AUTOCOLOR) != 0;
      ASSERT_EQ(automatic, colours[i] == 0) << lines[i] << ", character " << at - start;
      if (colours[i]) {
        ASSERT_EQ(format.crTextColor, colours[i]) << lines[i] << ", character " << at - start;
      }
    }
    start += length + 1;
  }
}

// The paragraphs of an editor's text, as EditorText ends each: with one CR.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  // Ends only through the return: text without a CR gives one line, empty text one empty line, and
  // "a\rb\r" gives "a", "b" and "".
  for (size_t start = 0;;) {
    size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

TEST_F(ViewWindowTest, FullWidthMarksCutAtEveryByteAreColouredAsTheControlShowsThem) {
  StartWithColours(1, wine_test::kUsersMarks);
  const std::vector<std::string> lines = {"＞ one", "＞＞ two", "plain ＞", "》｜ two",
                                          "> ＞ | three"};
  // One colour for each line: a mark later in a line, as in "plain ＞", does not count, and
  // half-width and full-width marks add up, so the last line is at level three.
  const std::vector<COLORREF> colours = {kLine1, kLine2, 0, kLine2, kLine3};
  // Loading any mail hooks the editor. Its text does not matter, as each stream-in below replaces
  // it.
  HWND hooked = standin::ViewEditor(OpenView({"start"}));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  for (bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw Shift_JIS" : "escaped");
    standin::Config().viewRtfRawText = raw;
    const std::vector<std::string> chunks = HostChunksOf(lines);
    standin::StreamRtfInto(bare, chunks);
    const std::string shown = EditorText(bare);
    ASSERT_EQ(LinesOf(shown).front(), lines.front());
    // The host's pieces end at every byte of each line's first two characters
    // (eight bytes when escaped).
    for (size_t line = 2; line < 2 + lines.size(); ++line) {
      // The cut stays below the chunk's size, so neither half is empty and the stream does not end
      // early.
      for (size_t cut = 1; cut <= 8 && cut < chunks[line].size(); ++cut) {
        SCOPED_TRACE(chunks[line].substr(0, cut));
        std::vector<std::string> pieces = chunks;
        pieces[line] = chunks[line].substr(0, cut);
        pieces.insert(pieces.begin() + line + 1, chunks[line].substr(cut));
        PieceStream stream{pieces, {}};
        StreamPieces(hooked, stream);
        ASSERT_TRUE(EditorText(hooked) == shown) << EditorText(hooked);
        ExpectEachCharacterColoured(hooked, LinesOf(shown), colours);
      }
    }
  }
}

// Streams the pieces into a hooked and a bare editor: the hooked one shows
// the bare one's text, each paragraph's characters in the colour given.
void ExpectShownAsWithoutThePlugIn(HWND hooked, HWND bare, const std::vector<std::string>& pieces,
                                   const std::vector<COLORREF>& colours) {
  PieceStream throughPlugin{pieces, {}}, direct{pieces, {}};
  StreamPieces(hooked, throughPlugin);
  StreamPieces(bare, direct);
  const std::string shown = EditorText(bare);
  EXPECT_EQ(EditorText(hooked), shown);
  std::vector<std::string> lines = LinesOf(shown);
  // Must hold before the characters are checked, as colours is indexed by line number.
  ASSERT_EQ(lines.size(), colours.size()) << shown;
  ExpectEachCharacterColoured(hooked, lines, colours);
}

TEST_F(ViewWindowTest, ColourEntriesGoIntoTheColourTableWhereverItCloses) {
  StartWithColours(1);
  HWND hooked = standin::ViewEditor(OpenView({"start"}));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  const std::string fonts =
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset128 x;}}";
  // The empty entry before the first semicolon is index 0, the automatic colour, and black and
  // blue are 1 and 2, so an entry added before the closing brace would be number 3.
  const std::string table = "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";
  const std::vector<std::string> body = {"\\plain\\f0\\fs20\\cf0 ", "> quoted\\par\r\n",
                                         "plain\\par\r\n", "}"};
  struct Case {
    const char* name;
    std::string header;
    std::vector<COLORREF> colours;
  };
  const Case cases[] = {
      {"no line feed in the header", fonts + table + "\\viewkind4\\uc1\\pard", {kLine1, 0}},
      {"the table on a line of its own",
       fonts + "\r\n" + table + "\r\n\\viewkind4\\uc1\\pard",
       {kLine1, 0}},
      // Without a table the colour words name no entry: the text is kept.
      {"no colour table", fonts + "\r\n\\viewkind4\\uc1\\pard", {0, 0}},
  };
  // All cases run through the same two editors, the one without a table last, so a table
  // remembered from an earlier stream would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pieces = {c.header};
    pieces.insert(pieces.end(), body.begin(), body.end());
    ExpectShownAsWithoutThePlugIn(hooked, bare, pieces, c.colours);
  }
}

TEST_F(ViewWindowTest, EveryLineTheControlShowsGetsItsOwnLevel) {
  StartWithColours(1);
  HWND hooked = standin::ViewEditor(OpenView({"start"}));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  std::vector<std::string> pieces = HostChunksOf({"x"});
  // Drops the closing chunk and then the one for "x", leaving the header for the pieces below.
  pieces.pop_back();
  pieces.pop_back();
  // One piece may hold several paragraphs, and each must get a level of its own: the last piece
  // with text gives levels 2, 1 and 0. The space after \par ends the control word and is not text;
  // without it "\par 5" would read as \par with the number 5.
  for (const char* line : {"> quoted\\par 5 starts with a digit\\par\r\n",
                           "plain\\par >> quoted\\par\r\n", ">> a\\par > b\\par c\\par\r\n", "}"})
    pieces.push_back(line);
  ExpectShownAsWithoutThePlugIn(hooked, bare, pieces, {kLine1, 0, 0, kLine2, kLine2, kLine1, 0});
}

// ---- Streams inside streams, plain text, clean-up ----------------------------

TEST_F(ViewWindowTest, StreamInFromInsideTheHostsCallbackLeavesBothWhole) {
  StartWithColours(1);
  HWND outer = standin::ViewEditor(OpenView(TextsOf(kQuoteLevelLines)));
  // No mail yet, so this view's editor is hooked and filled while the outer stream is still under
  // way.
  HWND innerView = standin::CreateViewWindow(true);
  std::vector<BodyLine> other(kQuoteLevelLines.rbegin(), kQuoteLevelLines.rend());
  const std::string innerMail = AddMail(TextsOf(other));
  // Part-way through the outer stream, the host's callback fills another view.
  PieceStream stream{HostChunksOf(TextsOf(kQuoteLevelLines)), {}};
  stream.duringCall = [&](int call) {
    if (call == 4) standin::LoadMailIntoView(innerView, innerMail);
  };
  StreamPieces(outer, stream);
  // Calls after the fourth prove that the inner load came in the middle and not at the end of the
  // outer stream.
  ASSERT_GT(stream.calls, 4);
  ExpectColoured(outer, kQuoteLevelLines, true);
  ExpectColoured(standin::ViewEditor(innerView), other, true);
}

TEST_F(ViewWindowTest, PlainTextStreamsPassUntouched) {
  StartWithColours(1);
  HWND hooked = standin::ViewEditor(OpenView(TextsOf(kQuoteLevelLines)));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  const std::vector<std::string> pieces = {"> quoted text\r\n", "plain {text} \\cf0\r\n", "> end"};
  PieceStream throughPlugin{pieces, {}}, direct{pieces, {}};
  const LRESULT hookedResult = StreamPieces(hooked, throughPlugin, SF_TEXT);
  const LRESULT bareResult = StreamPieces(bare, direct, SF_TEXT);
  EXPECT_EQ(hookedResult, bareResult);
  EXPECT_EQ(EditorText(hooked), EditorText(bare));
  EXPECT_EQ(EditorText(hooked), "> quoted text\rplain {text} \\cf0\r> end");
  EXPECT_TRUE(FormatOfLine(hooked, 0).automatic) << "plain text is not coloured";
}

TEST_F(ViewWindowTest, BytesBehindAZeroByteOfTheHostsCountAreKept) {
  StartWithColours(1);
  HWND hooked = standin::ViewEditor(OpenView({"start"}));
  HWND bare = standin::ViewEditor(standin::CreateViewWindow(true));
  std::vector<std::string> pieces = HostChunksOf({"> a", "> after the zero byte"});
  // The length, 11, is given because a plain literal would end at the zero byte, after 3 bytes.
  // Index 2 is the first body line's chunk.
  pieces[2] = std::string("> a\0b\\par\r\n", 11);
  PieceStream throughPlugin{pieces, {}}, direct{pieces, {}};
  StreamPieces(hooked, throughPlugin);
  StreamPieces(bare, direct);
  EXPECT_EQ(EditorText(hooked), EditorText(bare));
  EXPECT_NE(EditorText(hooked).find("after the zero byte"), std::string::npos)
      << EditorText(hooked);
}

TEST_F(ViewWindowTest, CleanUpGivesEveryEditorBackBeforeTheLibraryGoes) {
  StartWithColours(1);
  std::vector<HWND> editors;
  std::vector<WNDPROC> own;
  for (int i = 0; i < 3; ++i) {
    HWND view = standin::CreateViewWindow(true);
    editors.push_back(standin::ViewEditor(view));
    own.push_back(ProcedureOf(editors.back()));
    standin::LoadMailIntoView(view, AddMail(TextsOf(kQuoteLevelLines)));
    // Without a hook in place here, finding the own procedure after clean-up would prove nothing.
    ASSERT_NE(ProcedureOf(editors.back()), own.back());
    if (i == 1) standin::CloseViewWindow(view);
  }
  editors.erase(editors.begin() + 1);
  own.erase(own.begin() + 1);

  // The host cleans up and unloads the library with two views still open.
  HMODULE module = standin::PluginModule();
  auto cleanUp = STANDIN_PLUGIN_ENTRY(APCCleanUp);
  ASSERT_NE(cleanUp, nullptr);
  cleanUp();
  // Checked before FreeLibrary, as an editor still pointing into the unloaded library would crash
  // at its next message.
  for (size_t i = 0; i < editors.size(); ++i) EXPECT_EQ(ProcedureOf(editors[i]), own[i]);
  ASSERT_TRUE(FreeLibrary(module));
  ASSERT_EQ(GetModuleHandleA("Kovinard.dll"), nullptr) << "the library is still loaded";

  // The views go on working without it.
  for (HWND editor : editors) {
    SendMessageA(editor, WM_KEYDOWN, 'J', 1);
    standin::StreamRtfInto(editor, HostChunksOf(TextsOf(kQuoteLevelLines)));
    ExpectUncoloured(editor, kQuoteLevelLines);
  }
  // The stand-in gives back a reference of its own at the test's end.
  ASSERT_NE(LoadLibraryA(wine_test::PluginPath().c_str()), nullptr);
}

TEST_F(ViewWindowTest, ViewsBeyondTheHookedEditorsBoundStayUncolouredButWhole) {
  StartWithColours(1);
  // The plug-in keeps each hooked editor's own procedure for 128 editors.
  const std::vector<BodyLine> lines = {{"> quoted", 1, 1}, {"plain", 0, 0}};
  const std::string mail = AddMail(TextsOf(lines));
  std::vector<HWND> views;
  // 128 views fill the bound, and the first and last of them are checked; the one opened after the
  // loop is the 129th.
  for (int i = 0; i < 128; ++i) {
    views.push_back(standin::CreateViewWindow(true));
    standin::LoadMailIntoView(views.back(), mail);
  }
  ExpectColoured(standin::ViewEditor(views.front()), lines, true);
  ExpectColoured(standin::ViewEditor(views.back()), lines, true);
  HWND beyond = standin::CreateViewWindow(true);
  const WNDPROC own = ProcedureOf(standin::ViewEditor(beyond));
  standin::LoadMailIntoView(beyond, mail);
  EXPECT_EQ(ProcedureOf(standin::ViewEditor(beyond)), own);
  ExpectUncoloured(standin::ViewEditor(beyond), lines);
  // A closed view makes room for the next one.
  standin::CloseViewWindow(views[5]);
  HWND next = standin::CreateViewWindow(true);
  standin::LoadMailIntoView(next, mail);
  ExpectColoured(standin::ViewEditor(next), lines, true);
}

}  // namespace
