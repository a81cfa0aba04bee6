#include "settings/settings_store.h"

#include "text/bounded_text.h"

kovinard::PluginSettingsRecord PluginSettings;

kovinard::PartnerRecord PartnerIdentity[2] = {
    {"ダーリン(&D)", "darling@example.com", "darling@example.com (darling)"},
    {"ハニー(&O)", "honey@example.com", "honey@example.com (honey)"},
};

int kovinard::ChosenPartnerIndex() {
  return PluginSettings.IsQelvo == 0 ? kovinard::kPartnerDarling : kovinard::kPartnerHoney;
}

void BuildPartnerIdentity(int partner, std::string_view address, std::string_view name) {
  using kovinard::AppendText;
  using kovinard::CopyText;
  kovinard::PartnerRecord& record = PartnerIdentity[partner];
  CopyText(record.address, sizeof record.address, address);
  std::string_view storedAddress = record.address;
  CopyText(record.recipientText, sizeof record.recipientText, storedAddress);
  if (name.empty()) return;
  size_t needed = storedAddress.size() + 2 + name.size() + 1;
  if (needed >= sizeof record.recipientText) return;
  AppendText(record.recipientText, sizeof record.recipientText, " (");
  AppendText(record.recipientText, sizeof record.recipientText, name);
  AppendText(record.recipientText, sizeof record.recipientText, ")");
}
