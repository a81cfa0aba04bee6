#include "dialog/settings_dialog_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include "dialog/dialog_geometry.h"
#include "dialog/mail_trial_win.h"
#include "dialog/rule_list_win.h"
#include "dialog/settings_dialog_ids.h"
#include "text/bounded_text.h"
#include "host/host_api.h"
#include "host/profile_files_win.h"
#include "receipt/rule_loader.h"
#include "receipt/rule_store.h"
#include "host/code_page_win.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"

using namespace kovinard;

COLORREF customColours[16];

namespace {

constexpr char kColourErrorFormat[] = "エラー　%d";
constexpr char kColourErrorCaption[] = "色の選択ダイアログボックス";
constexpr char kSavingCaption[] = "設定の保存";
constexpr char kMailboxPathTooLong[] =
    "メールボックスのフォルダのパスが長すぎるため、設定を読み書きできません。";
constexpr char kAccountPathTooLong[] =
    "アカウントのフォルダのパスが長すぎるため、振り分けの設定を読み書きできません。";
constexpr char kSettingsNotWrittenFormat[] =
    "設定をファイル「%s」に書き込めませんでした。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、書き込みの権限とディスクの空きを確かめてから、"
    "もう一度OKを押してください。";
constexpr char kRulesNotWrittenFormat[] =
    "振り分けの設定をファイル「%s」に書き込めませんでした。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、書き込みの権限とディスクの空きを確かめてから、"
    "もう一度OKを押してください。";
constexpr char kColourNotWrittenFormat[] =
    "色の設定をファイル「%s」に書き込めませんでした。\r\n"
    "選んだ色はいまは使われますが、次に起動したときには元の色に戻ります。";
constexpr char kSettingsNotReadFormat[] =
    "設定のファイル「%s」を読めませんでした。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、読み取りの権限を確かめてください。"
    "OKを押しても名前、アドレスとオプションはこのファイルに書き込まず、いまの設定のままにします。";
constexpr char kRulesNotReadFormat[] =
    "振り分けの設定のファイル「%s」を読めませんでした。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、読み取りの権限を確かめてください。"
    "OKを押しても振り分けの設定はこのファイルに書き込まず、いまの設定のままにします。";
constexpr char kRulesOverLimitFormat[] =
    "振り分けの設定は500件までしか保存できません。\r\n"
    "上から500件だけを保存し、残りの%d件は保存しません。よろしいですか？";
constexpr char kQuoteMarksRefused[] =
    "追加の引用符には、空白・制御文字・半角カナを含めずに、"
    "半角の記号か全角の文字を8文字まで入力してください。";
constexpr char kRuleTooLongFormat[] =
    "上から%d番目の振り分けの設定は長すぎるため保存できません。\r\n"
    "この設定を削除してから、もう一度OKを押してください。";

// Which files could not be read as the dialog opened: what the dialog shows
// of them is no stored value, so it is never written back.
bool settingsUnread;
bool rulesUnread;

// Opens a file for reading and keeps it open while the dialog reads it, so
// that no other program takes it away in between. The profile functions
// read a file that exists but cannot be opened (held with no sharing, no
// right to read it) as if it were missing: `unreadable` tells it apart from
// a missing file, the normal first use.
HANDLE HoldForReading(const char* path, bool& unreadable) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  unreadable =
      error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
  return file;
}

void ReleaseHold(HANDLE file) {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// What every call of the dialog procedure works with.
struct DialogContext {
  HWND owner;
  char accountIniPath[kPathSize];   // empty when the path does not fit
  char settingsIniPath[kPathSize];  // empty when the path does not fit
  HWND hostList;
  HWND pluginList;
};

DialogContext ContextOf(HWND dialog) {
  DialogContext context;
  context.owner = GetParent(dialog);
  LPCSTR account = HostApi.APAGetAccount(context.owner);
  JoinPath(context.accountIniPath, sizeof context.accountIniPath, account ? account : "",
           kAccountIniName);
  BuildMailboxIniPath(context.settingsIniPath);
  context.hostList = GetDlgItem(dialog, IDC_HOST_RULES);
  context.pluginList = GetDlgItem(dialog, IDC_PLUGIN_RULES);
  return context;
}

// A path cut to fit its buffer would name another file; the dialog says so
// and does not open instead.
bool PathsUsable(HWND dialog, const DialogContext& context) {
  const char* problem = context.settingsIniPath[0] == '\0'  ? kMailboxPathTooLong
                        : context.accountIniPath[0] == '\0' ? kAccountPathTooLong
                                                            : nullptr;
  if (problem == nullptr) return true;
  MessageBoxA(dialog, problem, kSavingCaption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Each key is written in the section that its row of the key table names.
bool WriteValue(const DialogContext& context, const char* section, const char* key,
                const char* value) {
  return WritePrivateProfileStringA(section, key, value, context.settingsIniPath) != 0;
}

bool WriteSetting(const DialogContext& context, const TextKey& row, const char* value) {
  return WriteValue(context, row.section, row.key, value);
}

bool WriteSetting(const DialogContext& context, const NumberKey& row, int32_t value) {
  char text[16];
  wsprintfA(text, "%d", value);
  return WriteValue(context, row.section, row.key, text);
}

// Names the file that could not be read or written; `format` holds one "%s".
void TellFileProblem(HWND dialog, const char* format, const char* path) {
  char text[kDialogTextSize];
  wsprintfA(text, format, path);
  MessageBoxA(dialog, text, kSavingCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool IsChecked(HWND dialog, int control) {
  return SendDlgItemMessageA(dialog, control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckIf(HWND dialog, int control, int32_t on) {
  if (on) SendDlgItemMessageA(dialog, control, BM_SETCHECK, BST_CHECKED, 0);
}

struct OptionBox {
  int control;
  NumberKey row;
};
constexpr OptionBox kOptionBoxes[] = {
    {IDC_OVER3, mailbox_ini::over3},
    {IDC_COPYM, mailbox_ini::copym},
    {IDC_UPLOW, mailbox_ini::uplow},
    {IDC_ANOTHER, mailbox_ini::another},
};

struct PartnerFields {
  int partner;
  int nameControl;
  TextKey name;
  int addressControl;
  TextKey address;
};
constexpr PartnerFields kHoneyFields = {kPartnerHoney, IDC_HONEY_NAME, mailbox_ini::Hname,
                                        IDC_HONEY_ADDRESS, mailbox_ini::Haddr};
constexpr PartnerFields kDarlingFields = {kPartnerDarling, IDC_DARLING_NAME, mailbox_ini::Dname,
                                          IDC_DARLING_ADDRESS, mailbox_ini::Daddr};

void ShowStoredText(HWND dialog, const DialogContext& context, int control, const TextKey& row) {
  char text[kDialogTextSize];
  GetPrivateProfileStringA(row.section, row.key, row.fallback, text, sizeof text,
                           context.settingsIniPath);
  SetDlgItemTextA(dialog, control, text);
}

// The stored marks as they are in force: what could not be a mark is left out.
void ShowStoredQuoteMarks(HWND dialog, const DialogContext& context) {
  char text[kDialogTextSize];
  const TextKey& row = mailbox_ini::qmarks;
  GetPrivateProfileStringA(row.section, row.key, row.fallback, text, sizeof text,
                           context.settingsIniPath);
  SetDlgItemTextA(dialog, IDC_QUOTE_MARKS, ReadQuoteMarks(text).marks);
}

void CentreOnOwnerWindow(HWND dialog, HWND owner) {
  RECT box;
  RECT ownerBox;
  GetWindowRect(dialog, &box);
  GetWindowRect(owner, &ownerBox);
  int32_t width = box.right - box.left;
  int32_t height = box.bottom - box.top;
  ScreenPoint at = CentreOnOwner(
      {ownerBox.left, ownerBox.top, ownerBox.right - ownerBox.left, ownerBox.bottom - ownerBox.top},
      width, height);
  MoveWindow(dialog, at.x, at.y, width, height, TRUE);
  ShowWindow(dialog, SW_RESTORE);
}

void InitSettingsDialog(HWND dialog, const DialogContext& context) {
  HANDLE rulesHold = HoldForReading(context.accountIniPath, rulesUnread);
  HANDLE settingsHold = HoldForReading(context.settingsIniPath, settingsUnread);
  BeginRuleListTracking(context.hostList, context.pluginList);
  LPARAM extended =
      SendMessageA(context.hostList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) | LVS_EX_FULLROWSELECT;
  SendMessageA(context.hostList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended);
  SendMessageA(context.pluginList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended);
  FillRuleLists(context.hostList, context.pluginList, context.accountIniPath);
  if (context.owner != nullptr) CentreOnOwnerWindow(dialog, context.owner);
  SendDlgItemMessageA(dialog, PluginSettings.IsQelvo ? IDC_TO_HONEY : IDC_TO_DARLING, BM_SETCHECK,
                      BST_CHECKED, 0);
  for (const OptionBox& box : kOptionBoxes)
    CheckIf(dialog, box.control, PluginSettings.*box.row.field);
  // From the file again, so that the fields show the stored texts whole.
  ShowStoredText(dialog, context, IDC_HONEY_NAME, mailbox_ini::Hname);
  ShowStoredText(dialog, context, IDC_DARLING_NAME, mailbox_ini::Dname);
  ShowStoredText(dialog, context, IDC_HONEY_ADDRESS, mailbox_ini::Haddr);
  ShowStoredText(dialog, context, IDC_DARLING_ADDRESS, mailbox_ini::Daddr);
  ShowStoredQuoteMarks(dialog, context);
  ReleaseHold(settingsHold);
  ReleaseHold(rulesHold);
  if (settingsUnread) TellFileProblem(dialog, kSettingsNotReadFormat, context.settingsIniPath);
  if (rulesUnread) TellFileProblem(dialog, kRulesNotReadFormat, context.accountIniPath);
}

bool WritePartner(HWND dialog, const DialogContext& context, const PartnerFields& fields) {
  char name[kDialogTextSize];
  char address[kDialogTextSize];
  GetDlgItemTextA(dialog, fields.nameControl, name, sizeof name);
  GetDlgItemTextA(dialog, fields.addressControl, address, sizeof address);
  return WriteSetting(context, fields.name, name) && WriteSetting(context, fields.address, address);
}

void ApplyPartner(HWND dialog, const PartnerFields& fields) {
  char name[kDialogTextSize];
  char address[kDialogTextSize];
  GetDlgItemTextA(dialog, fields.nameControl, name, sizeof name);
  GetDlgItemTextA(dialog, fields.addressControl, address, sizeof address);
  BuildPartnerIdentity(fields.partner, address, name);
}

void TypedQuoteMarks(HWND dialog, char (&marks)[kDialogTextSize]) {
  GetDlgItemTextA(dialog, IDC_QUOTE_MARKS, marks, sizeof marks);
}

// The profile functions drop one pair of quotes around a value: marks that
// begin and end with the same quote get a pair of their own.
bool WriteQuoteMarks(HWND dialog, const DialogContext& context) {
  char marks[kDialogTextSize];
  TypedQuoteMarks(dialog, marks);
  std::string_view typed = marks;
  const bool enclosed = typed.size() >= 2 && (typed.front() == '"' || typed.front() == '\'') &&
                        typed.back() == typed.front();
  char stored[kDialogTextSize + 2] = "";
  if (enclosed) AppendText(stored, sizeof stored, "\"");
  AppendText(stored, sizeof stored, typed);
  if (enclosed) AppendText(stored, sizeof stored, "\"");
  return WriteSetting(context, mailbox_ini::qmarks, stored);
}

// Marks with a blank, a control character, any other byte that is no mark,
// or more than eight of them are refused with the field shown.
bool QuoteMarksAcceptable(HWND dialog) {
  char marks[kDialogTextSize];
  TypedQuoteMarks(dialog, marks);
  QuoteMarkReading reading = ReadQuoteMarks(marks);
  if (!reading.hasBlank && !reading.hasControl && !reading.hasOtherByte && !reading.tooMany)
    return true;
  MessageBoxA(dialog, kQuoteMarksRefused, kSavingCaption, MB_OK | MB_ICONEXCLAMATION);
  HWND field = GetDlgItem(dialog, IDC_QUOTE_MARKS);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
  return false;
}

int ChosenPartner(HWND dialog) {
  return IsChecked(dialog, IDC_TO_HONEY) ? kPartnerHoney : kPartnerDarling;
}

// Writes what the dialog shows to Mailbox.ini; false at the first key that
// could not be written.
bool WriteDialogSettings(HWND dialog, const DialogContext& context) {
  int partner = ChosenPartner(dialog);
  if (partner != PluginSettings.IsQelvo &&
      !WriteSetting(context, mailbox_ini::IsQelvo, partner == kPartnerHoney ? 1 : 0))
    return false;
  for (const OptionBox& box : kOptionBoxes)
    if (!WriteSetting(context, box.row, IsChecked(dialog, box.control) ? 1 : 0)) return false;
  return WritePartner(dialog, context, kHoneyFields) &&
         WritePartner(dialog, context, kDarlingFields) && WriteQuoteMarks(dialog, context);
}

// Puts the written settings in force.
void ApplyDialogSettings(HWND dialog) {
  int partner = ChosenPartner(dialog);
  PluginSettings.IsQelvo = partner;
  for (const OptionBox& box : kOptionBoxes)
    PluginSettings.*box.row.field = IsChecked(dialog, box.control) ? 1 : 0;
  ApplyPartner(dialog, kHoneyFields);
  ApplyPartner(dialog, kDarlingFields);
  char marks[kDialogTextSize];
  TypedQuoteMarks(dialog, marks);
  SetExtraQuoteMarks(marks, ShiftJisCharacterToUtf16);
}

// Tells the user which rule cannot be saved whole and shows it; the dialog
// stays open with nothing written.
bool RulesSavable(HWND dialog, const DialogContext& context) {
  int row = FindUnsavableRule(context.pluginList);
  if (row < 0) return true;
  char text[kDialogTextSize];
  wsprintfA(text, kRuleTooLongFormat, row + 1);
  MessageBoxA(dialog, text, kSavingCaption, MB_OK | MB_ICONEXCLAMATION);
  ShowRuleRow(context.pluginList, row);
  SetFocus(context.pluginList);
  return false;
}

// Rows past the 500 that are saved: the user says whether to save the rest
// without them.
bool RuleCountAccepted(HWND dialog, const DialogContext& context) {
  int rows = static_cast<int>(SendMessageA(context.pluginList, LVM_GETITEMCOUNT, 0, 0));
  if (rows <= kMaxRules) return true;
  char text[kDialogTextSize];
  wsprintfA(text, kRulesOverLimitFormat, rows - kMaxRules);
  return MessageBoxA(dialog, text, kSavingCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// Each file is written before what it holds is put in force, so that a
// failed write leaves the dialog open with the user's edits, and pressing OK
// again writes everything anew.
// A file that could not be read as the dialog opened is left as it is, and
// what it holds stays in force.
void ConfirmSettings(HWND dialog, const DialogContext& context) {
  if (!settingsUnread && !QuoteMarksAcceptable(dialog)) return;
  if (!rulesUnread && (!RulesSavable(dialog, context) || !RuleCountAccepted(dialog, context)))
    return;
  if (!settingsUnread) {
    if (!WriteDialogSettings(dialog, context)) {
      TellFileProblem(dialog, kSettingsNotWrittenFormat, context.settingsIniPath);
      return;
    }
    ApplyDialogSettings(dialog);
  }
  if (!rulesUnread) {
    if (!SaveRuleList(context.pluginList, context.accountIniPath)) {
      TellFileProblem(dialog, kRulesNotWrittenFormat, context.accountIniPath);
      return;
    }
    LoadRuleTable(ProfileFileReader(context.accountIniPath), RuleTable);
  }
  EndRuleListTracking(context.hostList, context.pluginList);
  EndDialog(dialog, IDOK);
}

void PickLevelColour(HWND dialog, const DialogContext& context, const NumberKey& row) {
  int32_t& colour = PluginSettings.*row.field;
  if (ChooseQuoteColour(dialog, colour) && !WriteSetting(context, row, colour))
    TellFileProblem(dialog, kColourNotWrittenFormat, context.settingsIniPath);
}

}  // namespace

int ChooseQuoteColour(HWND owner, int32_t& colour) {
  CHOOSECOLORA choice = {};
  static_assert(sizeof choice == 36, "the record the colour chooser expects");
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = owner;
  choice.rgbResult = static_cast<COLORREF>(colour);
  choice.lpCustColors = customColours;
  choice.Flags = CC_RGBINIT;
  if (ChooseColorA(&choice)) {
    colour = static_cast<int32_t>(choice.rgbResult);
    return 1;
  }
  if (DWORD error = CommDlgExtendedError()) {
    char text[256];
    wsprintfA(text, kColourErrorFormat, error);
    MessageBoxA(owner, text, kColourErrorCaption, MB_OK);
  }
  return 0;
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The lists notify the dialog of every row they are given: only the two
  // messages handled here ask the host for the paths.
  if (message != WM_INITDIALOG && message != WM_COMMAND) return FALSE;
  DialogContext context = ContextOf(dialog);
  if (message == WM_INITDIALOG) {
    if (!PathsUsable(dialog, context)) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    InitSettingsDialog(dialog, context);
    return TRUE;
  }
  switch (LOWORD(wParam)) {
    case IDOK:
      ConfirmSettings(dialog, context);
      return TRUE;
    case IDCANCEL:
      EndRuleListTracking(context.hostList, context.pluginList);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDC_COLOUR_LEVEL1:
      PickLevelColour(dialog, context, mailbox_ini::line1);
      return FALSE;
    case IDC_COLOUR_LEVEL2:
      PickLevelColour(dialog, context, mailbox_ini::line2);
      return FALSE;
    case IDC_COLOUR_LEVEL3:
      PickLevelColour(dialog, context, mailbox_ini::line3);
      return FALSE;
    case IDC_ADD_RULES:
      AddHostRules(context.hostList, context.pluginList);
      return FALSE;
    case IDC_DELETE_RULES:
      DeleteRules(context.pluginList);
      return FALSE;
    case IDC_RULES_UP:
      MoveRulesUp(context.pluginList);
      return FALSE;
    case IDC_RULES_DOWN:
      MoveRulesDown(context.pluginList);
      return FALSE;
    case IDC_TRY_MAIL:
      TryMailInDialog(dialog, context.pluginList);
      return FALSE;
  }
  return FALSE;
}

INT_PTR kovinard::ShowSettingsDialog(HWND owner) {
  return DialogBoxParamA(pluginInstance, MAKEINTRESOURCEA(SETTINGS_DIALOG), owner,
                         SettingsDialogProc, 0);
}
