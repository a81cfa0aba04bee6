#include "dialog/mail_trial_win.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "dialog/mail_trial_texts.h"
#include "dialog/rule_list_win.h"
#include "dialog/settings_dialog_ids.h"
#include "text/bounded_text.h"
#include "host/host_api.h"
#include "receipt/mail_trial.h"
#include "receipt/rule_loader.h"
#include "receipt/rule_problems.h"
#include "receipt/rule_report_japanese.h"
#include "receipt/charset_conversion.h"
#include "receipt/cp932_form.h"
#include "settings/settings_store.h"

using namespace kovinard;

namespace {

// The file the user picked, or false when the user cancelled.
bool PickMailFile(HWND dialog, char (&path)[kPathSize]) {
  path[0] = '\0';
  OPENFILENAMEA choice = {};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = dialog;
  choice.lpstrFilter = kTrialFileFilter;
  choice.lpstrFile = path;
  choice.nMaxFile = sizeof path;
  choice.lpstrInitialDir = HostApi.APAGetMailbox();
  choice.lpstrTitle = kTrialPickTitle;
  // The client's current folder is where the plug-in's picture is looked for.
  choice.Flags =
      OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  return GetOpenFileNameA(&choice) != 0;
}

// Why the file cannot be tried (a format with one "%s" for its path), or
// null when it can.
const char* MailFileProblem(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return kTrialUnreadableFormat;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kTrialDirectoryFormat;
  if (data.nFileSizeLow == 0 && data.nFileSizeHigh == 0) return kTrialEmptyFormat;
  return nullptr;
}

void TellMailProblem(HWND dialog, const char* format, const char* path) {
  char text[kDialogTextSize + kPathSize];
  wsprintfA(text, format, path);
  MessageBoxA(dialog, text, kTrialCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The profile functions' answers for the listed rules, as if they had been
// saved: "RuleNumber" is the number of rows, "Rule<n>" the value of row n - 1.
int32_t ListedInt(void* context, const char*, const char* key, int32_t fallback) {
  const ListedRules& listed = *static_cast<const ListedRules*>(context);
  return lstrcmpA(key, kRuleCountKey) == 0 ? listed.rows : fallback;
}

void ListedText(void* context, const char*, const char* key, const char* fallback, char* value,
                size_t capacity) {
  const ListedRules& listed = *static_cast<const ListedRules*>(context);
  size_t row = 0;
  for (const char* digit = key + sizeof kRuleKeyPrefix - 1; *digit >= '0' && *digit <= '9'; ++digit)
    row = row * 10 + static_cast<size_t>(*digit - '0');
  if (row == 0 || row >= listed.starts.size()) {
    CopyText(value, capacity, fallback);
    return;
  }
  std::string_view whole(listed.text.data() + listed.starts[row - 1],
                         listed.starts[row] - listed.starts[row - 1]);
  CopyText(value, capacity, whole.substr(0, ShiftJisPrefixLength(whole, capacity - 1)));
}

// A partner's address as the filter would hold it after OK: the field's
// text cut to the 255 bytes of the partner record.
// The address as typed, in the one form of each character, as the filter
// compares the stored one.
void FieldAddress(HWND dialog, int control, char (&address)[kSettingsTextSize]) {
  char typed[kDialogTextSize];
  GetDlgItemTextA(dialog, control, typed, sizeof typed);
  CopyText(address, sizeof address, typed);
  PutInOneForm(address, std::strlen(address));
}

void AppendPiece(void* context, std::string_view text) {
  std::vector<char>& report = *static_cast<std::vector<char>*>(context);
  report.insert(report.end(), text.begin(), text.end());
}

void EndReportLine(void* context) { AppendPiece(context, "\r\n"); }

size_t ReadMailBytes(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<std::FILE*>(file));
}

INT_PTR CALLBACK TrialBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageA(box, IDC_TRIAL_TEXT, EM_SETLIMITTEXT, 0, 0);
    SetDlgItemTextA(box, IDC_TRIAL_TEXT, reinterpret_cast<const char*>(lParam));
    // On the close button, so that the report is not shown selected.
    SetFocus(GetDlgItem(box, IDOK));
    return FALSE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(box, IDOK);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void TryMailInDialog(HWND dialog, HWND pluginList) {
  char path[kPathSize];
  if (!PickMailFile(dialog, path)) return;
  std::FILE* file = nullptr;
  const char* problem = MailFileProblem(path);
  if (problem == nullptr) {
    file = std::fopen(path, "rb");
    if (file == nullptr) problem = kTrialUnreadableFormat;
  }
  if (problem != nullptr) {
    TellMailProblem(dialog, problem, path);
    return;
  }

  ListedRules listed;
  ReadListedRules(pluginList, listed);
  static RuleTableRecord table;
  LoadRuleTable({ListedInt, ListedText, &listed}, table);
  bool caseSensitive = SendDlgItemMessageA(dialog, IDC_UPLOW, BM_GETCHECK, 0, 0) == BST_CHECKED;
  bool keepCopy = SendDlgItemMessageA(dialog, IDC_COPYM, BM_GETCHECK, 0, 0) == BST_CHECKED;
  char honey[kSettingsTextSize];
  char darling[kSettingsTextSize];
  FieldAddress(dialog, IDC_HONEY_ADDRESS, honey);
  FieldAddress(dialog, IDC_DARLING_ADDRESS, darling);
  PartnerAddresses partners = {honey, darling};

  MailTrial trial;
  TextModeReader reader = MakeTextModeReader(ReadMailBytes, file);
  TryMail(reader, partners, {table.entries, table.count, caseSensitive, &table.names},
          PlatformToShiftJis, trial);
  std::fclose(file);

  std::vector<char> report;
  ReportSink sink = {AppendPiece, EndReportLine, &report};
  PutLine(sink, kTrialMailLine, {path});
  PutLine(sink, caseSensitive ? kTrialCaseSensitive : kTrialCaseFolded);
  PutLine(sink, kTrialAsListed);
  sink.endLine(sink.context);
  ReportMailTrial(trial, table, {keepCopy, partners}, kRuleReportJapanese, sink);
  sink.endLine(sink.context);
  std::vector<std::string_view> values(listed.starts.empty() ? 0 : listed.starts.size() - 1);
  for (size_t row = 0; row < values.size(); ++row)
    values[row] = {listed.text.data() + listed.starts[row],
                   listed.starts[row + 1] - listed.starts[row]};
  std::vector<char> problems;
  ReportSink problemSink = {AppendPiece, EndReportLine, &problems};
  if (ReportRuleProblems({listed.rows, values.data()}, table, caseSensitive, kRuleReportJapanese,
                         problemSink) > 0) {
    PutLine(sink, kTrialProblemsHeading);
    report.insert(report.end(), problems.begin(), problems.end());
  } else {
    PutLine(sink, kTrialNoProblems);
  }
  report.push_back('\0');

  if (trial.verdict.rule >= 0) ShowRuleRow(pluginList, trial.verdict.rule);
  DialogBoxParamA(pluginInstance, MAKEINTRESOURCEA(TRIAL_DIALOG), dialog, TrialBoxProc,
                  reinterpret_cast<LPARAM>(report.data()));
  // The selection shows only while the list has the focus.
  if (trial.verdict.rule >= 0) SetFocus(pluginList);
}
