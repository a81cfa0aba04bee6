#include "settings/settings_store_win.h"

#include <windows.h>

#include "text/bounded_text.h"
#include "host/host_api.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"

using namespace kovinard;

int kovinard::BuildMailboxIniPath(char (&path)[kPathSize]) {
  LPCSTR mailbox = HostApi.APAGetMailbox();
  return JoinPath(path, sizeof path, mailbox ? mailbox : "", kMailboxIniName);
}

namespace {

// An empty file path (a mailbox path too long for its buffer) names no file:
// every read then gives its default.
void ReadNumber(const NumberKey& row, const char* file) {
  PluginSettings.*row.field =
      file[0] == '\0' ? row.fallback
                      : static_cast<int32_t>(GetPrivateProfileIntA(row.section, row.key, row.fallback, file));
}

void ReadText(const TextKey& row, char (&value)[kSettingsTextSize], const char* file) {
  if (file[0] == '\0') {
    CopyText(value, sizeof value, row.fallback);
    return;
  }
  GetPrivateProfileStringA(row.section, row.key, row.fallback, value, sizeof value, file);
}

char16_t ShiftJisToUtf16Win(uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  wchar_t character = 0;
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, 2, &character, 1) != 1) return 0;
  return static_cast<char16_t>(character);
}

void LoadPartner(int partner, const TextKey& nameRow, const TextKey& addressRow, const char* file) {
  char name[kSettingsTextSize];
  char address[kSettingsTextSize];
  ReadText(nameRow, name, file);
  ReadText(addressRow, address, file);
  BuildPartnerIdentity(partner, address, name);
}

}  // namespace

void LoadSettings() {
  char path[kPathSize];
  BuildMailboxIniPath(path);
  const char* file = path;
  for (const NumberKey& row : {mailbox_ini::IsQelvo, mailbox_ini::over3, mailbox_ini::copym,
                               mailbox_ini::uplow, mailbox_ini::another})
    ReadNumber(row, file);
  LoadPartner(kPartnerHoney, mailbox_ini::Hname, mailbox_ini::Haddr, file);
  LoadPartner(kPartnerDarling, mailbox_ini::Dname, mailbox_ini::Daddr, file);
  for (const NumberKey& row : {mailbox_ini::line1, mailbox_ini::line2, mailbox_ini::line3,
                               mailbox_ini::TextColor})
    ReadNumber(row, file);
  char marks[kSettingsTextSize];
  ReadText(mailbox_ini::qmarks, marks, file);
  UseQuoteMarks(marks);
}

void kovinard::UseQuoteMarks(std::string_view marks) { SetExtraQuoteMarks(marks, ShiftJisToUtf16Win); }
