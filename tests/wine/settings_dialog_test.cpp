// The settings dialog through the real DLL in the stand-in host, with the
// dialog on the screen: its template, what it shows, and what the user's
// clicks and typing leave in Mailbox.ini, Account.ini, the owner's menu and
// the sorting of the next received mail.
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <array>
#include <set>
#include <utility>

#include "tests/wine_support/dialog_driver.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::DialogStep;
using wine_test::PluginTest;

// Dialog() finds the window by this text, so the helpers that take a control id depend on it too.
// TemplateReader turns the stored strings into code page 932, so the Japanese literals here
// compare equal only while they are compiled in that code page.
const char kCaption[] = "直通メールの宛先";
// The message boxes raised over the settings dialog carry this caption. The steps pass it to
// AnswerBox or FindDialog to tell a box from the dialog, whose caption differs.
const char kSavingCaption[] = "設定の保存";

// The control ids of the dialog template; they have to agree with the id column of kControls. The
// enum is unscoped so that an id passes as the plain int GetDlgItem takes, and so that ids can
// stand in a braced list in a loop.
enum : int {
  kToHoney = 1000,
  kToDarling = 1001,
  kHoneyName = 1002,
  kDarlingName = 1003,
  kHoneyAddress = 1004,
  kDarlingAddress = 1005,
  kLevel1 = 1010,
  kLevel2 = 1011,
  kLevel3 = 1012,
  kOver3 = 1013,
  kAnother = 1014,
  kHostList = 1021,
  kPluginList = 1022,
  kAdd = 1023,
  kDelete = 1024,
  kUp = 1025,
  kDown = 1026,
  kCopym = 1027,
  kUplow = 1028,
  kQuoteMarks = 1015,
};

// Looked up afresh at each call and not kept, because tests open the dialog repeatedly and also
// call this to learn whether it is still open: nullptr means closed. Control() then gets a null
// parent, GetDlgItem returns null, and a message sent there has no effect.
HWND Dialog() { return wine_test::FindDialog(kCaption); }
HWND Control(int id) { return GetDlgItem(Dialog(), id); }

// The user's actions.
void Click(int id) { SendMessageA(Control(id), BM_CLICK, 0, 0); }
// Replaces the whole text of a field: the selection from 0 to -1 covers all of it, and the
// replacement goes through the edit control as an undoable change. An empty text therefore clears
// the field, which the confirming test uses for the Darling's name.
void Type(int id, const std::string& text) {
  HWND edit = Control(id);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
// Moves the real input focus. Tests call this before the list buttons, because those buttons act
// on the list that had the focus last and not on the list that has selected rows.
void Focus(int id) { SetFocus(Control(id)); }
// Makes the selection exactly `rows`: a row in the set is selected, a row outside it is
// deselected, and an index past the end is ignored. The state mask holds LVIS_SELECTED alone, so
// the list's focus mark stays where it was.
void SelectRows(int id, const std::set<int>& rows) {
  HWND list = Control(id);
  int count = ListView_GetItemCount(list);
  for (int row = 0; row < count; ++row)
    ListView_SetItemState(list, row, rows.count(row) ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Reads at most 1023 bytes. The plug-in runs in the test's own process, which lets GetWindowTextA
// fetch the text of a control and not just a window's caption.
std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}
bool Checked(int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

using Cells = std::array<std::string, 4>;
// Reads a list as the control holds it, one Cells per row: header name, search text, folder name
// and the full path in the zero-width fourth column. An empty list gives an empty vector.
std::vector<Cells> Rows(int id) {
  HWND list = Control(id);
  std::vector<Cells> rows(ListView_GetItemCount(list));
  for (size_t row = 0; row < rows.size(); ++row)
    for (int cell = 0; cell < 4; ++cell) {
      char text[1024] = "";
      ListView_GetItemText(list, static_cast<int>(row), cell, text, sizeof text);
      rows[row][cell] = text;
    }
  return rows;
}
// The rows' header names, and those of the rows in a given state.
std::string Names(int id, UINT state = 0) {
  HWND list = Control(id);
  // The names are joined without a separator, so one-letter headers turn a whole order into one
  // short string: rows P, Q, A, C read "PQAC". With a state such as LVIS_SELECTED the rows that
  // lack it are left out.
  std::string names;
  std::vector<Cells> rows = Rows(id);
  for (size_t row = 0; row < rows.size(); ++row)
    if (state == 0 || (ListView_GetItemState(list, static_cast<int>(row), state) & state))
      names += rows[row][0];
  return names;
}

std::string Repeat(char byte, size_t count) { return std::string(count, byte); }

// The imports the host was asked for, to explain a mail sorted elsewhere.
std::string ImportsText() {
  // Each import adds " file -> folder;", so a failed expectation shows where the mail went. With
  // no import the result is the bare "imports:".
  std::string text = "imports:";
  for (const standin::HostCall& call : standin::CallsTo("APAImportFile"))
    text += " " + call.arguments.at(0) + " -> " + call.arguments.at(1) + ";";
  return text;
}

// The fixture for all tests of the dialog. A typical test writes the ini files, starts the
// plug-in, passes steps to RunSetup and then reads the files back. Tests that loop over cases call
// SetUp and TearDown themselves for each case.
class SettingsDialogTest : public PluginTest {
 protected:
  // Opens the dialog through APCSetup and runs the steps inside it; expects
  // the steps to close it.
  INT_PTR RunSetup(HWND owner, std::vector<DialogStep> steps) {
    // APCSetup returns once the dialog has closed, so whatever a test does to the dialog has to be
    // a step running inside that call. The result handed back is APCSetup's own, IDOK or IDCANCEL
    // in these tests; -1 equals neither, so a missing entry cannot pass for an answer.
    auto setup = STANDIN_PLUGIN_ENTRY(APCSetup);
    EXPECT_NE(setup, nullptr);
    if (!setup) return -1;
    // A click that opens another modal window, such as a message box or the colour chooser, does
    // not return until that window closes. The following step runs meanwhile and answers it, which
    // is why a refused OK takes two steps: one that clicks and one that answers.
    wine_test::ModalRun run = wine_test::RunModal([&] { return setup(owner); }, std::move(steps));
    EXPECT_TRUE(run.closedByScript) << "the dialog was left open";
    EXPECT_EQ(Dialog(), nullptr);
    return run.result;
  }
  // Account.ini holds two rule sections: [WEXORIM] is the plug-in's own list and [Distribute] the
  // host's. Tests write the file before the plug-in starts, so that start-up and the dialog read
  // the same rules.
  void WriteAccountIni(const std::string& text) { wine_test::WriteFileBytes(AccountIni(), text); }
  std::string AccountIniText() { return wine_test::ReadFileBytes(AccountIni()); }
  std::string MailboxIniText() { return wine_test::ReadFileBytes(MailboxIni()); }
  // The result of CreateDirectoryA is ignored, so an existing folder is no error. It makes one
  // level only; a missing parent folder would leave the new one missing as well.
  void MakeFolders(std::initializer_list<const char*> names) {
    for (const char* name : names) CreateDirectoryA(standin::FolderPath(name).c_str(), nullptr);
  }
  // Receives a mail with these header lines and expects it imported into
  // `folder` alone.
  void ExpectMailImportedOnlyInto(const std::string& headers, const std::string& folder) {
    // Earlier imports are dropped first, so that the count below covers this mail alone.
    standin::ClearCalls();
    std::string path = Root() + "\\received.txt";
    // `headers` has to end with its own line break; the one added here then forms the blank line
    // that ends the header part.
    wine_test::WriteFileBytes(path, headers + "\r\nhi\r\n");
    // 4 is the answer for a mail that was imported elsewhere with no copy kept. Elsewhere in these
    // tests the answer is 0, both when no rule fits and when copym keeps a copy, so this helper
    // suits tests that leave copym off.
    EXPECT_EQ(standin::ReceiveMail(path), 4) << ImportsText();
    std::vector<standin::HostCall> imports = standin::CallsTo("APAImportFile");
    ASSERT_EQ(imports.size(), 1u) << ImportsText();
    EXPECT_EQ(imports[0].arguments.at(1), folder);
  }
};

// ---- The template --------------------------------------------------------

struct ExpectedControl {
  // -1 marks the labels and group boxes, which share it and so cannot be found by id. The template
  // stores an id as one word, so -1 is compared as 0xFFFF.
  int id;
  const char* className;  // as the running control reports it
  WORD classOrdinal;      // 0: stored by name
  // The stored template is compared with these bits exactly; the running control must have them
  // but may have more.
  DWORD style;            // beyond WS_CHILD | WS_VISIBLE
  const char* text;
  short x, y, width, height;
};

// The rows stand in the order of the template, which is also the order in which the controls are
// created and in which Tab visits them. Both template tests walk this array beside the real thing,
// so a control moved in the template has to move here too. Positions and sizes are dialog units,
// not pixels.
const ExpectedControl kControls[] = {
    {1, "Button", 0x80, WS_TABSTOP | BS_DEFPUSHBUTTON, "OK", 37, 199, 34, 14},
    {2, "Button", 0x80, WS_TABSTOP, "ｷｬﾝｾﾙ", 77, 199, 33, 14},
    {1000, "Button", 0x80, BS_AUTORADIOBUTTON, "ハニーへ", 13, 18, 40, 12},
    {1001, "Button", 0x80, BS_AUTORADIOBUTTON, "ダーリンへ", 53, 17, 43, 12},
    {-1, "Button", 0x80, BS_GROUPBOX, "どっちに送る？", 7, 7, 92, 28},
    {1002, "Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 63, 39, 77, 14},
    {1003, "Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 63, 57, 77, 14},
    {1004, "Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 63, 75, 77, 14},
    {1005, "Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 63, 93, 77, 14},
    {-1, "Static", 0x82, WS_GROUP | SS_LEFT, "ハニーの名前", 7, 43, 43, 11},
    {-1, "Static", 0x82, WS_GROUP | SS_LEFT, "ダーリンの名前", 7, 61, 49, 11},
    {-1, "Static", 0x82, WS_GROUP | SS_LEFT, "ハニーのアドレス", 7, 78, 56, 11},
    {-1, "Static", 0x82, WS_GROUP | SS_LEFT, "ダーリンのアドレス", 7, 97, 55, 11},
    {1010, "Button", 0x80, WS_TABSTOP | BS_CENTER | BS_VCENTER, "１レベル", 29, 143, 29, 12},
    {1011, "Button", 0x80, WS_TABSTOP | BS_CENTER | BS_VCENTER, "２レベル", 61, 143, 29, 12},
    {1012, "Button", 0x80, WS_TABSTOP | BS_CENTER | BS_VCENTER, "３レベル", 93, 143, 29, 12},
    {1013, "Button", 0x80, WS_TABSTOP | BS_AUTOCHECKBOX, "４レベル以上は３レベル目と同じ色を使う",
     10, 160, 128, 12},
    {-1, "Static", 0x82, WS_GROUP | SS_LEFT, "追加の引用符", 12, 178, 44, 11},
    {1015, "Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 58, 175, 77, 14},
    {1022, "SysListView32", 0, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER, "List1", 146,
     39, 178, 66},
    {1021, "SysListView32", 0, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER, "List1", 146,
     119, 178, 69},
    {1023, "Button", 0x80, WS_TABSTOP, "↑追加", 158, 105, 26, 14},
    {1024, "Button", 0x80, WS_TABSTOP, "削除", 193, 105, 26, 14},
    {1025, "Button", 0x80, WS_TABSTOP, "上位へ", 230, 105, 26, 14},
    {1026, "Button", 0x80, WS_TABSTOP, "下位へ", 266, 105, 26, 14},
    {1029, "Button", 0x80, WS_TABSTOP, "試す…", 296, 105, 28, 14},
    {1027, "Button", 0x80, WS_TABSTOP | BS_AUTOCHECKBOX, "郵便受けにコピーを残す", 147, 23, 81, 9},
    {1028, "Button", 0x80, WS_TABSTOP | BS_AUTOCHECKBOX, "大文字小文字を区別する", 240, 23, 84, 9},
    {-1, "Button", 0x80, BS_GROUPBOX, "受信時振り分けの設定", 144, 7, 183, 187},
    {1014, "Button", 0x80, WS_TABSTOP | BS_AUTOCHECKBOX, "メールView画面を常に別ウィンドウで開く",
     7, 113, 132, 12},
    {-1, "Button", 0x80, BS_GROUPBOX, "引用文の色の変更", 7, 131, 134, 64},
};

// Reads the stored template: its words, and strings as code page 932 text.
struct TemplateReader {
  // The read position. Each reading method moves it past what it read, so the fields have to be
  // asked for in the order the template stores them; one skipped or extra read shifts everything
  // after it.
  const WORD* at;
  WORD Word() { return *at++; }
  // The low word is stored first: the words 0x0001, 0x5001 give 0x50010001. The two reads stand in
  // separate statements because their order matters and one expression would not fix it.
  DWORD Dword() {
    DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  // Reads a zero-ended UTF-16 string and steps over its end mark, so an empty string still takes
  // one word.
  std::string String() {
    const WCHAR* start = reinterpret_cast<const WCHAR*>(at);
    size_t length = 0;
    while (start[length]) ++length;
    at += length + 1;
    // The length passed excludes the end mark, so the conversion writes none. The zero-filled
    // buffer and the byte held back supply it. For an empty string the conversion fails on its
    // zero length and the buffer stays "".
    char text[1024] = "";
    WideCharToMultiByte(932, 0, start, static_cast<int>(length), text, sizeof text - 1, nullptr,
                        nullptr);
    return text;
  }
  // A class or text field: an ordinal after 0xFFFF, or a string.
  std::pair<WORD, std::string> OrdinalOrString() {
    // The word 0xFFFF announces an ordinal in the next word. Anything else is the start of a
    // string, including the single zero word of an absent menu or class, which therefore comes
    // back as {0, ""}.
    if (*at == 0xFFFF) {
      ++at;
      return {Word(), ""};
    }
    return {0, String()};
  }
  // A control's entry begins on a multiple of 4 bytes counted from the start of the template.
  // Reading goes by words, so the offset is even and at most one word has to be skipped: an offset
  // of 86 becomes 88, while 88 stays.
  void AlignToDword(const void* base) {
    auto offset = reinterpret_cast<const BYTE*>(at) - static_cast<const BYTE*>(base);
    if (offset % 4) ++at;
  }
};

// Reads the resource as bytes, without opening the dialog, so the plug-in is loaded but not
// started. This catches what a running dialog would not show, such as an extra style bit or
// another language.
TEST_F(SettingsDialogTest, TemplateIsStoredInJapaneseWithItsControlsInOrder) {
  LoadPlugin();
  HMODULE plugin = standin::PluginModule();
  HRSRC found = FindResourceExA(plugin, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(101),
                                MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  ASSERT_NE(found, nullptr);
  const void* base = LockResource(LoadResource(plugin, found));
  TemplateReader reader = {static_cast<const WORD*>(base)};
  // The fields follow the DLGTEMPLATE layout. DS_SETFONT is what makes a point size and a font
  // name follow the caption, the 9 and the face name read further down; without that bit the first
  // control would begin there.
  EXPECT_EQ(reader.Dword(),
            static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(reader.Dword(), 0u);  // extended style
  WORD controlCount = reader.Word();
  // An assertion that stops the test, because the loop below takes its number of turns from
  // kControls and would read past the last control if the template held fewer.
  ASSERT_EQ(controlCount, std::size(kControls));
  EXPECT_EQ(reader.Short(), 0);
  EXPECT_EQ(reader.Short(), 0);
  EXPECT_EQ(reader.Short(), 331);
  EXPECT_EQ(reader.Short(), 219);
  EXPECT_EQ(reader.OrdinalOrString(), std::make_pair(WORD{0}, std::string()));  // no menu
  EXPECT_EQ(reader.OrdinalOrString(), std::make_pair(WORD{0}, std::string()));  // no class
  EXPECT_EQ(reader.String(), kCaption);
  EXPECT_EQ(reader.Word(), 9);
  EXPECT_EQ(reader.String(), "ＭＳ Ｐゴシック");
  for (const ExpectedControl& control : kControls) {
    SCOPED_TRACE(control.text);
    // Each entry ends with strings of varying length, so the position has to be aligned again
    // before the next one, including the first after the font name.
    reader.AlignToDword(base);
    EXPECT_EQ(reader.Dword(), WS_CHILD | WS_VISIBLE | control.style);
    EXPECT_EQ(reader.Dword(), 0u);
    EXPECT_EQ(reader.Short(), control.x);
    EXPECT_EQ(reader.Short(), control.y);
    EXPECT_EQ(reader.Short(), control.width);
    EXPECT_EQ(reader.Short(), control.height);
    // The cast turns the -1 of the labels into 0xFFFF, the word the template holds.
    EXPECT_EQ(reader.Word(), static_cast<WORD>(control.id));
    auto [ordinal, className] = reader.OrdinalOrString();
    EXPECT_EQ(ordinal, control.classOrdinal);
    if (!control.classOrdinal) {
      EXPECT_STRCASEEQ(className.c_str(), control.className);  // class names are stored in capitals
    }
    EXPECT_EQ(reader.OrdinalOrString(), std::make_pair(WORD{0}, std::string(control.text)));
    // This has to be 0 for the loop to go on: creation data would follow the word, and the next
    // control would then be read from inside it.
    EXPECT_EQ(reader.Word(), 0);  // no creation data
  }
}

// Compares the live windows with kControls, child by child, and then walks the tab stops. The
// stops are gathered in a variable outside the step so that they can be compared after the dialog
// has closed.
TEST_F(SettingsDialogTest, OpenDialogHasTheControlsTextsAndTabOrderOfItsTemplate) {
  LoadAndStartPlugin();
  std::vector<int> tabOrder;
  RunSetup(nullptr, {[&] {
             HWND dialog = Dialog();
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(WindowText(dialog), kCaption);
             LOGFONTA font = {};
             GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)),
                        sizeof font, &font);
             EXPECT_STREQ(font.lfFaceName, "ＭＳ Ｐゴシック");
             // The dialog manager creates the controls in template order, and GW_CHILD followed by
             // GW_HWNDNEXT visits them in that order. Controls with the id -1 can be checked only
             // this way.
             HWND child = GetWindow(dialog, GW_CHILD);
             for (const ExpectedControl& control : kControls) {
               SCOPED_TRACE(control.text);
               ASSERT_NE(child, nullptr);
               // Both sides are cut to a word, since the id -1 may come back as 65535 or as -1.
               EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(child)), static_cast<WORD>(control.id));
               char className[64] = "";
               GetClassNameA(child, className, sizeof className);
               EXPECT_STRCASEEQ(className, control.className);
               // The fields show the settings by now.
               if (control.classOrdinal != 0x81) {
                 EXPECT_EQ(WindowText(child), control.text);
               }
               DWORD style = GetWindowLongA(child, GWL_STYLE);
               DWORD wanted = WS_CHILD | WS_VISIBLE | control.style;
               // Edit fields and list views draw a border asked for by
               // WS_BORDER as a sunken client edge.
               if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) style |= WS_BORDER;
               // Checks only that the wanted bits are there; a running control may set further
               // ones of its own.
               EXPECT_EQ(style & wanted, wanted);
               child = GetWindow(child, GW_HWNDNEXT);
             }
             // No child may be left over, or the dialog would hold a control that kControls does
             // not list.
             EXPECT_EQ(child, nullptr);
             HWND first = GetDlgItem(dialog, IDOK);
             HWND stop = first;
             // Starts at OK and follows Tab until it comes back there. The limit of 40 lies well
             // above the 22 stops expected and ends the walk if it never returns to OK.
             do {
               tabOrder.push_back(GetDlgCtrlID(stop));
               stop = GetNextDlgTabItem(dialog, stop, FALSE);
             } while (stop && stop != first && tabOrder.size() < 40);
             EXPECT_EQ(GetFocus(), first);  // the first tab stop has the focus
             Click(IDCANCEL);
           }});
  // A radio button takes the tab stop while it is checked: here "ハニーへ".
  EXPECT_EQ(tabOrder,
            (std::vector<int>{1,    2,    1000, 1002, 1003, 1004, 1005, 1010, 1011, 1012, 1013,
                              1015, 1022, 1021, 1023, 1024, 1025, 1026, 1029, 1027, 1028, 1014}));
}

// ---- Opening -------------------------------------------------------------

TEST_F(SettingsDialogTest, WithoutMailboxIniShowsTheDefaultsCentredOnTheOwner) {
  LoadAndStartPlugin();
  HWND owner = standin::CreateFolderWindow();
  // Filled inside the step, while the dialog exists, and compared after it has closed. The owner's
  // rectangle can be taken beforehand, as the owner is not moved.
  RECT ownerBox, box = {};
  GetWindowRect(owner, &ownerBox);
  std::vector<std::pair<std::string, int>> columns;
  INT_PTR result = RunSetup(
      owner, {[&] {
        EXPECT_TRUE(IsWindowVisible(Dialog()));
        GetWindowRect(Dialog(), &box);
        EXPECT_TRUE(Checked(kToHoney));
        EXPECT_FALSE(Checked(kToDarling));
        EXPECT_TRUE(Checked(kOver3));
        EXPECT_FALSE(Checked(kCopym));
        EXPECT_FALSE(Checked(kUplow));
        EXPECT_FALSE(Checked(kAnother));
        EXPECT_EQ(WindowText(Control(kHoneyName)), "Your Honey");
        EXPECT_EQ(WindowText(Control(kDarlingName)), "Your Darling");
        EXPECT_EQ(WindowText(Control(kHoneyAddress)), "honey@example.com");
        EXPECT_EQ(WindowText(Control(kDarlingAddress)), "darling@example.com");
        EXPECT_TRUE(Rows(kPluginList).empty());
        EXPECT_TRUE(Rows(kHostList).empty());
        for (int list : {kHostList, kPluginList}) {
          EXPECT_TRUE(ListView_GetExtendedListViewStyle(Control(list)) & LVS_EX_FULLROWSELECT)
              << list;
          // Asks for one column more than the four expected. A fifth column would be recorded and
          // fail the comparison, while a list with fewer ends the loop early and fails it too.
          for (int c = 0; c < 5; ++c) {
            char heading[64] = "";
            LVCOLUMNA column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = heading;
            column.cchTextMax = sizeof heading;
            if (!SendMessageA(Control(list), LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column)))
              break;
            columns.push_back({heading, column.cx});
          }
        }
        // Posted and not sent: Esc is turned into Cancel by the dialog's message loop, and a sent
        // message would go straight to the edit field without passing through it.
        PostMessageA(Control(kHoneyName), WM_KEYDOWN, VK_ESCAPE, 1);  // Esc cancels
      }});
  EXPECT_EQ(result, IDCANCEL);
  // Opening and cancelling must leave no trace, so the defaults shown are not written to a new
  // file.
  EXPECT_FALSE(wine_test::FileExists(MailboxIni()));
  EXPECT_FALSE(wine_test::FileExists(AccountIni()));
  // The fourth column has the width 0: it keeps the folder's full path with the row, out of the
  // user's sight, while the third shows the folder's name.
  const std::vector<std::pair<std::string, int>> oneList = {
      {"対象ヘッダ", 70}, {"検索文字列", 125}, {"移動先フォルダ", 95}, {"フルパス", 0}};
  std::vector<std::pair<std::string, int>> both = oneList;
  both.insert(both.end(), oneList.begin(), oneList.end());
  EXPECT_EQ(columns, both);
  // The left edge on a multiple of 8 within 4 pixels of centred; the top centred.
  int width = box.right - box.left, height = box.bottom - box.top;
  // The plain centre before rounding. With an owner at 100 that is 600 wide and a dialog 500 wide
  // this gives 100 + 50 = 150; then 152 passes, being a multiple of 8 and 2 away, and 144 fails,
  // being 6 away.
  int centredLeft = ownerBox.left + (ownerBox.right - ownerBox.left - width) / 2;
  EXPECT_EQ(box.left % 8, 0) << box.left;
  EXPECT_LE(std::abs(box.left - centredLeft), 4) << centredLeft;
  EXPECT_EQ(box.top, ownerBox.top + (ownerBox.bottom - ownerBox.top - height) / 2);
}

// Each stored choice is the opposite of its default, so a control that ignored the file would
// show. The name of 300 bytes tells a fresh read of the file from a reuse of the text kept since
// start-up.
TEST_F(SettingsDialogTest, FieldsShowTheStoredTextsWholeAndTheStoredChoices) {
  std::string longName = Repeat('n', 300);
  const std::string stored =
      "[WEXORIM]\r\nIsQelvo=0\r\nover3=0\r\ncopym=1\r\nuplow=1\r\n"
      "another=1\r\nHname=" +
      longName +
      "\r\nDname=太郎\r\n"
      "Haddr=h@example.net\r\nDaddr=d@example.net\r\n";
  wine_test::WriteFileBytes(MailboxIni(), stored);
  LoadAndStartPlugin();
  EXPECT_EQ(RunSetup(nullptr, {[&] {
                       EXPECT_FALSE(Checked(kToHoney));
                       EXPECT_TRUE(Checked(kToDarling));
                       EXPECT_FALSE(Checked(kOver3));
                       EXPECT_TRUE(Checked(kCopym));
                       EXPECT_TRUE(Checked(kUplow));
                       EXPECT_TRUE(Checked(kAnother));
                       EXPECT_EQ(WindowText(Control(kHoneyName)),
                                 longName);  // start-up kept only 255 bytes of it
                       EXPECT_EQ(WindowText(Control(kDarlingName)), "太郎");
                       EXPECT_EQ(WindowText(Control(kHoneyAddress)), "h@example.net");
                       EXPECT_EQ(WindowText(Control(kDarlingAddress)), "d@example.net");
                       SendMessageA(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box cancels
                     }}),
            IDCANCEL);
  // Cancelling leaves the file byte for byte as it was, including the order of its keys and the
  // missing qmarks.
  EXPECT_EQ(MailboxIniText(), stored);
}

// ---- Confirming ------------------------------------------------------------

TEST_F(SettingsDialogTest, ConfirmWritesWhatTheUserDidAndTheNextMailIsSortedByIt) {
  // Follows one confirmed edit through everything it reaches: both files, the owner's menu, the
  // partner mail command and the sorting of the next mails. "older" and "friends" exist so that a
  // mail sorted by an old order would land somewhere visible.
  MakeFolders({"friends", "old", "older", "box3"});
  WriteAccountIni(
      "[WEXORIM]\r\nRuleNumber=2\r\nRule1=To: old: old\r\nRule2=Cc: older: older\r\n"
      "[Distribute]\r\nRule1=From: alice@example.org: friends\r\nRule2=Subject: ^[list]: lists\\ml\r\n"
      "Rule3=X-ML:: Name: ^$: box3\r\n");
  LoadAndStartPlugin();
  HWND owner = standin::CreateFolderWindow();
  // The command id is kept because confirming is expected to change the caption alone. Afterwards
  // the item is looked up by the new caption and has to give this same id.
  UINT partnerItem = standin::FindMenuCommand(owner, "ハニー(&O)");
  ASSERT_NE(partnerItem, 0u);
  standin::ClearCalls();
  INT_PTR result = RunSetup(owner, {
                                       [] {
                                         Click(kToDarling);
                                         // These clicks toggle, so the outcome depends on the
                                         // defaults: over3 starts checked and is written as 0,
                                         // while copym, uplow and another start clear and are
                                         // written as 1.
                                         Click(kOver3);
                                         Click(kCopym);
                                         Click(kUplow);
                                         Click(kAnother);
                                         Type(kHoneyName, "花子");
                                         Type(kHoneyAddress, "hanako@example.jp");
                                         Type(kDarlingName, "");
                                         Type(kDarlingAddress, "taro@example.jp");
                                       },
                                       [] {
                                         Focus(kHostList);
                                         // Rows 0 and 2 of the host's list are From and X-ML:
                                         // Name. They are appended in that order after the
                                         // plug-in's own To and Cc, and the unselected Subject row
                                         // is left behind.
                                         SelectRows(kHostList, {0, 2});
                                         Click(kAdd);
                                         EXPECT_EQ(Names(kPluginList), "ToCcFromX-ML: Name");
                                         Focus(kPluginList);
                                         SelectRows(kPluginList, {0});
                                         Click(kDelete);
                                         // Counted after the deletion: the rows are now Cc, From,
                                         // X-ML: Name, so index 2 is X-ML: Name, and one step up
                                         // puts it before From.
                                         SelectRows(kPluginList, {2});
                                         Click(kUp);
                                         EXPECT_EQ(Names(kPluginList), "CcX-ML: NameFrom");
                                       },
                                       [] { Click(IDOK); },
                                   });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(
      MailboxIniText(),
      "[WEXORIM]\r\nIsQelvo=0\r\nover3=0\r\ncopym=1\r\nuplow=1\r\nanother=1\r\n"
      "Hname=花子\r\nHaddr=hanako@example.jp\r\nDname=\r\nDaddr=taro@example.jp\r\nqmarks=\r\n");
  // Only [WEXORIM] is rewritten. The host's section stays as it was, since adding copies its rules
  // and takes none away.
  EXPECT_EQ(
      AccountIniText(),
      "[WEXORIM]\r\nRuleNumber=3\r\nRule1=Cc: older: older\r\nRule2=X-ML:: Name: ^$: box3\r\n"
      "Rule3=From: alice@example.org: friends\r\n"
      "[Distribute]\r\nRule1=From: alice@example.org: friends\r\nRule2=Subject: ^[list]: lists\\ml\r\n"
      "Rule3=X-ML:: Name: ^$: box3\r\n");
  // The account is the owner's.
  for (const standin::HostCall& call : standin::CallsTo("APAGetAccount"))
    EXPECT_EQ(call.arguments.at(0), std::to_string(reinterpret_cast<unsigned long>(owner)));
  EXPECT_EQ(standin::FindMenuCommand(owner, "ダーリン(&D)"), partnerItem);
  EXPECT_EQ(standin::FindMenuCommand(owner, "ハニー(&O)"), 0u);
  // The Darling's name was emptied: the command writes to the bare address.
  standin::ClearCalls();
  // With a name stored, the same command writes to "address (name)", as the test of unreadable
  // files shows. The empty name has to drop the brackets as well.
  standin::ChooseMenuItem(owner, partnerItem);
  std::vector<standin::HostCall> mailTo = standin::CallsTo("APAFolderMailTo");
  ASSERT_EQ(mailTo.size(), 1u);
  EXPECT_EQ(mailTo[0].arguments.at(1), "taro@example.jp");
  // The rules just saved, in their new order: "To: old" is gone, "X-ML:
  // Name" comes before "From: alice"; copym now keeps a copy.
  standin::ClearCalls();
  // The deleted rule "To: old: old" would have taken this mail. None of the remaining rules fits
  // it, so nothing is imported and it stays where it was received.
  std::string toOld = standin::AddMail("trash", "o.txt", "To: old@example.org\r\n\r\nhi\r\n");
  EXPECT_EQ(standin::ReceiveMail(toOld), 0);
  EXPECT_TRUE(standin::FilesIn("old").empty()) << ImportsText();
  // Two rules fit this mail, Rule2 on X-ML and Rule3 on From. The first that fits takes it, so it
  // lands in box3 and friends stays empty; with the order from before the move it would be the
  // other way round.
  std::string fromAlice =
      standin::AddMail("trash", "a.txt", "From: alice@example.org\r\nX-ML: Name x\r\n\r\nhi\r\n");
  EXPECT_EQ(standin::ReceiveMail(fromAlice), 0);
  EXPECT_EQ(standin::FilesIn("box3").size(), 1u) << ImportsText();
  EXPECT_TRUE(standin::FilesIn("friends").empty());
  // Both mails count here: the first because no rule fitted it, the second because copym leaves a
  // copy beside the import.
  EXPECT_EQ(standin::FilesIn("inbox").size(), 2u);
}

TEST_F(SettingsDialogTest, PartnerIsWrittenAndTheItemReCaptionedOnlyWhenTheChoiceDiffers) {
  struct Case {
    const char* stored;  // "IsQelvo" as the file holds it
    // "5" also shows Honey as chosen, yet it differs from the 1 that Honey is written as.
    // Confirming therefore stores "1" and gives the item its proper caption, replacing the mark.
    const char* after;
    bool recaptioned;
  };
  // "01" reads as Honey like "1"; kept as "01" it shows that the key was not written.
  for (Case c : {Case{"01", "01", false}, Case{"5", "1", true}}) {
    SCOPED_TRACE(c.stored);
    // Each case needs its own files and a freshly started plug-in, so the fixture is set up and
    // torn down by hand. The framework has already called SetUp before the body, so in the first
    // turn it runs twice in a row; a change to it has to allow that.
    SetUp();
    wine_test::WriteFileBytes(MailboxIni(),
                              std::string("[WEXORIM]\r\nIsQelvo=") + c.stored + "\r\n");
    LoadAndStartPlugin();
    HWND owner = standin::CreateFolderWindow();
    UINT partnerItem = standin::FindMenuCommand(owner, "ハニー(&O)");
    ASSERT_NE(partnerItem, 0u);
    // A mark on the item shows whether the dialog touched it.
    ModifyMenuA(GetMenu(owner), partnerItem, MF_BYCOMMAND | MF_STRING, partnerItem, "mark");
    RunSetup(owner, {[] {
               EXPECT_TRUE(Checked(kToHoney));
               // The Enter key confirms, as the OK button does.
               PostMessageA(Control(kHoneyName), WM_KEYDOWN, VK_RETURN, 1);
             }});
    // The choices the file lacked are written with their defaults, and IsQelvo keeps its place at
    // the top because its line was already there.
    EXPECT_EQ(MailboxIniText(),
              std::string("[WEXORIM]\r\nIsQelvo=") + c.after +
                  "\r\nover3=1\r\ncopym=0\r\nuplow=0\r\nanother=0\r\n"
                  "Hname=Your Honey\r\nHaddr=honey@example.com\r\n"
                  "Dname=Your Darling\r\nDaddr=darling@example.com\r\nqmarks=\r\n");
    // Confirming creates Account.ini even with no rules: the count 0 is written and no rule key.
    EXPECT_EQ(AccountIniText(), "[WEXORIM]\r\nRuleNumber=0\r\n");
    EXPECT_EQ(standin::FindMenuCommand(owner, c.recaptioned ? "ハニー(&O)" : "mark"), partnerItem);
    TearDown();
  }
  // The last turn tore the fixture down, and the framework will call TearDown once more after the
  // body. Setting it up again gives that call something to tear down.
  SetUp();
}

// ---- Quote marks -------------------------------------------------------------

// The colour of a send window's first paragraph: a sign of the marks in force.
COLORREF FirstParagraphColour(const std::string& body) {
  HWND editor = standin::SendEditor(standin::CreateSendWindow("someone@example.com", body));
  // The window is coloured by timers, not while it is created. Reading before they have run would
  // give the colour of uncoloured text; the wait gives up after 5 seconds.
  standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000);
  // One selected character is enough, as it lies in the first paragraph; a wider selection could
  // take in text of another colour.
  SendMessageA(editor, EM_SETSEL, 0, 1);
  CHARFORMATA format = {};
  // EM_GETCHARFORMAT tells the version of the structure by this size, so it has to be set before
  // the message is sent.
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format.crTextColor;
}

TEST_F(SettingsDialogTest, QuoteMarksAreShownAsInForceRefusedWhenNoMarksAndWrittenAtOk) {
  // A blank, a control character and a half-width katakana are no marks.
  const std::string stored = "[WEXORIM]\r\nqmarks=＞ \x01ｱ:\r\n";
  wine_test::WriteFileBytes(MailboxIni(), stored);
  LoadAndStartPlugin();
  // 12615680 is 0xC08000, that is RGB(0, 128, 192), since a COLORREF keeps red in its lowest byte.
  // Text that is not taken as a quote gives 0.
  EXPECT_EQ(FirstParagraphColour("＞ a\r\n"), static_cast<COLORREF>(12615680));
  standin::CloseAllWindows();
  // In turn: a blank between marks, a full-width blank, a letter with a control character, a
  // half-width katakana, and nine marks where eight are the most.
  const char* const refused[] = {"＞ |", "＞　|", "a\x01", "ｱ", "＞＞＞＞＞＞＞＞＞"};
  std::vector<std::string> boxTexts;
  // The stored value is shown as it is in force: of its five characters only the first and the
  // last are marks, so the field reads "＞:".
  std::vector<DialogStep> steps = {[] { EXPECT_EQ(WindowText(Control(kQuoteMarks)), "＞:"); }};
  for (const char* marks : refused) {
    // `marks` is captured by value because the loop variable is gone by the time the steps run.
    // The other steps capture by reference, which is sound for `boxTexts` and `stored`: they live
    // until the test ends.
    steps.push_back([marks] {
      Type(kQuoteMarks, marks);
      Click(IDOK);
    });
    steps.push_back([&] { boxTexts.push_back(wine_test::AnswerBox(kSavingCaption, IDOK)); });
    // A refusal has to leave the dialog open, put the focus in the field to be corrected, and
    // write nothing at all, not even the settings that were in order.
    steps.push_back([&] {
      EXPECT_NE(Dialog(), nullptr);
      EXPECT_EQ(GetFocus(), Control(kQuoteMarks));
      EXPECT_EQ(MailboxIniText(), stored);
    });
  }
  // Eight marks, beginning and ending with the same quote.
  steps.push_back([] {
    Type(kQuoteMarks, "'》｜#}:;'");
    Click(IDOK);
  });
  EXPECT_EQ(RunSetup(nullptr, steps), IDOK);
  ASSERT_EQ(boxTexts.size(), std::size(refused));
  for (const std::string& text : boxTexts)
    EXPECT_EQ(text,
              "追加の引用符には、空白・制御文字・半角カナを含めずに、"
              "半角の記号か全角の文字を8文字まで入力してください。");
  // Reading a profile value strips one pair of surrounding quotes. These marks begin and end with
  // a single quote, so without the outer double quotes the read would lose the first and last
  // mark.
  EXPECT_NE(MailboxIniText().find("\r\nqmarks=\"'》｜#}:;'\"\r\n"), std::string::npos)
      << MailboxIniText();
  // In force at once, and read back the same at the next start-up.
  EXPECT_EQ(FirstParagraphColour("》 a\r\n"), static_cast<COLORREF>(12615680));
  // The former mark is no longer one, which shows that the new set replaced the old and was not
  // added to it.
  EXPECT_EQ(FirstParagraphColour("＞ a\r\n"), 0u);
  standin::CloseAllWindows();
  // The plug-in is unloaded so that the marks can come only from the file at the next start, not
  // from memory.
  standin::UnloadPlugin();
  LoadAndStartPlugin();
  EXPECT_EQ(FirstParagraphColour("'x\r\n"), static_cast<COLORREF>(12615680));
  EXPECT_EQ(RunSetup(nullptr, {[] {
                       EXPECT_EQ(WindowText(Control(kQuoteMarks)), "'》｜#}:;'");
                       Click(IDCANCEL);
                     }}),
            IDCANCEL);
}

// ---- Colours ---------------------------------------------------------------

// The colour chooser's red, green and blue fields.
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708;

// A colour is stored when the chooser is confirmed, apart from the settings dialog's own OK. The
// test reads the file after a pick, after a cancelled pick and after the dialog is cancelled, and
// expects the same single key each time.
TEST_F(SettingsDialogTest, PickedColourIsWrittenAtOnceAndStaysAfterCancel) {
  LoadAndStartPlugin();
  std::string shownAtStart, afterPick, afterCancelledPick;
  RunSetup(nullptr, {
                        [] { Click(kLevel2); },  // returns when the chooser has closed
                        [&] {
                          // The chooser is found through its owner, the settings dialog, so its
                          // own caption does not matter here.
                          HWND chooser = wine_test::FindOwnedDialog(Dialog());
                          ASSERT_NE(chooser, nullptr);
                          shownAtStart = WindowText(GetDlgItem(chooser, kChooserRed)) + "," +
                                         WindowText(GetDlgItem(chooser, kChooserGreen)) + "," +
                                         WindowText(GetDlgItem(chooser, kChooserBlue));
                          SetDlgItemTextA(chooser, kChooserRed, "10");
                          SetDlgItemTextA(chooser, kChooserGreen, "20");
                          SetDlgItemTextA(chooser, kChooserBlue, "30");
                          SendMessageA(chooser, WM_COMMAND, IDOK, 0);
                        },
                        [&] {
                          afterPick = MailboxIniText();
                          Click(kLevel1);
                        },
                        [&] {
                          HWND chooser = wine_test::FindOwnedDialog(Dialog());
                          ASSERT_NE(chooser, nullptr);
                          SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
                        },
                        [&] {
                          afterCancelledPick = MailboxIniText();
                          Click(IDCANCEL);
                        },
                    });
  EXPECT_EQ(shownAtStart, "0,128,0");  // the chooser starts from the current level-2 colour
  // The number is 30 * 65536 + 20 * 256 + 10 = 1971210, blue in the highest of the three bytes.
  // Only the key of the picked level is written, under a section the file did not have before.
  const std::string picked = "[WEXORIM]\r\nline2=1971210\r\n";  // RGB(10, 20, 30)
  EXPECT_EQ(afterPick, picked);
  EXPECT_EQ(afterCancelledPick, picked);
  EXPECT_EQ(MailboxIniText(), picked);
  EXPECT_EQ(wine_test::FindDialog("色の選択ダイアログボックス"), nullptr);
}

// ---- The rule lists ----------------------------------------------------------

TEST_F(SettingsDialogTest, ListsFillFromTheirSectionsUpToTheirEnds) {
  struct Case {
    const char* accountIni;
    const char* pluginRows;
    const char* hostRows;
  };
  // In the first case the count is 3 but Rule3 is missing, so the list ends at B and Rule4 is not
  // reached. A count of 0 or none gives no rows, and a value beginning with NULL ends the list
  // before its row. The host's list ignores RuleNumber=2 and shows seven rows, stopping at the
  // missing Rule8. In the last case Rule04 does not count as Rule4.
  const Case cases[] = {
      {"[WEXORIM]\r\nRuleNumber=3\r\nRule1=A: a: x\r\nRule2=B: b: x\r\nRule4=D: d: x\r\n", "AB",
       ""},
      {"[WEXORIM]\r\nRuleNumber=0\r\nRule1=A: a: x\r\n", "", ""},
      {"[WEXORIM]\r\nRule1=A: a: x\r\n", "", ""},
      {"[WEXORIM]\r\nRuleNumber=3\r\nRule1=A: a: x\r\nRule2=NULLB: b: x\r\nRule3=C: c: x\r\n", "A",
       ""},
      // No count in the host's section: it ends at the first missing key.
      {"[Distribute]\r\nRuleNumber=2\r\nRule1=1: a: x\r\nRule2=2: a: x\r\nRule3=3: a: x\r\n"
       "Rule4=4: a: x\r\nRule5=5: a: x\r\nRule6=6: a: x\r\nRule7=7: a: x\r\nRule9=9: a: x\r\n",
       "", "1234567"},
      {"[Distribute]\r\nRule1=1: a: x\r\nRule2=NULL\r\nRule3=3: a: x\r\n", "", "1"},
      // As each key alone reads: names in any case, the first of a key, quotes off.
      {"[WEXORIM]\r\nRuleNumber=4\r\nrule2=\"B: b: x\"\r\nRule1 = A: a: x\r\nRule1=Z: z: x\r\n"
       "RULE3='C: c: x'\r\nRule04=D: d: x\r\n",
       "ABC", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountIni);
    SetUp();
    WriteAccountIni(c.accountIni);
    LoadAndStartPlugin();
    RunSetup(nullptr, {[&] {
               EXPECT_EQ(Names(kPluginList), c.pluginRows);
               EXPECT_EQ(Names(kHostList), c.hostRows);
               Click(IDCANCEL);
             }});
    TearDown();
  }
  SetUp();
}

TEST_F(SettingsDialogTest, CellsShowTheRuleAsStoredAndTheFolderByItsName) {
  // Longer than the 255 bytes a copied cell can carry, so that the row read from the file and the
  // row made by the add button can be told apart.
  const std::string longSearch = Repeat('s', 300);
  WriteAccountIni(
      "[WEXORIM]\r\nRuleNumber=1\r\nRule1=Subject: ^[list]$: lists\\ml\r\n"
      "[Distribute]\r\nRule1=X-ML:: Name: a::b: C:\\box: 3\r\nRule2=H: " +
      longSearch + ": f\r\n");
  LoadAndStartPlugin();
  RunSetup(nullptr, {[&] {
             // The folder column shows the last part of the path, "ml", and the hidden column the
             // path as stored.
             EXPECT_EQ(Rows(kPluginList),
                       (std::vector<Cells>{{"Subject", "^[list]$", "ml", "lists\\ml"}}));
             // In the stored text ": " separates the fields and "::" stands for a colon inside
             // one, so "a::b" shows as "a:b". After the second separator the rest is the folder,
             // which is why the ": " in "C:\box: 3" does not split it.
             EXPECT_EQ(Rows(kHostList),
                       (std::vector<Cells>{{"X-ML: Name", "a:b", "box: 3", "C:\\box: 3"},
                                           {"H", longSearch, "f", "f"}}));
             // A copied cell passes through 255 bytes.
             Focus(kHostList);
             SelectRows(kHostList, {1});
             Click(kAdd);
             EXPECT_EQ(Rows(kPluginList).at(1), (Cells{"H", longSearch.substr(0, 255), "f", "f"}));
             Click(IDCANCEL);
           }});
  std::vector<standin::HostCall> names = standin::CallsTo("APAGetFolderName");
  // One question per row read from the files, the plug-in's list first and the host's after it.
  // The row copied in the step asks for no name, as it takes the cells it already has.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].arguments.at(0), "lists\\ml");
  EXPECT_EQ(names[1].arguments.at(0), "C:\\box: 3");
  EXPECT_EQ(names[2].arguments.at(0), "f");
}

// A stored value that does not split into the three fields is no rule for
// the filter. The dialog lists it whole, marked in the folder column, and
// writes it back as it was: joined from fields it would become a rule with
// an empty folder that takes every mail with that header.
const char kNoRuleMark[] = "（無効）";

TEST_F(SettingsDialogTest, ValueThatIsNoRuleIsListedAndWrittenBackAsStored) {
  MakeFolders({"first", "third"});
  // Three ways to be no rule: no separator at all, one separator where two are needed, and an
  // empty value. The empty Rule4 is still a key that exists, so the list goes on to Rule5.
  const std::string original =
      "[WEXORIM]\r\nRuleNumber=5\r\nRule1=From: alice: first\r\nRule2=Subject\r\n"
      "Rule3=Subject: hello\r\nRule4=\r\nRule5=Subject: hello: third\r\n";
  WriteAccountIni(original);
  LoadAndStartPlugin();
  HWND owner = standin::CreateFolderWindow();
  INT_PTR result = RunSetup(
      owner, {[] {
        EXPECT_EQ(Rows(kPluginList), (std::vector<Cells>{{"From", "alice", "first", "first"},
                                                         {"Subject", "", kNoRuleMark, ""},
                                                         {"Subject: hello", "", kNoRuleMark, ""},
                                                         {"", "", kNoRuleMark, ""},
                                                         {"Subject", "hello", "third", "third"}}));
        Click(IDOK);
      }});
  EXPECT_EQ(result, IDOK);
  // Confirming rewrites the section, and the result has to equal the original, which it can only
  // if the three values come back unjoined.
  EXPECT_EQ(AccountIniText(), original);
  // The rules reloaded at confirming skip the three values.
  ExpectMailImportedOnlyInto("Subject: hello\r\n", "third");
}

TEST_F(SettingsDialogTest, HostValueThatIsNoRuleIsCopiedAndMovedAsStored) {
  MakeFolders({"first", "third"});
  // Kept apart from the plug-in's section so that the expected text can end with the same string,
  // which shows the host's section untouched.
  const std::string hostRules = "[Distribute]\r\nRule1=X-Note\r\nRule2=Subject: hello: third\r\n";
  WriteAccountIni("[WEXORIM]\r\nRuleNumber=1\r\nRule1=To: bob: first\r\n" + hostRules);
  LoadAndStartPlugin();
  HWND owner = standin::CreateFolderWindow();
  INT_PTR result = RunSetup(
      owner, {[] {
        EXPECT_EQ(Rows(kHostList).at(0), (Cells{"X-Note", "", kNoRuleMark, ""}));
        Focus(kHostList);
        SelectRows(kHostList, {0, 1});
        Click(kAdd);
        Focus(kPluginList);
        // After the add the rows are To, X-Note, Subject. Moving row 1 up makes X-Note the first,
        // so the stored value has to travel with its row through both the copy and the move.
        SelectRows(kPluginList, {1});
        Click(kUp);
        EXPECT_EQ(Rows(kPluginList), (std::vector<Cells>{{"X-Note", "", kNoRuleMark, ""},
                                                         {"To", "bob", "first", "first"},
                                                         {"Subject", "hello", "third", "third"}}));
        Click(IDOK);
      }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(AccountIniText(),
            "[WEXORIM]\r\nRuleNumber=3\r\nRule1=X-Note\r\nRule2=To: bob: first\r\n"
            "Rule3=Subject: hello: third\r\n" +
                hostRules);
  // The mail carries an X-Note header, which the value "X-Note" must not catch although it stands
  // first; the mail goes by its subject.
  ExpectMailImportedOnlyInto("X-Note: x\r\nSubject: hello\r\n", "third");
}

TEST_F(SettingsDialogTest, ButtonsActOnTheListThatHadTheFocusLast) {
  WriteAccountIni(
      "[WEXORIM]\r\nRuleNumber=2\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\n"
      "[Distribute]\r\nRule1=A: a: a\r\nRule2=B: b: b\r\nRule3=C: c: c\r\n");
  LoadAndStartPlugin();
  RunSetup(nullptr, {
                        [] {
                          // Nothing was focused yet: no button does anything.
                          SelectRows(kHostList, {0});
                          SelectRows(kPluginList, {0, 1});
                          for (int button : {kAdd, kDelete, kUp, kDown}) Click(button);
                          EXPECT_EQ(Names(kPluginList), "PQ");
                          EXPECT_EQ(Names(kHostList), "ABC");
                        },
                        [] {
                          Focus(kHostList);
                          SelectRows(kHostList, {0, 2});
                          Click(kAdd);
                          // A click gives the focus to the button, so the list getting it back is
                          // the dialog's doing. It lets the next click act on the same list
                          // without another Focus().
                          EXPECT_EQ(GetFocus(), Control(kHostList));
                          // The second click copies the same two rows again: the selection
                          // outlives the first add, and duplicates are accepted, so "PQAC" becomes
                          // "PQACAC".
                          Click(kAdd);
                          EXPECT_EQ(Names(kPluginList), "PQACAC");
                          EXPECT_EQ(Names(kHostList), "ABC");
                          // The buttons of the plug-in's list do nothing for the host's.
                          Click(kDelete);
                          Click(kDown);
                          EXPECT_EQ(Names(kPluginList), "PQACAC");
                          EXPECT_EQ(Rows(kPluginList)[5], (Cells{"C", "c", "c", "c"}));
                        },
                        [] {
                          Focus(kPluginList);
                          Click(kAdd);
                          EXPECT_EQ(Names(kPluginList), "PQACAC");
                          // The rows are P Q A C A C, so 1, 2 and 4 are Q, A and A, leaving P C C.
                          // The indexes are those before the deletion; rows removed first must not
                          // shift the later ones onto others.
                          SelectRows(kPluginList, {1, 2, 4});
                          Click(kDelete);
                          EXPECT_EQ(Names(kPluginList), "PCC");
                          EXPECT_EQ(GetFocus(), Control(kPluginList));
                          Click(IDCANCEL);
                        },
                    });
  // Cancel drops the changes.
  EXPECT_EQ(AccountIniText(),
            "[WEXORIM]\r\nRuleNumber=2\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\n"
            "[Distribute]\r\nRule1=A: a: a\r\nRule2=B: b: b\r\nRule3=C: c: c\r\n");
}

TEST_F(SettingsDialogTest, MovesReorderTheRealListAndSelectTheLowestMovedRow) {
  struct Case {
    int button;
    std::set<int> selected;
    const char* order;
    const char* selectedAfter;
    const char* focusedAfter;  // "" when the focus mark stayed on row P
  };
  // With {1, 3} Up, Q and S each pass the row above, giving QPSRT, and S, the lower of the two,
  // stays selected. A selected top row stops the whole Up move, as {0, 2} shows. Down differs:
  // with {1, 4} the bottom row T stays, Q still moves, and both remain selected.
  const Case cases[] = {
      {kUp, {1, 3}, "QPSRT", "S", "S"},   {kUp, {0, 2}, "PQRST", "PR", ""},
      {kUp, {1, 2}, "QRPST", "R", "R"},   {kDown, {1}, "PRQST", "Q", "Q"},
      {kDown, {1, 2}, "PSQRT", "R", "R"}, {kDown, {1, 4}, "PRQST", "QT", "Q"},
      {kDown, {4}, "PQRST", "T", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    SetUp();
    WriteAccountIni(
        "[WEXORIM]\r\nRuleNumber=5\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\nRule3=R: r: r\r\n"
        "Rule4=S: s: s\r\nRule5=T: t: t\r\n");
    LoadAndStartPlugin();
    RunSetup(nullptr, {[&] {
               HWND list = Control(kPluginList);
               Focus(kPluginList);
               // The focus mark is put on P beforehand, a row that the moving cases do not select,
               // so that a move which carries the mark along can be told from one that leaves it.
               ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
               SelectRows(kPluginList, c.selected);
               Click(c.button);
               EXPECT_EQ(Names(kPluginList), c.order);
               EXPECT_EQ(Names(kPluginList, LVIS_SELECTED), c.selectedAfter);
               std::string focused = Names(kPluginList, LVIS_FOCUSED);
               // A mark still on P is reported as "", the table's sign for unmoved.
               EXPECT_EQ(focused == "P" ? "" : focused, c.focusedAfter);
               EXPECT_EQ(GetFocus(), list);
               // Every row moved whole.
               for (const Cells& row : Rows(kPluginList)) {
                 // Each rule has the form "Q: q: q", so a row with header Q must show q in its
                 // other three cells. A move that swapped only some of the cells would mix the
                 // letters.
                 std::string lower(1, static_cast<char>(row[0][0] + ('a' - 'A')));
                 EXPECT_EQ(row, (Cells{row[0], lower, lower, lower}));
               }
               Click(IDCANCEL);
             }});
    TearDown();
  }
  SetUp();
}

TEST_F(SettingsDialogTest, SavingKeepsAtMost500RulesAndLeavesOlderKeys) {
  std::string manyRules = "[WEXORIM]\r\nRuleNumber=501\r\n";
  for (int i = 1; i <= 501; ++i)
    manyRules += "Rule" + std::to_string(i) + "=H" + std::to_string(i) + ": s: f\r\n";
  struct Case {
    std::string accountIni;
    std::vector<DialogStep> steps;
    std::string expected;
  };
  std::string saved500 = "[WEXORIM]\r\nRuleNumber=500\r\n";
  for (int i = 1; i <= 500; ++i)
    saved500 += "Rule" + std::to_string(i) + "=H" + std::to_string(i) + ": s: f\r\n";
  // The key of the 501st rule stays in the file, because saving writes the new keys and removes
  // none. It is harmless to the next reading, as RuleNumber=500 ends the list before it.
  saved500 += "Rule501=H501: s: f\r\n";
  std::string boxText;
  // The steps write to `boxText` by reference, so it is declared before the table and outlives it.
  // The second case empties the list: the count alone becomes 0, and the two old keys remain but
  // are no longer read.
  const std::vector<Case> cases = {
      // The user is told that only 500 are kept, and agrees.
      {manyRules,
       {[] { Click(IDOK); }, [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); }},
       saved500},
      {"[WEXORIM]\r\nRuleNumber=2\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\n",
       {[] {
         Focus(kPluginList);
         SelectRows(kPluginList, {0, 1});
         Click(kDelete);
         Click(IDOK);
       }},
       "[WEXORIM]\r\nRuleNumber=0\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteAccountIni(c.accountIni);
    LoadAndStartPlugin();
    // RunSetup takes its steps by value, so the table's copy stays whole.
    EXPECT_EQ(RunSetup(nullptr, c.steps), IDOK);
    EXPECT_EQ(AccountIniText(), c.expected);
    TearDown();
  }
  SetUp();
  EXPECT_EQ(boxText,
            "振り分けの設定は500件までしか保存できません。\r\n"
            "上から500件だけを保存し、残りの1件は保存しません。よろしいですか？");
}

TEST_F(SettingsDialogTest, MoreThan500RulesCanBeKeptForEditingInsteadOfSaving) {
  std::string manyRules = "[WEXORIM]\r\nRuleNumber=502\r\n";
  for (int i = 1; i <= 502; ++i)
    manyRules += "Rule" + std::to_string(i) + "=H" + std::to_string(i) + ": s: f\r\n";
  WriteAccountIni(manyRules);
  LoadAndStartPlugin();
  std::string boxText;
  INT_PTR result =
      RunSetup(nullptr, {
                            [] { Click(IDOK); },
                            [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDCANCEL); },
                            [&] {
                              // Nothing written, the dialog open: the user deletes two and saves.
                              EXPECT_NE(Dialog(), nullptr);
                              // The question comes before either file is written; otherwise
                              // declining it would leave the settings saved and the rules not.
                              EXPECT_FALSE(wine_test::FileExists(MailboxIni()));
                              Focus(kPluginList);
                              // Deleting two of 502 rows leaves exactly 500, which is allowed, so
                              // the next OK asks nothing and no step answers a box. H3 becomes the
                              // first rule.
                              SelectRows(kPluginList, {0, 1});
                              Click(kDelete);
                              Click(IDOK);
                            },
                        });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxText,
            "振り分けの設定は500件までしか保存できません。\r\n"
            "上から500件だけを保存し、残りの2件は保存しません。よろしいですか？");
  std::string text = AccountIniText();
  EXPECT_NE(text.find("RuleNumber=500\r\nRule1=H3: s: f\r\n"), std::string::npos)
      << text.substr(0, 80);
}

// ---- Files that cannot be written ----------------------------------------------

// Holds a file open with no sharing, as another program may: nothing else
// can open it until released.
class FileHold {
 public:
  explicit FileHold(std::string path) : path_(std::move(path)) {}
  ~FileHold() { Release(); }
  bool Hold() {
    // The share mode 0 makes other attempts to open the file fail while the handle is open.
    // OPEN_ALWAYS creates the file, empty, if it is missing, so a Mailbox.ini that does not exist
    // yet can be held too.
    file_ = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    return file_ != INVALID_HANDLE_VALUE;
  }
  // May be called repeatedly: the handle is reset after closing, so the destructor does nothing
  // more when a step has already released the file.
  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// The closing part shared by the boxes for settings and for rules; what stands before it names the
// kind of data and the file.
const char kNotWrittenAdvice[] =
    "ほかのプログラムがこのファイルを開いていないか、書き込みの権限とディスクの空きを確かめてから、"
    "もう一度OKを押してください。";

TEST_F(SettingsDialogTest, FileThatCannotBeWrittenIsNamedAndTheDialogKeepsTheEdits) {
  struct Case {
    bool mailbox;  // else Account.ini
    const char* what;
  };
  // The opening words of the box, which differ by file; the path and the shared advice are
  // appended to them when the text is compared.
  const Case cases[] = {{true, "設定をファイル「"}, {false, "振り分けの設定をファイル「"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteAccountIni("[WEXORIM]\r\nRuleNumber=2\r\nRule1=P: p: p\r\nRule2=Q: q: q\r\n");
    LoadAndStartPlugin();
    std::string path = c.mailbox ? MailboxIni() : AccountIni();
    // Constructing it does not open the file. The hold begins in the step, just before OK, so that
    // the dialog can first open and read the file normally.
    FileHold hold(path);
    std::string boxText, nameAfterRefusal, rowsAfterRefusal;
    bool openAfterRefusal = false;
    INT_PTR result =
        RunSetup(nullptr, {
                              [&] {
                                Type(kHoneyName, "Edited Name");
                                Click(kUplow);
                                Focus(kPluginList);
                                SelectRows(kPluginList, {0});
                                Click(kDelete);
                                EXPECT_TRUE(hold.Hold());
                                Click(IDOK);
                              },
                              [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                              [&] {
                                // Recorded here and checked after the dialog has closed. The typed
                                // name, the check box and the shortened rule list all have to
                                // survive the refusal, so that the second OK needs no new input.
                                openAfterRefusal = Dialog() != nullptr;
                                nameAfterRefusal = WindowText(Control(kHoneyName));
                                rowsAfterRefusal = Names(kPluginList);
                                EXPECT_TRUE(Checked(kUplow));
                                hold.Release();
                                Click(IDOK);
                              },
                          });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(boxText,
              std::string(c.what) + path + "」に書き込めませんでした。\r\n" + kNotWrittenAdvice);
    EXPECT_EQ(nameAfterRefusal, "Edited Name");
    EXPECT_EQ(rowsAfterRefusal, "Q");
    // The second OK wrote everything and put it in force.
    std::string settings = MailboxIniText();
    EXPECT_NE(settings.find("uplow=1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Hname=Edited Name\r\n"), std::string::npos) << settings;
    // Q moved up to Rule1. The old Rule2 line still says Q as well, but the count of 1 keeps it
    // out of the list.
    EXPECT_EQ(AccountIniText(), "[WEXORIM]\r\nRuleNumber=1\r\nRule1=Q: q: q\r\nRule2=Q: q: q\r\n");
    TearDown();
  }
  SetUp();
}

TEST_F(SettingsDialogTest, FileThatCannotBeReadAtOpeningIsToldAndKeptAsItIs) {
  struct Case {
    bool mailbox;  // else Account.ini
    const char* text;
  };
  const Case cases[] = {
      {true,
       "設定のファイル「%s」を読めませんでした。\r\n"
       "ほかのプログラムがこのファイルを開いていないか、読み取りの権限を確かめてください。"
       "OKを押しても名前、アドレスとオプションはこのファイルに書き込まず、いまの設定のままにします。"},
      {false,
       "振り分けの設定のファイル「%s」を読めませんでした。\r\n"
       "ほかのプログラムがこのファイルを開いていないか、読み取りの権限を確かめてください。"
       "OKを押しても振り分けの設定はこのファイルに書き込まず、いまの設定のままにします。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mailbox ? "Mailbox.ini" : "Account.ini");
    SetUp();
    MakeFolders({"f1", "f2", "f3", "f4", "f5"});
    // Five rules with one folder each, so that the folder a mail lands in tells which rule took
    // it. The settings below differ from the defaults in uplow and in the partner, which makes it
    // visible if the defaults came into force instead.
    const std::string rules =
        "[WEXORIM]\r\nRuleNumber=5\r\nRule1=Subject: one: f1\r\nRule2=Subject: two: f2\r\n"
        "Rule3=Subject: three: f3\r\nRule4=Subject: four: f4\r\nRule5=Subject: five: f5\r\n";
    const std::string settings =
        "[WEXORIM]\r\nIsQelvo=0\r\nuplow=1\r\nHname=花子\r\nHaddr=hanako@example.jp\r\n"
        "Dname=太郎\r\nDaddr=taro@example.jp\r\n";
    WriteAccountIni(rules);
    wine_test::WriteFileBytes(MailboxIni(), settings);
    LoadAndStartPlugin();
    HWND owner = standin::CreateFolderWindow();
    std::string path = c.mailbox ? MailboxIni() : AccountIni();
    FileHold hold(path);
    // Held after start-up and before the dialog opens: the plug-in already has its rules and
    // settings in memory, and only the dialog's own read fails.
    ASSERT_TRUE(hold.Hold());
    std::string boxText;
    INT_PTR result =
        RunSetup(owner, {
                            [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                            [&] {
                              // Released: OK could write it now.
                              hold.Release();
                              // The file could be written now, yet the dialog never read it.
                              // Saving what it shows would replace the stored content by defaults
                              // or an empty list, so OK closes it and leaves that file alone.
                              Click(IDOK);
                            },
                        });
    EXPECT_EQ(result, IDOK);
    char expected[1024];
    // The format in the table has one %s, filled with the path of the file held in this case.
    wsprintfA(expected, c.text, path.c_str());
    EXPECT_EQ(boxText, expected);
    EXPECT_EQ(wine_test::ReadFileBytes(path), c.mailbox ? settings : rules);
    // The rules and settings in force are the stored ones: the rule for
    // "three" sorts its mail (case-sensitively), and the partner mail
    // command still writes to the Darling.
    ExpectMailImportedOnlyInto("Subject: three\r\n", "f3");
    standin::ClearCalls();
    std::string upper = Root() + "\\upper.txt";
    wine_test::WriteFileBytes(upper, "Subject: THREE\r\n\r\nhi\r\n");
    // With uplow=1 in force "THREE" does not match "three", so no rule takes the mail and the
    // answer is 0.
    EXPECT_EQ(standin::ReceiveMail(upper), 0) << ImportsText();
    standin::ChooseMenuItem(owner, standin::FindMenuCommand(owner, "ダーリン(&D)"));
    std::vector<standin::HostCall> mailTo = standin::CallsTo("APAFolderMailTo");
    ASSERT_EQ(mailTo.size(), 1u);
    EXPECT_EQ(mailTo[0].arguments.at(1), "taro@example.jp (太郎)");
    TearDown();
  }
  SetUp();
}

// The profile write of the real DLL, failing for one key while asked to.
const char* failingKey;
// The function that the replacement passes calls on to. It and `failingKey` are globals because
// the replacement has to be a plain function, which cannot capture anything. It has to be set
// before the plug-in's first write through the replacement.
decltype(&WritePrivateProfileStringA) realProfileWrite;
BOOL WINAPI ProfileWriteFailingAtOneKey(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // The comparison takes the whole key, so "Rule2" does not fail "Rule20". A call without a key,
  // which concerns a whole section or the file, passes through, and so does every call while
  // `failingKey` is null.
  if (failingKey != nullptr && key != nullptr && lstrcmpA(key, failingKey) == 0) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return realProfileWrite(section, key, value, file);
}

TEST_F(SettingsDialogTest, RuleKeyThatCannotBeWrittenIsToldAndTheNextOKWritesTheRules) {
  WriteAccountIni(
      "[WEXORIM]\r\nRuleNumber=3\r\nRule1=A: a: a\r\nRule2=B: b: b\r\nRule3=C: c: c\r\n");
  LoadAndStartPlugin();
  // Redirects the plug-in's import of this one function. The test's own file helpers are not
  // affected by it, and the rest of the save runs as usual, which gives a failure in the middle of
  // the rules that FileHold cannot produce.
  wine_test::ImportReplacement replacement(
      standin::PluginModule(), "kernel32.dll", "WritePrivateProfileStringA",
      reinterpret_cast<const void*>(ProfileWriteFailingAtOneKey));
  ASSERT_TRUE(replacement.active());
  realProfileWrite = replacement.original<decltype(&WritePrivateProfileStringA)>();
  // After A is deleted, B goes to Rule1 and C to Rule2, so the failing key is the second rule of
  // the new list.
  failingKey = "Rule2";
  std::string boxText;
  bool openAfterRefusal = false;
  INT_PTR result =
      RunSetup(nullptr, {
                            [] {
                              Focus(kPluginList);
                              SelectRows(kPluginList, {0});
                              Click(kDelete);
                              Click(IDOK);
                            },
                            [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                            [&] {
                              openAfterRefusal = Dialog() != nullptr;
                              // Cleared before the second OK, so that the same save now goes
                              // through without any new edit.
                              failingKey = nullptr;
                              Click(IDOK);
                            },
                        });
  // Cleared again for the case that the steps ended early, as the variable outlives this test.
  failingKey = nullptr;
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(boxText, "振り分けの設定をファイル「" + AccountIni() +
                         "」に書き込めませんでした。\r\n" + kNotWrittenAdvice);
  // Both rules stand in their new places. The old Rule3 line remains behind the count of 2.
  EXPECT_EQ(AccountIniText(),
            "[WEXORIM]\r\nRuleNumber=2\r\nRule1=B: b: b\r\nRule2=C: c: c\r\nRule3=C: c: c\r\n");
}

TEST_F(SettingsDialogTest, PickedColourThatCannotBeWrittenIsTold) {
  LoadAndStartPlugin();
  // The file does not exist yet, so holding it creates it empty. That is why the test ends by
  // expecting an empty file and not a missing one.
  FileHold hold(MailboxIni());
  std::string boxText;
  RunSetup(nullptr, {
                        [&] {
                          ASSERT_TRUE(hold.Hold());
                          Click(kLevel2);
                        },
                        [&] {
                          HWND chooser = wine_test::FindOwnedDialog(Dialog());
                          ASSERT_NE(chooser, nullptr);
                          SetDlgItemTextA(chooser, kChooserRed, "10");
                          SetDlgItemTextA(chooser, kChooserGreen, "20");
                          SetDlgItemTextA(chooser, kChooserBlue, "30");
                          SendMessageA(chooser, WM_COMMAND, IDOK,
                                       0);  // returns when the box is answered
                        },
                        [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                        [&] { Click(IDCANCEL); },
                    });
  // Has to come before the file is read back, since the hold shuts out the test's own reading as
  // well.
  hold.Release();
  EXPECT_EQ(boxText, "色の設定をファイル「" + MailboxIni() +
                         "」に書き込めませんでした。\r\n"
                         "選んだ色はいまは使われますが、次に起動したときには元の色に戻ります。");
  EXPECT_EQ(MailboxIniText(), "");
}

// ---- What cannot be saved whole ------------------------------------------------

TEST_F(SettingsDialogTest, RuleTooLongToSaveWholeIsShownAndNothingIsWritten) {
  // A stored value longer than the dialog reads: its first 511 bytes hold
  // only the header name, which cannot be written back with its separators.
  const std::string original =
      "[WEXORIM]\r\nRuleNumber=2\r\nRule1=From: b: box2\r\nRule2=" + Repeat('X', 520) +
      ": a: box\r\n";
  WriteAccountIni(original);
  LoadAndStartPlugin();
  std::string boxText, afterRefusal;
  bool openAfterRefusal = false;
  INT_PTR result =
      RunSetup(nullptr, {
                            [] { Click(IDOK); },  // returns when the box is answered
                            [&] {
                              HWND box = wine_test::FindDialog(kSavingCaption);
                              ASSERT_NE(box, nullptr);
                              // The box belongs to the dialog, so it stays in front of it and
                              // blocks it until it is answered.
                              EXPECT_EQ(GetWindow(box, GW_OWNER), Dialog());
                              boxText = wine_test::AnswerBox(kSavingCaption, IDOK);
                            },
                            [&] {
                              openAfterRefusal = Dialog() != nullptr;
                              // The row the box speaks of is the one selected. Its name is the cut
                              // value of 511 bytes, so it is compared with the row's own cell and
                              // not with a literal.
                              EXPECT_EQ(Names(kPluginList, LVIS_SELECTED), Rows(kPluginList)[1][0]);
                              // The list was focused for the user: "削除" acts on it.
                              afterRefusal = AccountIniText();
                              // The rules are checked before anything is written, so Mailbox.ini
                              // has not been created either, although its settings were in order.
                              EXPECT_FALSE(wine_test::FileExists(MailboxIni()));
                              Click(kDelete);
                              Click(IDOK);
                            },
                        });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(boxText,
            "上から2番目の振り分けの設定は長すぎるため保存できません。\r\n"
            "この設定を削除してから、もう一度OKを押してください。");
  EXPECT_EQ(afterRefusal, original);
  // Rule2 keeps its full stored length: the row was dropped from the list, the count went to 1,
  // and the key itself was not touched.
  EXPECT_EQ(AccountIniText(), "[WEXORIM]\r\nRuleNumber=1\r\nRule1=From: b: box2\r\nRule2=" +
                                  Repeat('X', 520) + ": a: box\r\n");
  EXPECT_TRUE(wine_test::FileExists(MailboxIni()));
}

TEST_F(SettingsDialogTest, RuleLongerThanTheLoaderReadsIsRefusedWithItsRow) {
  // Joined as "header: search: folder"; the loader reads 255 bytes of it.
  auto value = [](size_t length) {
    // "From: " takes 6 bytes, the search text 100 and the second separator 2, together 108; the
    // folder fills the rest. value(255) therefore has a folder of 147 bytes and value(256) one of
    // 148.
    return "From: " + Repeat('s', 100) + ": " + Repeat('f', length - 108);
  };
  // The two values lie on either side of the limit: 255 bytes are saved, 256 are refused.
  const std::string fits = value(255), tooLong = value(256);
  ASSERT_EQ(fits.size(), 255u);
  WriteAccountIni("[Distribute]\r\nRule1=" + fits + "\r\nRule2=" + tooLong + "\r\n");
  LoadAndStartPlugin();
  std::string boxText;
  INT_PTR result =
      RunSetup(nullptr, {
                            [] {
                              Focus(kHostList);
                              SelectRows(kHostList, {0, 1});
                              Click(kAdd);
                              Click(IDOK);
                            },
                            [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                            [&] {
                              EXPECT_FALSE(wine_test::FileExists(MailboxIni()));
                              // Both rows have the header From, so a single "From" means that
                              // exactly one row is selected; two would read "FromFrom". The file
                              // compared at the end shows that it was the longer one.
                              EXPECT_EQ(Names(kPluginList, LVIS_SELECTED), "From");
                              Click(kDelete);
                              Click(IDOK);
                            },
                        });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxText,
            "上から2番目の振り分けの設定は長すぎるため保存できません。\r\n"
            "この設定を削除してから、もう一度OKを押してください。");
  std::string text = AccountIniText();
  EXPECT_NE(text.find("[WEXORIM]\r\nRuleNumber=1\r\nRule1=" + fits + "\r\n"), std::string::npos)
      << text;
}

TEST_F(SettingsDialogTest, NoRuleValueLongerThanTheLoaderReadsIsCopiedWholeAndRefused) {
  // Cut to the loader's 255 bytes a value might split after all, so it is
  // refused like a rule; a copy cut to fit would be saved without a word.
  const std::string original = "[Distribute]\r\nRule1=" + Repeat('n', 300) + "\r\n";
  WriteAccountIni(original);
  LoadAndStartPlugin();
  std::string boxText;
  INT_PTR result = RunSetup(
      nullptr, {
                   [] {
                     Focus(kHostList);
                     SelectRows(kHostList, {0});
                     Click(kAdd);
                     // The copy has all 300 bytes. The 255-byte cut that a copied search text
                     // undergoes does not apply to a value that is no rule.
                     EXPECT_EQ(Rows(kPluginList),
                               (std::vector<Cells>{{Repeat('n', 300), "", kNoRuleMark, ""}}));
                     Click(IDOK);
                   },
                   [&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); },
                   [] { Click(IDCANCEL); },
               });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(boxText,
            "上から1番目の振り分けの設定は長すぎるため保存できません。\r\n"
            "この設定を削除してから、もう一度OKを押してください。");
  EXPECT_EQ(AccountIniText(), original);
}

TEST_F(SettingsDialogTest, PathTooLongForItsBufferIsReportedAndTheDialogDoesNotOpen) {
  struct Case {
    bool mailbox;  // else the account directory
    const char* text;
  };
  const Case cases[] = {
      {true, "メールボックスのフォルダのパスが長すぎるため、設定を読み書きできません。"},
      {false, "アカウントのフォルダのパスが長すぎるため、振り分けの設定を読み書きできません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    // The folder is made too long only after this, so start-up still works with the normal one and
    // only the dialog meets the long path.
    LoadAndStartPlugin();
    // "Account.ini" and "Mailbox.ini" are 11 bytes: 249 + 11 = 260 does not fit.
    std::string tooLong = "C:\\" + Repeat('d', 245) + "\\";
    // 3 bytes for the drive, 245 for the name and 1 for the closing backslash.
    ASSERT_EQ(tooLong.size(), 249u);
    (c.mailbox ? standin::Config().mailboxDir : standin::Config().accountDir) = tooLong;
    std::string boxText;
    // The one step answers the box; there is none to close a dialog, as none is expected to open.
    // APCSetup then returns IDCANCEL, as if the user had cancelled.
    INT_PTR result =
        RunSetup(nullptr, {[&] { boxText = wine_test::AnswerBox(kSavingCaption, IDOK); }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(boxText, c.text);
    TearDown();
  }
  SetUp();
}

}  // namespace
