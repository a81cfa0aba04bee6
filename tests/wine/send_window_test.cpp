// The send window's hook through the real DLL in the stand-in host: the
// colours of the host's text run by run, the quote-mark keys, the menu
// command, the kept selection and modified state, and the hide count.
#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/wine_support/quote_mark_lines.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

constexpr COLORREF kText = 0x203040;
constexpr COLORREF kLine1 = 0xC08000;
constexpr COLORREF kLine2 = 0x008000;
constexpr COLORREF kLine3 = 0x408080;
constexpr COLORREF kScrambled = 0x0000FF;
constexpr LONG kMixed = -2;

// A subclass of the editor put in before the plug-in's: it sees only what the
// plug-in lets through to the control.
struct BelowPlugin {
  WNDPROC control = nullptr;
  std::vector<MSG> seen;
} below;

LRESULT CALLBACK BelowPluginProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG record = {};
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  below.seen.push_back(record);
  return CallWindowProcA(below.control, editor, message, wParam, lParam);
}

void InstallBelowPlugin(HWND editor) {
  below.seen.clear();
  below.control = reinterpret_cast<WNDPROC>(
      SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(BelowPluginProc)));
}

size_t SeenCount(UINT message, WPARAM wParam) {
  size_t count = 0;
  for (const MSG& record : below.seen)
    if (record.message == message && record.wParam == wParam) ++count;
  return count;
}

size_t MessageCount(UINT message) {
  size_t count = 0;
  for (const MSG& record : below.seen)
    if (record.message == message) ++count;
  return count;
}

// Each re-colouring reads the text once.
size_t Recolourings() { return MessageCount(EM_GETTEXTEX); }

using wine_test::EditorText;

std::pair<DWORD, DWORD> Selection(HWND editor) {
  DWORD start = 0, end = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void Select(HWND editor, LONG start, LONG end) { SendMessageA(editor, EM_SETSEL, start, end); }

// The colour of characters start to end, kMixed when they differ; -1 when the
// auto-colour bit is on (the control then ignores the colour).
LONG ColourOf(HWND editor, LONG start, LONG end) {
  Select(editor, start, end);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  if (!(format.dwMask & CFM_COLOR)) return kMixed;
  if (format.dwEffects & CFE_AUTOCOLOR) return -1;
  return static_cast<LONG>(format.crTextColor);
}

// The text as characters, in which the control's indexes count.
std::wstring EditorCharacters(HWND editor) {
  std::wstring text(SendMessageW(editor, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_DEFAULT;
  get.codepage = 1200;
  LRESULT copied = SendMessageW(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied);
  return text;
}

// The colour of each paragraph's text (its line break left out).
std::vector<LONG> ParagraphColours(HWND editor) {
  std::wstring text = EditorCharacters(editor);
  std::vector<LONG> colours;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\r', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start)
      colours.push_back(ColourOf(editor, static_cast<LONG>(start), static_cast<LONG>(end)));
    start = end + 1;
  }
  return colours;
}

void Scramble(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = kScrambled;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

using standin::PressWithControl;

class SendWindowTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    wine_test::WriteIni(MailboxIni(), "Editor", "TextColor", std::to_string(kText));
    standin::Config().sendEditorCreated = InstallBelowPlugin;
    LoadAndStartPlugin();
  }
  void TearDown() override {
    standin::CloseAllWindows();
    PluginTest::TearDown();
  }
  // A send window with the host's text in it, its timers run.
  HWND Open(const std::string& body) {
    send_ = standin::CreateSendWindow("someone@example.com", body);
    EXPECT_NE(send_, nullptr);
    editor_ = standin::SendEditor(send_);
    RunHostTimers();
    return editor_;
  }
  void RunHostTimers() {
    EXPECT_TRUE(standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000));
  }
  HWND send_ = nullptr;
  HWND editor_ = nullptr;
};

TEST_F(SendWindowTest, HostTextIsColouredRunByRun) {
  struct Case {
    const char* what;
    int over3;
    std::string body;
    std::vector<LONG> colours;  // per paragraph
  };
  const Case cases[] = {
      {"levels 0 to 4 with over3",
       1,
       "plain\r\n> one\r\n> one more\r\n>> two\r\n> > > three\r\n>>>> four\r\nend\r\n",
       {kText, kLine1, kLine1, kLine2, kLine3, kLine3, kText}},
      {"levels fold without over3",
       0,
       ">>>> four\r\n>>>>> five\r\n>>>>>> six\r\n>>>>>>> seven\r\n",
       {kLine1, kLine2, kLine3, kLine1}},
      {"first line quoted, second not",
       1,
       "> quoted\r\nnot quoted\r\nnor this",
       {kLine1, kText, kText}},
      {"blanks and bars count, tabs and full-width marks do not",
       1,
       "  >  > two\r\n|x\r\n\t> none\r\n＞ none\r\n",
       {kLine2, kLine1, kText, kText}},
      {"a quoted last line without a line break", 1, "text\r\n> last", {kText, kLine1}},
      {"empty lines do not make the next line a wrapped one",
       1,
       "a\r\n\r\n> b\r\n\r\nc\r\n",
       {kText, kLine1, kText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "over3", std::to_string(c.over3));
    standin::UnloadPlugin();
    LoadAndStartPlugin();
    HWND editor = Open(c.body);
    EXPECT_EQ(ParagraphColours(editor), c.colours);
    standin::CloseAllWindows();
  }
}

TEST_F(SendWindowTest, UsersMarksCountInTheRunsAndTheEditLikeInTheView) {
  const LONG colours[] = {kText, kLine1, kLine2, kLine3};
  for (bool usersMarks : {false, true}) {
    SCOPED_TRACE(usersMarks ? "with the user's marks" : "without");
    wine_test::WriteIni(MailboxIni(), "WEXORIM", "qmarks",
                        usersMarks ? wine_test::kUsersMarks : "");
    standin::UnloadPlugin();
    LoadAndStartPlugin();
    std::string body;
    std::vector<LONG> expected;
    for (const wine_test::MarkedLine& line : wine_test::kMarkedLines) {
      body += std::string(line.text) + "\r\n";
      expected.push_back(colours[std::min(wine_test::LevelOf(line, usersMarks), 3)]);
    }
    HWND editor = Open(body);
    EXPECT_EQ(ParagraphColours(editor), expected);
    // Ctrl+Left takes a line's first character when it is a mark of any kind.
    for (const wine_test::MarkedLine& line : wine_test::kMarkedLines) {
      SCOPED_TRACE(line.text);
      const std::string text = line.text;
      SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((text + "\r\n").c_str()));
      Select(editor, 0, 0);
      PressWithControl(editor, VK_LEFT);
      const bool marked = wine_test::LevelOf(line, usersMarks) > 0 && text[0] != ' ';
      const size_t first = marked && static_cast<unsigned char>(text[0]) >= 0x80 ? 2
                           : marked                                              ? 1
                                                                                 : 0;
      EXPECT_EQ(EditorText(editor), text.substr(first) + "\r");
    }
    standin::CloseAllWindows();
  }
}

TEST_F(SendWindowTest, ControlLeftTakesAFullWidthMarkWholeAndOneUndoGivesItBack) {
  wine_test::WriteIni(MailboxIni(), "WEXORIM", "qmarks", wine_test::kUsersMarks);
  standin::UnloadPlugin();
  LoadAndStartPlugin();
  const std::string body = "＞＞ 一\r\n＞b\r\n》 c\r\n｜＞d\r\n";
  HWND editor = Open(body);
  SendMessageA(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  Select(editor, 0, 12);
  PressWithControl(editor, VK_LEFT);
  const std::string edited = "＞ 一\rb\r c\r＞d\r";
  ASSERT_EQ(EditorText(editor), edited);
  EXPECT_EQ(Selection(editor),
            std::make_pair(DWORD{0}, DWORD{12}));  // the start is at its line's start
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kLine1, kText, kText, kLine1}));
  for (int step = 0; step < 20 && EditorText(editor) == edited; ++step)
    SendMessageA(editor, EM_UNDO, 0, 0);
  EXPECT_EQ(EditorText(editor), "＞＞ 一\r＞b\r》 c\r｜＞d\r");
}

TEST_F(SendWindowTest, WrappedParagraphIsOneRunWhateverItsWrappedLinesBeginWith) {
  standin::Config().sendEditorWidth = 160;
  std::string paragraph = "> a";
  for (int i = 0; i < 30; ++i) paragraph += " >>x";
  HWND editor = Open("top\r\n" + paragraph + "\r\nbottom\r\n");
  // The paragraph's display lines: from line 1 up to the line that holds "bottom".
  int bottomLine =
      static_cast<int>(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, 4 + paragraph.size() + 1));
  ASSERT_GE(bottomLine - 1, 3) << "the paragraph should wrap over at least three lines";
  std::string text = EditorText(editor);
  bool wrappedLineBeginsWithMark = false;
  for (int line = 2; line < bottomLine; ++line)
    if (text[SendMessageA(editor, EM_LINEINDEX, line, 0)] == '>') wrappedLineBeginsWithMark = true;
  ASSERT_TRUE(wrappedLineBeginsWithMark);
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kText, kLine1, kText}));
}

TEST_F(SendWindowTest, ControlArrowsAreConsumedButControlUpIsNot) {
  struct Case {
    WPARAM key;
    bool reachesControl;
  };
  HWND editor = Open("> a\r\nb\r\n");
  for (Case c :
       {Case{VK_RIGHT, false}, Case{VK_LEFT, false}, Case{VK_DOWN, false}, Case{VK_UP, true}}) {
    SCOPED_TRACE(c.key);
    below.seen.clear();
    PressWithControl(editor, c.key);
    EXPECT_EQ(SeenCount(WM_KEYDOWN, c.key), c.reachesControl ? 1u : 0u);
  }
  // Without Ctrl an arrow is the control's.
  below.seen.clear();
  SendMessageA(editor, WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_EQ(SeenCount(WM_KEYDOWN, VK_RIGHT), 1u);
}

TEST_F(SendWindowTest, QuoteMarkKeysEditLinesAndSelection) {
  struct Case {
    const char* what;
    std::string body;
    LONG start, end;
    WPARAM key;
    bool shift;
    std::string text;  // paragraph ends as CR
    DWORD newStart, newEnd;
  };
  const Case cases[] = {
      {"caret inside a line, Ctrl+Right", "one\r\ntwo\r\nthree\r\n", 6, 6, VK_RIGHT, false,
       "one\r>two\rthree\r", 6, 7},
      {"three lines from a line's start, Ctrl+Right", "one\r\ntwo\r\nthree\r\nfour\r\n", 4, 15,
       VK_RIGHT, false, "one\r>two\r>three\r>four\r", 4, 18},
      {"Ctrl+Shift+Right adds like Ctrl+Right", "one\r\ntwo\r\n", 0, 5, VK_RIGHT, true,
       ">one\r>two\r", 0, 7},
      {"three quoted lines from a line's start, Ctrl+Left", "a\r\n>b\r\n>c\r\n>d\r\ne\r\n", 2, 10,
       VK_LEFT, false, "a\rb\rc\rd\re\r", 2, 10},
      {"caret four characters into a quoted line, Ctrl+Left", "a\r\n>bcdef\r\n", 6, 6, VK_LEFT,
       false, "a\rbcdef\r", 5, 6},
      {"caret at the start of a quoted line, Ctrl+Left", "a\r\n>bc\r\n", 2, 2, VK_LEFT, false,
       "a\rbc\r", 2, 2},
      {"a blank before the mark keeps it", "a\r\n >b\r\n", 2, 2, VK_LEFT, false, "a\r >b\r", 2, 2},
      {"a full-width mark is no mark", "＞b\r\n", 0, 0, VK_LEFT, false, "＞b\r", 0, 0},
      {"a text left beginning with a brace stays plain text", ">{\\rtf1 x}\r\n>b\r\n", 0, 12,
       VK_LEFT, false, "{\\rtf1 x}\rb\r", 0, 12},
      {"one line left beginning with a brace", ">{\\rtf1 x}\r\n", 0, 0, VK_LEFT, false,
       "{\\rtf1 x}\r", 0, 0},
      {"a selection ending at a line's first character includes that line",
       "one\r\ntwo\r\nthree\r\n", 0, 4, VK_RIGHT, false, ">one\r>two\rthree\r", 0, 6},
      {"three one-character lines, Ctrl+Right", "a\r\nb\r\nc", 0, 5, VK_RIGHT, false, ">a\r>b\r>c",
       0, 8},
      {"three one-character lines with a final break, Ctrl+Right", "a\r\nb\r\nc\r\n", 0, 5,
       VK_RIGHT, false, ">a\r>b\r>c\r", 0, 8},
      {"three one-character quoted lines, Ctrl+Left", ">a\r\n>b\r\n>c\r\nd", 0, 7, VK_LEFT, false,
       "a\rb\rc\rd", 0, 7},
  };
  HWND editor = Open("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.body.c_str()));
    Select(editor, c.start, c.end);
    PressWithControl(editor, c.key, c.shift);
    EXPECT_EQ(EditorText(editor), c.text);
    EXPECT_EQ(Selection(editor), std::make_pair(c.newStart, c.newEnd));
  }
}

TEST_F(SendWindowTest, MarksGoInFrontOfParagraphsNotWrappedLines) {
  standin::Config().sendEditorWidth = 160;
  std::string paragraph = "long";
  for (int i = 0; i < 30; ++i) paragraph += " word";
  const std::string body = "short\r\n" + paragraph + "\r\nafter\r\n";
  const LONG paragraphStart = 6;
  const LONG afterStart = paragraphStart + static_cast<LONG>(paragraph.size()) + 1;
  struct Case {
    const char* what;
    LONG start, end;
    std::string text;
  };
  const std::string marked = ">" + paragraph;
  HWND editor = Open(body);
  int firstLine = static_cast<int>(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, paragraphStart));
  ASSERT_GE(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, afterStart) - firstLine, 3);
  // A character on the paragraph's second and on its last display line.
  LONG onSecondLine = static_cast<LONG>(SendMessageA(editor, EM_LINEINDEX, firstLine + 1, 0)) + 1;
  LONG onLastLine = afterStart - 3;
  const Case cases[] = {
      {"from the unwrapped line over the wrapped paragraph", 2, afterStart - 2,
       ">short\r" + marked + "\rafter\r"},
      {"starting on the paragraph's second display line", onSecondLine, onSecondLine,
       "short\r" + marked + "\rafter\r"},
      {"starting on the paragraph's last display line, into the next", onLastLine, afterStart + 1,
       "short\r" + marked + "\r>after\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body.c_str()));
    Select(editor, c.start, c.end);
    PressWithControl(editor, VK_RIGHT);
    EXPECT_EQ(EditorText(editor), c.text);
  }
}

// The number of display lines that `paragraph` takes in the editor.
int DisplayLinesOf(HWND editor, const std::string& paragraph) {
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((paragraph + "\r\n").c_str()));
  return static_cast<int>(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, paragraph.size() + 1));
}

TEST_F(SendWindowTest, MarkEditsFollowAParagraphThatRewraps) {
  standin::Config().sendEditorWidth = 160;
  HWND editor = Open("");
  // A paragraph whose first display line is full, so that one more mark in
  // front of it pushes a word down and adds a display line.
  std::string paragraph;
  for (int length = 1; length < 40 && paragraph.empty(); ++length) {
    std::string candidate = std::string(length, 'a') + " word word word word word word word";
    if (DisplayLinesOf(editor, ">" + candidate) > DisplayLinesOf(editor, candidate))
      paragraph = candidate;
  }
  ASSERT_FALSE(paragraph.empty());
  struct Case {
    const char* what;
    std::string body;
    WPARAM key;
    std::string text;
  };
  const Case cases[] = {
      {"adding: the paragraph gains a line, the one after it is still edited",
       paragraph + "\r\nafter\r\nnext\r\n", VK_RIGHT, ">" + paragraph + "\r>after\rnext\r"},
      {"removing: the paragraph loses a line, the one after the selection is not edited",
       ">" + paragraph + "\r\n>after\r\n>next\r\n", VK_LEFT, paragraph + "\rafter\r>next\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.body.c_str()));
    LONG afterLine = static_cast<LONG>(c.body.find("after"));
    Select(editor, 0, afterLine + 2);
    PressWithControl(editor, c.key);
    EXPECT_EQ(EditorText(editor), c.text);
  }
}

TEST_F(SendWindowTest, MarkKeysRecolour) {
  HWND editor = Open("one\r\ntwo\r\n");
  Select(editor, 0, 0);
  PressWithControl(editor, VK_RIGHT);
  PressWithControl(editor, VK_RIGHT);
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kLine2, kText}));
  Select(editor, 0, 0);
  PressWithControl(editor, VK_LEFT);
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kLine1, kText}));
  Scramble(editor);
  PressWithControl(editor, VK_DOWN);
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kLine1, kText}));
}

TEST_F(SendWindowTest, MenuItemRecoloursAndKeepsSelectionAndModifiedState) {
  HWND editor = Open("a\r\n> b\r\nc\r\n");
  std::vector<std::string> editMenu = standin::HostMenuItems(302);
  editMenu.insert(editMenu.end(), {"-", "引用文の色を付け直す"});
  EXPECT_EQ(standin::MenuItemTexts(send_, 302), editMenu);
  EXPECT_EQ(standin::MenuItemTexts(send_, 301), standin::HostMenuItems(301));
  UINT command = standin::FindMenuCommand(send_, "引用文の色を付け直す");
  ASSERT_NE(command, 0u);
  for (WPARAM modified : {0, 1}) {
    SCOPED_TRACE(modified);
    Scramble(editor);
    Select(editor, 3, 5);
    SendMessageA(editor, EM_SETMODIFY, modified, 0);
    standin::ChooseMenuItem(send_, command);
    EXPECT_EQ(Selection(editor), std::make_pair(DWORD{3}, DWORD{5}));
    EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0, modified != 0);
    EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kText, kLine1, kText}));
  }
}

TEST_F(SendWindowTest, EachWindowsMenuItemRecoloursThatWindow) {
  HWND firstEditor = Open("> a\r\n");
  HWND first = send_;
  HWND secondEditor = Open("> b\r\n");
  UINT firstCommand = standin::FindMenuCommand(first, "引用文の色を付け直す");
  UINT secondCommand = standin::FindMenuCommand(send_, "引用文の色を付け直す");
  ASSERT_NE(firstCommand, 0u);
  EXPECT_NE(firstCommand, secondCommand) << "each build of the menu registers anew";
  Scramble(firstEditor);
  Scramble(secondEditor);
  standin::ChooseMenuItem(send_, secondCommand);
  EXPECT_EQ(ParagraphColours(secondEditor), (std::vector<LONG>{kLine1}));
  EXPECT_EQ(ParagraphColours(firstEditor), (std::vector<LONG>{static_cast<LONG>(kScrambled)}));
}

TEST_F(SendWindowTest, ControlDownKeepsSelectionAndModifiedState) {
  HWND editor = Open("a\r\n> b\r\n");
  for (WPARAM modified : {0, 1}) {
    Select(editor, 4, 2);
    SendMessageA(editor, EM_SETMODIFY, modified, 0);
    PressWithControl(editor, VK_DOWN);
    EXPECT_EQ(Selection(editor), std::make_pair(DWORD{2}, DWORD{4}));
    EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0, modified != 0);
  }
}

TEST_F(SendWindowTest, RunsAreColouredWithoutTouchingTheSelection) {
  const char* const bodies[] = {"a\r\nb\r\n> c\r\n> d\r\n> e\r\nf\r\n", "> a\r\n> b\r\nc\r\n", ""};
  HWND editor = Open("");
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    below.seen.clear();
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body));
    // The host's text reaches the control with its colours in one WM_SETTEXT;
    // a re-colouring gives the runs their colours through the Text Object
    // Model.
    EXPECT_EQ(MessageCount(WM_SETTEXT), 1u);
    EXPECT_EQ(MessageCount(EM_SETCHARFORMAT) + MessageCount(EM_STREAMIN), 0u);
    below.seen.clear();
    PressWithControl(editor, VK_DOWN);
    EXPECT_EQ(Recolourings(), 1u);
    EXPECT_EQ(SeenCount(EM_SETCHARFORMAT, SCF_SELECTION), 0u);
    EXPECT_EQ(MessageCount(EM_SETSEL) + MessageCount(EM_EXSETSEL), 0u);
  }
}

TEST_F(SendWindowTest, DefaultFormatRereadsTextColourAndRecoloursSoonAfter) {
  HWND editor = Open("plain\r\n> quoted\r\n");
  const COLORREF newText = 0x405060;
  wine_test::WriteIni(MailboxIni(), "Editor", "TextColor", std::to_string(newText));
  standin::ClearCalls();
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = newText;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  std::vector<standin::HostCall> timers = standin::CallsTo("APASetTimer");
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].arguments[0], "5");
  EXPECT_EQ(timers[0].arguments[2], std::to_string(reinterpret_cast<DWORD>(editor)));
  Scramble(editor);
  RunHostTimers();
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{static_cast<LONG>(newText), kLine1}));
}

TEST_F(SendWindowTest, EveryEditorTakesANewDefaultColourWithPartnerTimersPending) {
  // Partner mails whose popup timers are all pending.
  std::string mail = Root() + "\\partner.txt";
  for (int arrival = 0; arrival < 32; ++arrival) {
    wine_test::WriteFileBytes(mail, "From: honey@example.com\r\nSubject: hi\r\n\r\nbody\r\n");
    standin::ReceiveMail(mail);
  }
  // Editors opened with no message loop between, so that their own timers
  // are pending too.
  std::vector<HWND> editors;
  for (int window = 0; window < 40; ++window) {
    HWND send = standin::CreateSendWindow("someone@example.com", "plain\r\n> quoted\r\n");
    ASSERT_NE(send, nullptr);
    editors.push_back(standin::SendEditor(send));
  }
  const COLORREF newText = 0x405060;
  wine_test::WriteIni(MailboxIni(), "Editor", "TextColor", std::to_string(newText));
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = newText;
  for (HWND editor : editors)
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  const std::vector<LONG> recoloured = {static_cast<LONG>(newText), kLine1};
  auto allRecoloured = [&] {
    for (HWND editor : editors)
      if (ParagraphColours(editor) != recoloured) return false;
    return true;
  };
  standin::PumpUntil(allRecoloured, 1500);
  for (size_t window = 0; window < editors.size(); ++window)
    EXPECT_EQ(ParagraphColours(editors[window]), recoloured) << "editor " << window;
}

TEST_F(SendWindowTest, AutoColouredDefaultFormatStillShowsTheQuoteColours) {
  HWND editor = Open("");
  // A default format that leaves the colour to the system.
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.dwEffects = CFE_AUTOCOLOR;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  RunHostTimers();
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain\r\n> quoted\r\n"));
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kText, kLine1}));
}

// The clipboard is one for all the test programs that run at once: a test
// that uses it holds it from start to end.
class ClipboardHeld {
 public:
  ClipboardHeld() : mutex_(CreateMutexA(nullptr, FALSE, "kovinard-wine-tests-clipboard")) {
    WaitForSingleObject(mutex_, INFINITE);
  }
  ~ClipboardHeld() {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  ClipboardHeld(const ClipboardHeld&) = delete;
  ClipboardHeld& operator=(const ClipboardHeld&) = delete;

 private:
  HANDLE mutex_;
};

TEST_F(SendWindowTest, PasteSpecialRecolours) {
  ClipboardHeld clipboard;
  HWND editor = Open("plain\r\n");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char pasted[] = "> pasted\r\n";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
  memcpy(GlobalLock(memory), pasted, sizeof pasted);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  Select(editor, 0, 0);
  SendMessageA(editor, EM_PASTESPECIAL, CF_TEXT, 0);
  ASSERT_EQ(EditorText(editor), "> pasted\rplain\r");
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kLine1, kText}));
}

// Whether the editor just made was re-coloured at its window's first show,
// which comes before the host sets its default format.
bool RecolouredAtFirstShow() {
  for (const MSG& record : below.seen) {
    if (record.message == EM_SETCHARFORMAT && record.wParam == SCF_DEFAULT) return false;
    if (record.message == EM_GETTEXTEX) return true;
  }
  return false;
}

TEST_F(SendWindowTest, HidesAndShowsAreCountedAcrossWindows) {
  Open("> a\r\n");
  EXPECT_TRUE(RecolouredAtFirstShow());
  below.seen.clear();
  ShowWindow(send_, SW_HIDE);
  ShowWindow(send_, SW_SHOW);
  EXPECT_EQ(Recolourings(), 0u) << "a show after a hide does not re-colour";
  SendMessageA(send_, WM_SHOWWINDOW, TRUE, 0);
  EXPECT_EQ(Recolourings(), 1u) << "a show with no hide before it re-colours";
  ShowWindow(send_, SW_HIDE);
  // The hide left unmatched is matched by the next send window's first show.
  Open("> b\r\n");
  EXPECT_FALSE(RecolouredAtFirstShow());
  Open("> c\r\n");
  EXPECT_TRUE(RecolouredAtFirstShow());
}

TEST_F(SendWindowTest, CloseGivesTheProceduresBack) {
  HWND editor = Open("a\r\n");
  LONG windowProc = GetClassLongA(send_, GCL_WNDPROC);
  STANDIN_PLUGIN_ENTRY(APCSendClose)(send_);
  EXPECT_EQ(GetWindowLongA(send_, GWL_WNDPROC), windowProc);
  EXPECT_EQ(GetWindowLongA(editor, GWL_WNDPROC), reinterpret_cast<LONG>(BelowPluginProc));
}

TEST_F(SendWindowTest, ClosingOneOfTwoWindowsLeavesTheOtherHooked) {
  for (bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "first closed" : "second closed");
    Open("a\r\n");
    HWND first = send_;
    Open("b\r\n");
    HWND second = send_;
    HWND kept = closeFirst ? second : first;
    HWND keptEditor = standin::SendEditor(kept);
    standin::CloseSendWindow(closeFirst ? first : second);
    EXPECT_NE(GetWindowLongA(kept, GWL_WNDPROC),
              static_cast<LONG>(GetClassLongA(kept, GCL_WNDPROC)));
    // The kept window's editor still colours the host's text and edits marks.
    SendMessageA(keptEditor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("> c\r\nd\r\n"));
    EXPECT_EQ(ParagraphColours(keptEditor), (std::vector<LONG>{kLine1, kText}));
    Select(keptEditor, 0, 0);
    PressWithControl(keptEditor, VK_RIGHT);
    EXPECT_EQ(EditorText(keptEditor), ">> c\rd\r");
    standin::CloseSendWindow(kept);
  }
}

// Another program's subclass put in after the plug-in's: it passes what it
// does not consume on to the procedure it replaced.
struct AbovePlugin {
  WNDPROC replaced = nullptr;
  size_t seen = 0;
};
AbovePlugin aboveWindow, aboveEditor;

LRESULT CALLBACK AboveWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++aboveWindow.seen;
  return CallWindowProcA(aboveWindow.replaced, window, message, wParam, lParam);
}
LRESULT CALLBACK AboveEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  ++aboveEditor.seen;
  return CallWindowProcA(aboveEditor.replaced, editor, message, wParam, lParam);
}

void InstallAbove(HWND window, AbovePlugin& above, WNDPROC procedure) {
  above = AbovePlugin();
  above.replaced = reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(procedure)));
}

TEST_F(SendWindowTest, CloseLeavesASubclassPutInAfterThePluginsInItsPlace) {
  HWND editor = Open("a\r\n");
  InstallAbove(send_, aboveWindow, AboveWindowProc);
  InstallAbove(editor, aboveEditor, AboveEditorProc);
  STANDIN_PLUGIN_ENTRY(APCSendClose)(send_);
  EXPECT_EQ(GetWindowLongA(send_, GWL_WNDPROC), reinterpret_cast<LONG>(AboveWindowProc));
  EXPECT_EQ(GetWindowLongA(editor, GWL_WNDPROC), reinterpret_cast<LONG>(AboveEditorProc));
  // Their chain still reaches the control through the plug-in's procedure.
  below.seen.clear();
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("> b\r\n"));
  EXPECT_EQ(EditorText(editor), "> b\r");
  EXPECT_GE(aboveEditor.seen, 1u);
  EXPECT_EQ(SeenCount(WM_SETTEXT, 0), 1u);
  size_t windowMessages = aboveWindow.seen;
  ShowWindow(send_, SW_HIDE);
  ShowWindow(send_, SW_SHOW);
  EXPECT_GT(aboveWindow.seen, windowMessages);
  EXPECT_TRUE(IsWindowVisible(send_));
  // Once they take theirs out, the plug-in's procedure still passes
  // messages on.
  SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(aboveEditor.replaced));
  SetWindowLongA(send_, GWL_WNDPROC, reinterpret_cast<LONG>(aboveWindow.replaced));
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("c\r\n"));
  EXPECT_EQ(EditorText(editor), "c\r");
  ShowWindow(send_, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(send_));
}

TEST_F(SendWindowTest, NoEditorFromTheHostLeavesTheEditorAlone) {
  standin::Config().sendEditorMissing = true;
  HWND editor = Open("> a\r\n");
  EXPECT_EQ(GetWindowLongA(editor, GWL_WNDPROC), reinterpret_cast<LONG>(BelowPluginProc));
  PressWithControl(editor, VK_RIGHT);
  EXPECT_EQ(SeenCount(WM_KEYDOWN, VK_RIGHT), 1u);
}

TEST_F(SendWindowTest, AWindowShownWithoutShowMessageLeavesOtherEditorsHookedOnce) {
  HWND firstEditor = Open("a\r\n");
  HWND first = send_;
  standin::Config().sendShownByPosition = true;
  HWND secondEditor = Open("> b\r\n");
  HWND second = send_;
  standin::Config().sendShownByPosition = false;
  ShowWindow(first, SW_HIDE);
  ShowWindow(first, SW_SHOW);
  // The first editor still runs the plug-in's procedure once: a second hook
  // would pass every message on to itself.
  SendMessageA(firstEditor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("> c\r\nd\r\n"));
  EXPECT_EQ(ParagraphColours(firstEditor), (std::vector<LONG>{kLine1, kText}));
  Select(firstEditor, 0, 0);
  PressWithControl(firstEditor, VK_RIGHT);
  EXPECT_EQ(EditorText(firstEditor), ">> c\rd\r");
  // The window shown without the message has its editor hooked at its first
  // WM_SHOWWINDOW.
  Select(secondEditor, 0, 0);
  PressWithControl(secondEditor, VK_RIGHT);
  EXPECT_EQ(SeenCount(WM_KEYDOWN, VK_RIGHT), 1u) << "not hooked before";
  SendMessageA(second, WM_SHOWWINDOW, TRUE, 0);
  PressWithControl(secondEditor, VK_RIGHT);
  EXPECT_EQ(EditorText(secondEditor), ">> b\r");
}

TEST_F(SendWindowTest, UnloadWithAWindowOpenGivesItsProceduresBack) {
  HWND editor = Open("> a\r\n");
  LONG windowProc = GetClassLongA(send_, GCL_WNDPROC);
  standin::UnloadPluginLeavingWindowsOpen();
  EXPECT_EQ(GetWindowLongA(send_, GWL_WNDPROC), windowProc);
  EXPECT_EQ(GetWindowLongA(editor, GWL_WNDPROC), reinterpret_cast<LONG>(BelowPluginProc));
  // The host goes on using the window: nothing reaches the unloaded code.
  below.seen.clear();
  ShowWindow(send_, SW_HIDE);
  ShowWindow(send_, SW_SHOW);
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("> b\r\n"));
  PressWithControl(editor, VK_RIGHT);
  EXPECT_EQ(SeenCount(WM_KEYDOWN, VK_RIGHT), 1u);
  EXPECT_EQ(EditorText(editor), "> b\r");
}

// Where the editor's view stands: its first visible line and its scroll
// position in pixels.
std::pair<LRESULT, POINT> ViewOf(HWND editor) {
  POINT scrolled = {};
  SendMessageA(editor, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled));
  return {SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0), scrolled};
}

using standin::PressWithShift;

TEST_F(SendWindowTest, RecolouringKeepsTheViewAndTheSelectionsActiveEnd) {
  std::string body;
  for (int line = 0; line < 200; ++line)
    body += (line % 7 < 3 ? "> quoted " : "plain ") + std::to_string(line) + "\r\n";
  HWND editor = Open(body);
  UINT command = standin::FindMenuCommand(send_, "引用文の色を付け直す");
  ASSERT_NE(command, 0u);
  struct Case {
    const char* what;
    LONG anchor;
    WPARAM towardsActive;
  };
  const Case cases[] = {{"active end after the anchor", 40, VK_RIGHT},
                        {"active end before the anchor", 60, VK_LEFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(editor, c.anchor, c.anchor);
    for (int i = 0; i < 20; ++i) PressWithShift(editor, c.towardsActive);
    ASSERT_EQ(Selection(editor), std::make_pair(DWORD{40}, DWORD{60}));
    SendMessageA(editor, EM_LINESCROLL, 0, 80 - SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
    auto before = ViewOf(editor);
    ASSERT_GT(before.first, 0);
    standin::ChooseMenuItem(send_, command);
    auto after = ViewOf(editor);
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second.x, before.second.x);
    EXPECT_EQ(after.second.y, before.second.y);
    // One more step moves the same end as before.
    PressWithShift(editor, VK_RIGHT);
    EXPECT_EQ(Selection(editor), c.towardsActive == VK_RIGHT
                                     ? std::make_pair(DWORD{40}, DWORD{61})
                                     : std::make_pair(DWORD{41}, DWORD{60}));
    std::vector<LONG> colours = ParagraphColours(editor);
    ASSERT_EQ(colours.size(), 200u);
    EXPECT_EQ(colours[79], LONG{kLine1});
    EXPECT_EQ(colours[80], LONG{kText});
  }
}

TEST_F(SendWindowTest, QuoteMarkEditIsOneUndoStep) {
  HWND editor = Open("one\r\ntwo\r\nthree\r\n");
  SendMessageA(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  Select(editor, 0, 9);
  PressWithControl(editor, VK_RIGHT);
  ASSERT_EQ(EditorText(editor), ">one\r>two\r>three\r");
  // The colour changes that follow the edit are undone first, one by one, as
  // the control records them; then one undo takes all the marks away.
  for (int step = 0; step < 20 && EditorText(editor) == ">one\r>two\r>three\r"; ++step)
    SendMessageA(editor, EM_UNDO, 0, 0);
  EXPECT_EQ(EditorText(editor), "one\rtwo\rthree\r");
}

TEST_F(SendWindowTest, MarkEditOfEveryLineOfALongReplyIsTakenBackByOneUndo) {
  // Quoted and plain lines, Japanese and ASCII, now and then a paragraph long
  // enough to wrap, some with wrapped lines that begin with marks (and so are
  // coloured again after the edit).
  std::string body;
  for (int line = 0; line < 150; ++line) {
    std::string text = line % 3 == 0 ? "> " : "";
    if (line % 37 == 36)
      text += "http://www.example.co.jp/" + std::string(120, 'a') + "/";
    else if (line % 50 == 25)
      for (int word = 0; word < 40; ++word) text += " >>x";
    else
      text += "今日は meeting の資料 " + std::to_string(line);
    body += text + "\r\n";
  }
  for (WPARAM key : {VK_RIGHT, VK_LEFT}) {
    SCOPED_TRACE(key == VK_RIGHT ? "Ctrl+Right" : "Ctrl+Left");
    HWND editor = Open(body);
    SendMessageA(editor, EM_EMPTYUNDOBUFFER, 0, 0);
    const std::string before = EditorText(editor);
    ASSERT_GT(SendMessageA(editor, EM_GETLINECOUNT, 0, 0), 151) << "some paragraphs should wrap";
    Select(editor, 0, -1);
    PressWithControl(editor, key);
    ASSERT_NE(EditorText(editor), before);
    SendMessageA(editor, EM_UNDO, 0, 0);
    EXPECT_EQ(EditorText(editor), before);
    standin::CloseAllWindows();
  }
}

// A rich-edit control like the send editor, in a window the plug-in never
// hears of, given the host's default format.
HWND PlainEditor(int width) {
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width + 40,
                               460, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND editor = CreateWindowExA(
      WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
      width, 300, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(editor, EM_EXLIMITTEXT, 0, 16 * 1024 * 1024);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.crTextColor = kText;
  format.yHeight = 200;
  format.bCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(format.szFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  return editor;
}

// Everything of a character's format but its colour.
std::string FontOf(HWND editor, LONG start, LONG end) {
  Select(editor, start, end);
  CHARFORMAT2A format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  const DWORD kEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED;
  return std::string(format.szFaceName) + " " + std::to_string(format.yHeight) + " " +
         std::to_string(format.bCharSet) + " " + std::to_string(format.dwEffects & kEffects) + " " +
         std::to_string(format.yOffset) + " " + std::to_string(format.wWeight);
}

size_t Paints() { return MessageCount(WM_PAINT); }

TEST_F(SendWindowTest, HostTextIsTheControlsOwnWithItsColoursAndState) {
  const std::string longLine(300, 'w');
  const char* const bodies[] = {
      "plain\r\n> quoted\r\n>> deeper\r\nplain again\r\n",
      "> 日本語の引用\r\nｶﾀｶﾅ ﾊﾝｶｸ\r\n\tタブ\tの行\r\n> no final break",
      "ソ表能\\{brace}\r\n> \\par \\'82\r\n①髙ⅰ\r\n",
      "lone\nfeed\rreturn\r\r\ndouble\n\r\n",
      "\x80\xA0\xFD\xFE\xFF end\r\n> lead at the end \x82",
      "",
      "\r\n",
      "> only a quote",
  };
  HWND editor = Open("");
  HWND plain = PlainEditor(600);
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    for (HWND control : {editor, plain}) {
      SendMessageA(control, EM_SETMODIFY, 1, 0);
      Select(control, 1, 2);
    }
    RunHostTimers();
    below.seen.clear();
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body));
    standin::PumpMessages(50);
    EXPECT_LE(Paints(), 1u);
    SendMessageA(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body));
    EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0,
              SendMessageA(plain, EM_GETMODIFY, 0, 0) != 0);
    EXPECT_EQ(SendMessageA(editor, EM_CANUNDO, 0, 0) != 0,
              SendMessageA(plain, EM_CANUNDO, 0, 0) != 0);
    EXPECT_EQ(Selection(editor), Selection(plain));
    EXPECT_EQ(ViewOf(editor).first, ViewOf(plain).first);
    std::wstring text = EditorCharacters(editor);
    ASSERT_EQ(text, EditorCharacters(plain));
    for (LONG at = 0; at <= static_cast<LONG>(text.size()); ++at)
      ASSERT_EQ(FontOf(editor, at, at + 1), FontOf(plain, at, at + 1)) << "at " << at;
    // The colours are those of a whole re-colouring.
    std::vector<LONG> colours = ParagraphColours(editor);
    PressWithControl(editor, VK_DOWN);
    EXPECT_EQ(colours, ParagraphColours(editor));
  }
  DestroyWindow(GetParent(plain));
}

// The colour of every character, the final paragraph mark included, as the
// Text Object Model reads them.
std::vector<long> CharacterColours(HWND editor) {
  const IID textDocumentId = {
      0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};
  IRichEditOle* ole = nullptr;
  SendMessageA(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  ITextDocument* document = nullptr;
  ole->QueryInterface(textDocumentId, reinterpret_cast<void**>(&document));
  ole->Release();
  std::vector<long> colours;
  long length = static_cast<long>(EditorCharacters(editor).size());
  for (long at = 0; at <= length; ++at) {
    ITextRange* range = nullptr;
    document->Range(at, at + 1, &range);
    ITextFont* font = nullptr;
    range->GetFont(&font);
    long colour = 0;
    font->GetForeColor(&colour);
    colours.push_back(colour);
    font->Release();
    range->Release();
  }
  document->Release();
  return colours;
}

// Paragraphs quoted and plain, Japanese and ASCII, some long enough to wrap.
std::string RandomReply(std::mt19937& random, int paragraphs) {
  static const char* const prefixes[] = {"", "", ">", "> ", ">>", "> > ", " > | ", "|", ">>>>"};
  static const char* const words[] = {"word", "引用", "ｶﾅ", "text", "\t", "返信です", ">", " "};
  std::string text;
  for (int p = 0; p < paragraphs; ++p) {
    text += prefixes[random() % 9];
    // Now and then a paragraph over a thousand characters long, which could
    // run on into the next one if it were not wrapped.
    int count = random() % 6 == 0 ? (random() % 5 == 0 ? 500 : 40) : static_cast<int>(random() % 6);
    for (int w = 0; w < count; ++w) text += words[random() % 8];
    text += "\r\n";
  }
  return text;
}

size_t FirstDifference(const std::vector<long>& one, const std::vector<long>& other) {
  size_t at = 0;
  while (at < one.size() && at < other.size() && one[at] == other[at]) ++at;
  return at;
}

// Empties the clipboard and puts each format's bytes on it.
void PutOnClipboard(std::initializer_list<std::pair<UINT, std::string>> formats) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (const auto& [format, bytes] : formats) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    SetClipboardData(format, memory);
  }
  CloseClipboard();
}

// A text's bytes with its ending zero, as the clipboard holds them.
std::string ClipboardBytes(std::string_view text) { return std::string(text) + '\0'; }
std::string ClipboardBytes(std::u16string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2) +
         std::string(2, '\0');
}

void SetCharacters(HWND editor, const std::wstring& text) {
  SETTEXTEX set = {ST_DEFAULT, 1200};
  SendMessageW(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set),
               reinterpret_cast<LPARAM>(text.c_str()));
}

TEST_F(SendWindowTest, EditsLeaveTheColoursOfAWholeRecolouring) {
  ClipboardHeld clipboard;
  std::mt19937 random(20261221);
  HWND plain = nullptr;
  for (int round = 0; round < 6; ++round) {
    standin::Config().sendEditorWidth = round % 2 ? 160 : 600;
    HWND editor = Open(RandomReply(random, 12 + round * 4));
    // Made once the control's library is loaded, which the first send
    // window does.
    if (!IsWindow(plain)) plain = PlainEditor(600);
    for (int edit = 0; edit < 10; ++edit) {
      LONG length = static_cast<LONG>(EditorCharacters(editor).size());
      LONG start = static_cast<LONG>(random() % (length + 1));
      LONG end = start + static_cast<LONG>(random() % (std::min<LONG>(length - start, 60) + 1));
      int kind = static_cast<int>(random() % 3);
      SCOPED_TRACE(testing::Message() << "round " << round << ", edit " << edit << ", kind " << kind
                                      << ", " << start << " to " << end);
      Select(editor, start, end);
      if (kind == 2) {
        // Pasted text that may end inside a paragraph, in any of the formats
        // a plain-text paste asks for: the same text and caret as a plain
        // control's paste.
        std::string pasted = RandomReply(random, 1 + random() % 3);
        if (random() % 2) pasted.resize(pasted.size() - 2);
        const WPARAM formats[] = {CF_TEXT, CF_UNICODETEXT, 0};
        WPARAM format = formats[random() % 3];
        SetCharacters(plain, EditorCharacters(editor));
        Select(plain, start, end);
        PutOnClipboard({{CF_TEXT, ClipboardBytes(pasted)}});
        SendMessageA(plain, EM_PASTESPECIAL, format, 0);
        SendMessageA(editor, EM_PASTESPECIAL, format, 0);
        ASSERT_EQ(EditorCharacters(editor), EditorCharacters(plain)) << "format " << format;
        ASSERT_EQ(Selection(editor), Selection(plain)) << "format " << format;
      } else {
        PressWithControl(editor, kind == 0 ? VK_RIGHT : VK_LEFT);
      }
      std::vector<long> colours = CharacterColours(editor);
      PressWithControl(editor, VK_DOWN);
      std::vector<long> whole = CharacterColours(editor);
      ASSERT_EQ(colours, whole) << "first difference at " << FirstDifference(colours, whole)
                                << ", text: " << EditorText(editor);
    }
    // The host setting the same text gives the same colours again.
    std::string text = EditorText(editor);
    std::vector<long> colours = CharacterColours(editor);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    std::vector<long> set = CharacterColours(editor);
    ASSERT_EQ(colours, set) << "round " << round << ", first difference at "
                            << FirstDifference(colours, set) << ", text: " << text;
    standin::CloseAllWindows();
  }
  DestroyWindow(GetParent(plain));
}

// A paste of plain text as a plain control's paste leaves the text, the
// caret, the view, the modified flag and one undo step, with the colours of
// a whole re-colouring; a paste of rich text stays the control's own.
TEST_F(SendWindowTest, PasteOfPlainTextIsAPlainControlsWithTheColoursOfAWholeRecolouring) {
  ClipboardHeld clipboard;
  std::string reply;
  for (int line = 0; line < 60; ++line)
    reply += (line % 5 < 2 ? "> quoted " : "plain ") + std::to_string(line) + "\r\n";
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rich {\\b bold}\\par > two}";
  struct Case {
    const char* body;
    std::u16string_view pasted;
    bool asBytes;  // on the clipboard as CF_TEXT, in code page 932
    bool withRtf;  // and as rich text too
    WPARAM format;
    LONG start, end;
  };
  const Case cases[] = {
      {"plain\r\n> quoted\r\n", u"> 日本語の引用\r\nｶﾀｶﾅ ﾊﾝｶｸ\r\n\tタブ\tの行\r\n", true, false,
       CF_TEXT, 0, 0},
      {"plain\r\n> quoted\r\n", u"①髙ⅰ € 한글 \U0001F600 \\par {brace} \\'82\r\n> x", false, false,
       CF_UNICODETEXT, 3, 9},
      // What the control makes of text in the OEM code page stays its own
      // (Wine's pastes nothing).
      {"plain\r\n", u"> oem", true, false, CF_OEMTEXT, 0, 0},
      {"plain\r\n> quoted\r\n", u"lone\nfeed\rreturn\r\r\ndouble\n\r\n\r", false, false, 0, 6, 6},
      // Marks put in after a paragraph's start change its level.
      {"> a\r\nplain\r\n", u">>", false, false, CF_UNICODETEXT, 1, 1},
      {"> a\r\nplain\r\n", u"x", false, false, CF_UNICODETEXT, 0, 1},
      // At the end, over everything, with the final paragraph mark.
      {"plain\r\n> no final break", u"\r\n>> end", false, false, CF_UNICODETEXT, 23, 23},
      {"plain\r\n> quoted\r\n", u"> all", false, false, CF_UNICODETEXT, 0, -1},
      {reply.c_str(), u"> into\r\nthe middle\r\n", true, false, CF_TEXT, 200, 260},
      // Text asked for where rich text is on the clipboard too.
      {"plain\r\n", u"> text", true, true, CF_TEXT, 0, 0},
      // The best the clipboard holds: rich text, pasted by the control.
      {"plain\r\n", u"> text", true, true, 0, 0, 0},
  };
  HWND editor = Open("");
  HWND plain = PlainEditor(600);
  RECT size = {};
  GetWindowRect(editor, &size);
  SetWindowPos(plain, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
               SWP_NOMOVE | SWP_NOZORDER);
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.body << ", format " << test.format << ", " << test.start
                                    << " to " << test.end);
    std::string bytes(test.pasted.size() * 3 + 1, '\0');
    bytes.resize(WideCharToMultiByte(932, 0, reinterpret_cast<const wchar_t*>(test.pasted.data()),
                                     static_cast<int>(test.pasted.size()), &bytes[0],
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    std::string text = test.asBytes ? ClipboardBytes(bytes) : ClipboardBytes(test.pasted);
    UINT textFormat = test.asBytes ? CF_TEXT : CF_UNICODETEXT;
    UINT rich = RegisterClipboardFormatA("Rich Text Format");
    // Twice: the second time for the undo step, after the first one's checks.
    for (int pass = 0; pass < 2; ++pass) {
      for (HWND control : {editor, plain}) {
        SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(test.body));
        SendMessageA(control, EM_EMPTYUNDOBUFFER, 0, 0);
        SendMessageA(control, EM_SETMODIFY, 0, 0);
        Select(control, test.start, test.end);
        POINT top = {};
        SendMessageA(control, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&top));
      }
      std::wstring before = EditorCharacters(editor);
      ASSERT_EQ(before, EditorCharacters(plain));
      if (test.withRtf)
        PutOnClipboard({{textFormat, text}, {rich, ClipboardBytes(rtf)}});
      else
        PutOnClipboard({{textFormat, text}});
      below.seen.clear();
      SendMessageA(editor, EM_PASTESPECIAL, test.format, 0);
      standin::PumpMessages(50);
      EXPECT_LE(Paints(), 1u);
      SendMessageA(plain, EM_PASTESPECIAL, test.format, 0);
      std::wstring pasted = EditorCharacters(editor);
      ASSERT_EQ(pasted, EditorCharacters(plain));
      if (pass == 1) {
        // One undo gives the text back as it was (the rich text that the
        // control pastes is re-coloured after, in steps of their own).
        if (test.withRtf && test.format == 0) continue;
        SendMessageA(editor, EM_UNDO, 0, 0);
        SendMessageA(plain, EM_UNDO, 0, 0);
        EXPECT_EQ(EditorCharacters(plain), before);
        EXPECT_EQ(EditorCharacters(editor), before);
        continue;
      }
      // Over a selection past the final paragraph mark Wine's control
      // leaves its caret past the end of the text.
      const DWORD end = static_cast<DWORD>(pasted.size());
      if (test.end < 0)
        EXPECT_EQ(Selection(editor), std::make_pair(end, end));
      else
        EXPECT_EQ(Selection(editor), Selection(plain));
      EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0,
                SendMessageA(plain, EM_GETMODIFY, 0, 0) != 0);
      EXPECT_EQ(ViewOf(editor).first, ViewOf(plain).first);
      EXPECT_EQ(ViewOf(editor).second.y, ViewOf(plain).second.y);
      for (LONG at = 0; at < static_cast<LONG>(pasted.size()); ++at)
        ASSERT_EQ(FontOf(editor, at, at + 1), FontOf(plain, at, at + 1)) << "at " << at;
      std::vector<long> colours = CharacterColours(editor);
      PressWithControl(editor, VK_DOWN);
      std::vector<long> whole = CharacterColours(editor);
      ASSERT_EQ(colours, whole) << "first difference at " << FirstDifference(colours, whole);
    }
  }
  // A read-only editor takes no paste.
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain\r\n"));
  SendMessageA(editor, EM_SETREADONLY, 1, 0);
  PutOnClipboard({{CF_UNICODETEXT, ClipboardBytes(u"> text")}});
  SendMessageA(editor, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
  EXPECT_EQ(EditorCharacters(editor), L"plain\r");
  DestroyWindow(GetParent(plain));
}

// The colour that a character typed at the very end of the text takes: the
// final paragraph mark's.
LONG ColourTypedAtTheEnd(HWND editor) {
  LONG length = static_cast<LONG>(EditorCharacters(editor).size());
  Select(editor, length, length);
  SendMessageA(editor, WM_CHAR, 'z', 1);
  LONG colour = ColourOf(editor, length, length + 1);
  Select(editor, length, length + 1);
  SendMessageA(editor, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
  return colour;
}

TEST_F(SendWindowTest, FinalParagraphMarkAndOtherFormatsAcrossARecolouring) {
  HWND editor = Open("plain\r\n> last\r\n");
  EXPECT_EQ(ColourTypedAtTheEnd(editor), LONG{kText}) << "the host's text";
  // Part of the first paragraph bold, the quoted one in another face: a
  // re-colouring changes nothing but the colours.
  Scramble(editor);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD;
  format.dwEffects = CFE_BOLD;
  Select(editor, 0, 3);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  format.dwMask = CFM_FACE;
  lstrcpynA(format.szFaceName, "Courier New", LF_FACESIZE);
  Select(editor, 6, 13);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  std::vector<std::string> fonts;
  for (LONG at = 0; at < 13; ++at) fonts.push_back(FontOf(editor, at, at + 1));
  ASSERT_NE(fonts[0], fonts[4]);
  ASSERT_NE(fonts[0], fonts[7]);
  PressWithControl(editor, VK_DOWN);
  EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kText, kLine1}));
  for (LONG at = 0; at < 13; ++at) EXPECT_EQ(FontOf(editor, at, at + 1), fonts[at]) << "at " << at;
  EXPECT_EQ(ColourTypedAtTheEnd(editor), LONG{kText}) << "a whole re-colouring";
  // The same after a quote-mark edit of the last paragraph alone.
  Scramble(editor);
  Select(editor, 8, 8);
  PressWithControl(editor, VK_RIGHT);
  EXPECT_EQ(ColourTypedAtTheEnd(editor), LONG{kText}) << "an edit of the last paragraph";
  EXPECT_EQ(FontOf(editor, 0, 1), fonts[0]);
  EXPECT_EQ(FontOf(editor, 4, 5), fonts[4]);
}

// A control that counts a change of format as a change of the text, as
// some versions do: the re-colouring runs through the selection there.
struct ModifiedByFormatting {
  WNDPROC control = nullptr;
} modifiedByFormatting;

LRESULT CALLBACK ModifiedByFormattingProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_GETOLEINTERFACE) return 0;
  LRESULT result = CallWindowProcA(modifiedByFormatting.control, editor, message, wParam, lParam);
  if (message == EM_SETCHARFORMAT && wParam == SCF_SELECTION)
    CallWindowProcA(modifiedByFormatting.control, editor, EM_SETMODIFY, 1, 0);
  return result;
}

TEST_F(SendWindowTest, ModifiedStateIsKeptByAControlThatSetsItOnFormatting) {
  standin::Config().sendEditorCreated = [](HWND editor) {
    modifiedByFormatting.control = reinterpret_cast<WNDPROC>(
        SetWindowLongA(editor, GWL_WNDPROC, reinterpret_cast<LONG>(ModifiedByFormattingProc)));
  };
  HWND editor = Open("a\r\n> b\r\nc\r\n");
  UINT command = standin::FindMenuCommand(send_, "引用文の色を付け直す");
  for (WPARAM modified : {0, 1}) {
    SCOPED_TRACE(modified);
    Scramble(editor);
    SendMessageA(editor, EM_SETMODIFY, modified, 0);
    PressWithControl(editor, VK_DOWN);
    EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0, modified != 0) << "Ctrl+Down";
    EXPECT_EQ(ParagraphColours(editor), (std::vector<LONG>{kText, kLine1, kText}));
    standin::ChooseMenuItem(send_, command);
    EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0, modified != 0) << "the menu item";
  }
}

// The edit and its colouring are held from painting together: the
// colouring's own hold nests inside the edit's, and the editor is painted
// once when the edit is done.
TEST_F(SendWindowTest, AQuoteMarkEditIsPaintedOnce) {
  HWND editor = Open("> a\r\nb\r\nc\r\n");
  for (WPARAM key : {VK_RIGHT, VK_LEFT}) {
    SCOPED_TRACE(key);
    Select(editor, 0, -1);
    standin::PumpMessages(50);
    below.seen.clear();
    PressWithControl(editor, key);
    standin::PumpMessages(50);
    EXPECT_EQ(Paints(), 1u);
  }
  EXPECT_EQ(EditorText(editor), "> a\rb\rc\r");
}

}  // namespace
