/*
 * Holds the settings and both partners' strings as globals and fills them through a ProfileReader.
 * LoadSettingsFrom walks the key rows: number rows land in PluginSettings, while name and address
 * rows pass through LoadPartner to BuildPartnerIdentity, which derives the recipient text.
 */
#include "settings/settings_store.h"

#include "text/bounded_text.h"

kovinard::PluginSettingsRecord PluginSettings;

kovinard::PartnerRecord PartnerIdentity[2] = {
    {"ダーリン(&D)", "darling@example.com", "darling@example.com (darling)"},
    {"ハニー(&O)", "honey@example.com", "honey@example.com (honey)"},
};

int kovinard::ChosenPartnerIndex() {
  // Any value other than 0 chooses the Honey.
  return PluginSettings.IsQelvo == 0 ? kovinard::kPartnerDarling : kovinard::kPartnerHoney;
}

void BuildPartnerIdentity(int partner, std::string_view address, std::string_view name) {
  using kovinard::AppendText;
  using kovinard::CopyText;
  // The index is used as it comes, so partner must be 0 or 1. The menu caption is left alone.
  kovinard::PartnerRecord& record = PartnerIdentity[partner];
  CopyText(record.address, sizeof record.address, address);
  // Taken from the stored copy, so that a cut address is the same in both fields.
  std::string_view storedAddress = record.address;
  CopyText(record.recipientText, sizeof record.recipientText, storedAddress);
  if (name.empty()) return;
  size_t needed = storedAddress.size() + 2 + name.size() + 1;
  // The zero byte needs room too, so 255 fits and 256 keeps the bare address copied above.
  if (needed >= sizeof record.recipientText) return;
  AppendText(record.recipientText, sizeof record.recipientText, " (");
  AppendText(record.recipientText, sizeof record.recipientText, name);
  AppendText(record.recipientText, sizeof record.recipientText, ")");
}

void kovinard::ReadSetting(const ProfileReader& profile, const NumberKey& row) {
  PluginSettings.*row.field = profile.readInt(profile.context, row.section, row.key, row.fallback);
}

namespace {

void LoadPartner(const kovinard::ProfileReader& profile, int partner,
                 const kovinard::TextKey& nameRow, const kovinard::TextKey& addressRow) {
  char name[kovinard::kSettingsTextSize];
  char address[kovinard::kSettingsTextSize];
  profile.readText(profile.context, nameRow.section, nameRow.key, nameRow.fallback, name,
                   sizeof name);
  profile.readText(profile.context, addressRow.section, addressRow.key, addressRow.fallback,
                   address, sizeof address);
  BuildPartnerIdentity(partner, address, name);
}

}  // namespace

void kovinard::LoadSettingsFrom(const ProfileReader& profile) {
  for (const NumberKey& row : {mailbox_ini::IsQelvo, mailbox_ini::over3, mailbox_ini::copym,
                               mailbox_ini::uplow, mailbox_ini::another})
    ReadSetting(profile, row);
  // Both partners are loaded whatever IsQelvo says, so either record is ready when the choice
  // changes.
  LoadPartner(profile, kPartnerHoney, mailbox_ini::Hname, mailbox_ini::Haddr);
  LoadPartner(profile, kPartnerDarling, mailbox_ini::Dname, mailbox_ini::Daddr);
  for (const NumberKey& row :
       {mailbox_ini::line1, mailbox_ini::line2, mailbox_ini::line3, mailbox_ini::TextColor})
    ReadSetting(profile, row);
}
