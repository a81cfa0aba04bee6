// The settings dialog's two rule lists: the plug-in's own rules (upper list)
// and the host's distribution rules to copy from (lower list).
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

// The buttons act on the list that last got the focus; tracking it
// subclasses both lists until the dialog ends.
void BeginRuleListTracking(HWND hostList, HWND pluginList);
void EndRuleListTracking(HWND hostList, HWND pluginList);
LRESULT CALLBACK RuleListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

void FillRuleLists(HWND hostList, HWND pluginList, const char* accountIniPath);
void AddHostRules(HWND hostList, HWND pluginList);
void DeleteRules(HWND pluginList);
void MoveRulesUp(HWND pluginList);
void MoveRulesDown(HWND pluginList);

namespace kovinard {

// Index of the first row among those that are saved whose value would be
// longer than the rule loader reads whole (255 bytes); -1 when every one fits.
// A row from a stored value that the loader cannot split saves that value as
// it was; any other row joins its cells.
int FindUnsavableRule(HWND pluginList);

// The plug-in's list as saving would store it: the value of each row that
// is saved (500 at most), whole, in `text`, row r's from starts[r] to
// starts[r + 1]; and the number of rows, which may be more.
struct ListedRules {
  std::vector<char> text;
  std::vector<size_t> starts;
  int rows;
};
void ReadListedRules(HWND pluginList, ListedRules& listed);

// Selects that row alone and scrolls it into view.
void ShowRuleRow(HWND pluginList, int row);

}  // namespace kovinard

// Writes the plug-in's list to Account.ini. Writes nothing and returns 0 when
// a row would not fit (FindUnsavableRule); returns 0 as well at the first
// write that fails; 1 when saved.
int SaveRuleList(HWND pluginList, const char* accountIniPath);
