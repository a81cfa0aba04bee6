#include "settings/settings_store_win.h"

#include <windows.h>

#include "host/bounded_text.h"
#include "host/host_api.h"
#include "settings/settings_store.h"

using namespace kovinard;

int BuildMailboxIniPath(char (&path)[260]) {
  LPCSTR mailbox = HostApi.APAGetMailbox();
  return JoinPath(path, sizeof path, mailbox ? mailbox : "", kMailboxIniName);
}

namespace {

// An empty file path (a mailbox path too long for its buffer) names no file:
// every read then gives its default.
int32_t ReadInt(const char* section, const char* key, int32_t fallback, const char* file) {
  if (file[0] == '\0') return fallback;
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, fallback, file));
}

void ReadText(const char* key, const char* fallback, char (&value)[kSettingsTextSize],
              const char* file) {
  if (file[0] == '\0') {
    CopyText(value, sizeof value, fallback);
    return;
  }
  GetPrivateProfileStringA(kSettingsSection, key, fallback, value, sizeof value, file);
}

void LoadPartner(int partner, const char* nameKey, const char* nameDefault, const char* addressKey,
                 const char* addressDefault, const char* file) {
  char name[kSettingsTextSize];
  char address[kSettingsTextSize];
  ReadText(nameKey, nameDefault, name, file);
  ReadText(addressKey, addressDefault, address, file);
  BuildPartnerIdentity(partner, address, name);
}

}  // namespace

void LoadSettings() {
  char path[kPathSize];
  BuildMailboxIniPath(path);
  const char* file = path;
  PluginSettings.IsQelvo = ReadInt(kSettingsSection, "IsQelvo", kDefaultIsQelvo, file);
  PluginSettings.over3 = ReadInt(kSettingsSection, "over3", kDefaultOver3, file);
  PluginSettings.copym = ReadInt(kSettingsSection, "copym", kDefaultCopym, file);
  PluginSettings.uplow = ReadInt(kSettingsSection, "uplow", kDefaultUplow, file);
  PluginSettings.another = ReadInt(kSettingsSection, "another", kDefaultAnother, file);
  LoadPartner(kPartnerHoney, "Hname", kHoneyDefaultName, "Haddr", kHoneyDefaultAddress, file);
  LoadPartner(kPartnerDarling, "Dname", kDarlingDefaultName, "Daddr", kDarlingDefaultAddress, file);
  PluginSettings.line1 = ReadInt(kSettingsSection, "line1", kDefaultLine1, file);
  PluginSettings.line2 = ReadInt(kSettingsSection, "line2", kDefaultLine2, file);
  PluginSettings.line3 = ReadInt(kSettingsSection, "line3", kDefaultLine3, file);
  PluginSettings.TextColor = ReadInt(kEditorSection, "TextColor", kDefaultTextColor, file);
}
