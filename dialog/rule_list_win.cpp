#include "dialog/rule_list_win.h"

#include <commctrl.h>

#include <string_view>
#include <vector>

#include "dialog/rule_moves.h"
#include "dialog/rule_section.h"
#include "text/bounded_text.h"
#include "host/host_api.h"
#include "host/window_subclass_win.h"
#include "receipt/rule_store.h"
#include "settings/settings_store.h"

using namespace kovinard;

namespace {

// Which list the buttons act on: the one that last got the focus.
enum RuleListFocus : int32_t {
  kNoRuleListFocused = 0,  // neither since the dialog opened
  kPluginRuleListFocused = 1,
  kHostRuleListFocused = 2,
};
RuleListFocus lastFocusedRuleList;

// The two lists of each settings dialog open, each with the focus it marks.
constexpr size_t kMaxRuleLists = 8;
SubclassTable<RuleListFocus, kMaxRuleLists> ruleLists;

constexpr int kColumnCount = 4;
// A cell copied or moved by the buttons passes through this many bytes.
constexpr size_t kCopiedCellSize = 256;

struct ColumnLayout {
  const char* heading;
  int width;
};
constexpr ColumnLayout kColumns[kColumnCount] = {
    {"対象ヘッダ", 70},
    {"検索文字列", 125},
    {"移動先フォルダ", 95},
    {"フルパス", 0},  // out of sight until the user drags it open
};
constexpr int kHeaderCell = 0;
constexpr int kSearchCell = 1;  // cell 2, the folder's display name, is never saved
constexpr int kFolderPathCell = 3;

// What a row's item data says about it. A stored value that the rule loader
// cannot split is no rule for the filter; its row keeps the value whole in
// cell 0, so that saving writes it back as it was instead of joining fields
// into a rule the user never wrote.
enum RowKind : LPARAM {
  kRuleRow = 0,
  kNoRuleRow = 1,
};
// Shown in a no-rule row's folder column, which is never saved.
constexpr char kNoRuleMark[] = "（無効）";

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

int NextSelectedRow(HWND list, int after) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after),
                                       MAKELPARAM(LVNI_SELECTED, 0)));
}

void ReadCell(HWND list, int row, int cell, char* text, size_t capacity) {
  LVITEMA item = {};
  item.iSubItem = cell;
  item.pszText = text;
  item.cchTextMax = static_cast<int>(capacity);
  text[0] = '\0';
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // A cell longer than the buffer may come back filling it with no
  // terminator (Wine's list view does so).
  text[capacity - 1] = '\0';
}

RowKind KindOfRow(HWND list, int row) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return kRuleRow;
  return item.lParam == kNoRuleRow ? kNoRuleRow : kRuleRow;
}

// Creates a row cell by cell: its first cell and its kind with the
// insertion, the others set on the same row. The new row is neither selected
// nor focused.
void WriteRow(HWND list, int row, const char* const (&cells)[kColumnCount], RowKind kind) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = const_cast<char*>(cells[0]);
  item.lParam = kind;
  int inserted =
      static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (inserted < 0) return;
  item.mask = LVIF_TEXT;
  item.iItem = inserted;
  for (int cell = 1; cell < kColumnCount; ++cell) {
    item.iSubItem = cell;
    item.pszText = const_cast<char*>(cells[cell]);
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// Copies row `source` of `from` as row `insertAt` of `to`, each cell of a
// rule through the copy buffer; a no-rule row's value goes whole, so that it
// is still written back as it was stored.
void CopyRow(HWND from, int source, HWND to, int insertAt) {
  RowKind kind = KindOfRow(from, source);
  char cells[kColumnCount][kDialogTextSize];
  for (int cell = 0; cell < kColumnCount; ++cell)
    ReadCell(from, source, cell, cells[cell],
             kind == kNoRuleRow ? sizeof cells[cell] : kCopiedCellSize);
  const char* const texts[kColumnCount] = {cells[0], cells[1], cells[2], cells[3]};
  WriteRow(to, insertAt, texts, kind);
}

void AddNoRuleRow(HWND list, int row, std::string_view value) {
  char stored[kDialogTextSize];
  CopyText(stored, sizeof stored, value);
  const char* const cells[kColumnCount] = {stored, "", kNoRuleMark, ""};
  WriteRow(list, row, cells, kNoRuleRow);
}

void AddRow(HWND list, int row, std::string_view value) {
  char headerName[kDialogTextSize];
  char searchText[kDialogTextSize];
  char folderPath[kDialogTextSize];
  // The search text keeps its anchors here: the list shows and saves the
  // value as stored.
  if (!ParseRuleValue(value, {headerName, searchText, folderPath, kDialogTextSize})) {
    AddNoRuleRow(list, row, value);
    return;
  }
  LPCSTR folderName = HostApi.APAGetFolderName(folderPath);
  const char* const cells[kColumnCount] = {headerName, searchText, folderName ? folderName : "",
                                           folderPath};
  WriteRow(list, row, cells, kRuleRow);
}

// The whole section as the profile functions give it, read in one go; empty
// when there is none or it would not fit the largest buffer tried.
std::vector<char> ReadWholeSection(const char* section, const char* accountIniPath) {
  constexpr DWORD kLargestSection = 64 << 20;
  for (DWORD size = 64 << 10; size <= kLargestSection; size *= 2) {
    std::vector<char> text(size);
    DWORD length = GetPrivateProfileSectionA(section, text.data(), size, accountIniPath);
    // A section cut to fit is answered with the size less 2.
    if (length + 2 < size) {
      text.resize(length + 1);
      return text;
    }
  }
  return {};
}

// Fills the list with the values of "Rule1", "Rule2"... of a section up to the
// first that is missing or begins with "NULL" or, when `limit` is not
// negative, `limit` keys.
void FillFromSection(HWND list, const char* section, int limit, const char* accountIniPath) {
  std::vector<char> text = ReadWholeSection(section, accountIniPath);
  std::vector<std::string_view> values =
      NumberedRuleValues({text.data(), text.size()}, limit, kDialogTextSize - 1);
  SendMessageA(list, LVM_SETITEMCOUNT, values.size(), 0);
  for (size_t row = 0; row < values.size(); ++row) AddRow(list, static_cast<int>(row), values[row]);
}

void InsertColumns(HWND hostList, HWND pluginList) {
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  for (int c = 0; c < kColumnCount; ++c) {
    column.cx = kColumns[c].width;
    column.pszText = const_cast<char*>(kColumns[c].heading);
    column.iSubItem = c;
    SendMessageA(hostList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    SendMessageA(pluginList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
}

int SavedRowCount(HWND pluginList) {
  int count = RowCount(pluginList);
  return count > kMaxRules ? kMaxRules : count;
}

// Joins the saved cells of a rule's row (header name, search text, folder
// path) into `value`; 0 (and an empty value) when they do not fit it.
int JoinCells(HWND pluginList, int row, char* value, size_t capacity) {
  char headerName[kDialogTextSize];
  char searchText[kDialogTextSize];
  char folderPath[kDialogTextSize];
  ReadCell(pluginList, row, kHeaderCell, headerName, sizeof headerName);
  ReadCell(pluginList, row, kSearchCell, searchText, sizeof searchText);
  ReadCell(pluginList, row, kFolderPathCell, folderPath, sizeof folderPath);
  return FormatRuleValue(headerName, searchText, folderPath, value, capacity);
}

// Joins the saved cells of a row into `value`; 0 (and an empty value) when
// the joined value would be longer than the rule loader reads (255 bytes):
// saved whole but loaded cut, it would sort mail into a cut folder path. A
// no-rule row gives its stored value unchanged, under the same limit: cut,
// it might split after all.
int JoinRow(HWND pluginList, int row, char (&value)[kDialogTextSize]) {
  static_assert(kRuleFieldSize <= sizeof value, "the loader reads no more than the value holds");
  if (KindOfRow(pluginList, row) == kNoRuleRow) {
    ReadCell(pluginList, row, kHeaderCell, value, sizeof value);
    if (BoundedLength(value, sizeof value) < kRuleFieldSize) return 1;
    value[0] = '\0';
    return 0;
  }
  return JoinCells(pluginList, row, value, kRuleFieldSize);
}

int ListNextSelected(void* list, int after) {
  return NextSelectedRow(static_cast<HWND>(list), after);
}

void ListCopyRow(void* list, int source, int insertAt) {
  CopyRow(static_cast<HWND>(list), source, static_cast<HWND>(list), insertAt);
}

void ListDeleteRow(void* list, int row) {
  SendMessageA(static_cast<HWND>(list), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

RowList LiveRows(HWND pluginList) {
  return {pluginList, ListNextSelected, ListCopyRow, ListDeleteRow};
}

// Selects and focuses the lowest row that moved; with none, the selection
// stays as it was.
void FinishMove(HWND pluginList, int lowestMoved) {
  if (lowestMoved >= 0) {
    LVITEMA item = {};
    item.mask = LVIF_STATE;
    item.iItem = lowestMoved;
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(pluginList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SetFocus(pluginList);
}

}  // namespace

void BeginRuleListTracking(HWND hostList, HWND pluginList) {
  ruleLists.Subclass(hostList, RuleListProc, kHostRuleListFocused);
  ruleLists.Subclass(pluginList, RuleListProc, kPluginRuleListFocused);
  lastFocusedRuleList = kNoRuleListFocused;
}

void EndRuleListTracking(HWND hostList, HWND pluginList) {
  ruleLists.Release(hostList, RuleListProc);
  ruleLists.Release(pluginList, RuleListProc);
}

LRESULT CALLBACK RuleListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = ruleLists.Find(list);
  if (record == nullptr) return DefWindowProcA(list, message, wParam, lParam);
  if (message == WM_SETFOCUS) lastFocusedRuleList = record->kept;
  return CallWindowProcA(record->previous, list, message, wParam, lParam);
}

void FillRuleLists(HWND hostList, HWND pluginList, const char* accountIniPath) {
  InsertColumns(hostList, pluginList);
  // Rows go in without a redraw each; the lists are drawn once, filled.
  SendMessageA(hostList, WM_SETREDRAW, FALSE, 0);
  SendMessageA(pluginList, WM_SETREDRAW, FALSE, 0);
  int stored =
      static_cast<int>(GetPrivateProfileIntA(kRuleSection, kRuleCountKey, 0, accountIniPath));
  // No cap at 500 here: the list shows what the file holds.
  if (stored > 0) FillFromSection(pluginList, kRuleSection, stored, accountIniPath);
  FillFromSection(hostList, kHostRuleSection, -1, accountIniPath);
  for (HWND list : {hostList, pluginList}) {
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
}

void AddHostRules(HWND hostList, HWND pluginList) {
  if (lastFocusedRuleList != kHostRuleListFocused) return;
  for (int row = NextSelectedRow(hostList, -1); row != -1; row = NextSelectedRow(hostList, row))
    CopyRow(hostList, row, pluginList, RowCount(pluginList));
  SetFocus(hostList);
}

void DeleteRules(HWND pluginList) {
  if (lastFocusedRuleList != kPluginRuleListFocused) return;
  // After a deletion the next row has taken the deleted one's index.
  for (int row = NextSelectedRow(pluginList, -1); row != -1;
       row = NextSelectedRow(pluginList, row - 1))
    SendMessageA(pluginList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  SetFocus(pluginList);
}

void MoveRulesUp(HWND pluginList) {
  if (lastFocusedRuleList != kPluginRuleListFocused) return;
  FinishMove(pluginList, MoveSelectedRowsUp(LiveRows(pluginList)));
}

void MoveRulesDown(HWND pluginList) {
  if (lastFocusedRuleList != kPluginRuleListFocused) return;
  FinishMove(pluginList, MoveSelectedRowsDown(LiveRows(pluginList), RowCount(pluginList)));
}

int kovinard::FindUnsavableRule(HWND pluginList) {
  int count = SavedRowCount(pluginList);
  for (int row = 0; row < count; ++row) {
    char value[kDialogTextSize];
    if (!JoinRow(pluginList, row, value)) return row;
  }
  return -1;
}

void kovinard::ReadListedRules(HWND pluginList, ListedRules& listed) {
  listed.rows = RowCount(pluginList);
  listed.text.clear();
  listed.starts.assign(1, 0);
  for (int row = 0; row < SavedRowCount(pluginList); ++row) {
    // Three cells of 511 bytes with every colon doubled, and the separators.
    char value[3 * 2 * kDialogTextSize];
    if (KindOfRow(pluginList, row) == kNoRuleRow)
      ReadCell(pluginList, row, kHeaderCell, value, kDialogTextSize);
    else
      JoinCells(pluginList, row, value, sizeof value);
    listed.text.insert(listed.text.end(), value, value + BoundedLength(value, sizeof value));
    listed.starts.push_back(listed.text.size());
  }
}

void kovinard::ShowRuleRow(HWND pluginList, int row) {
  ListView_SetItemState(pluginList, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(pluginList, row, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(pluginList, row, FALSE);
}

int SaveRuleList(HWND pluginList, const char* accountIniPath) {
  // A rule cut to fit would sort mail by something the user never chose, so
  // nothing is written unless every rule fits.
  if (FindUnsavableRule(pluginList) >= 0) return 0;
  int count = SavedRowCount(pluginList);
  char number[16];
  wsprintfA(number, "%d", count);
  if (!WritePrivateProfileStringA(kRuleSection, kRuleCountKey, number, accountIniPath)) return 0;
  for (int row = 0; row < count; ++row) {
    char value[kDialogTextSize];
    JoinRow(pluginList, row, value);
    char key[16];
    FormatRuleKey(key, row + 1);
    if (!WritePrivateProfileStringA(kRuleSection, key, value, accountIniPath)) return 0;
  }
  return 1;
}
