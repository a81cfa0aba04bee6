// The user's settings as the plug-in holds them in memory, and the two
// partners' strings derived from them.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/profile_reader.h"

namespace kovinard {

inline constexpr char kSettingsSection[] = "WEXORIM";
inline constexpr char kEditorSection[] = "Editor";

inline constexpr char kHoneyDefaultName[] = "Your Honey";
inline constexpr char kDarlingDefaultName[] = "Your Darling";
// Placeholders of a reserved example domain, shown until the user sets the
// real addresses.
inline constexpr char kHoneyDefaultAddress[] = "honey@example.com";
inline constexpr char kDarlingDefaultAddress[] = "darling@example.com";

inline constexpr int32_t kDefaultIsQelvo = 1;
inline constexpr int32_t kDefaultOver3 = 1;
inline constexpr int32_t kDefaultCopym = 0;
inline constexpr int32_t kDefaultUplow = 0;
inline constexpr int32_t kDefaultAnother = 0;
inline constexpr int32_t kDefaultLine1 = 12615680;  // 0xC08000
inline constexpr int32_t kDefaultLine2 = 32768;     // 0x008000
inline constexpr int32_t kDefaultLine3 = 4227200;   // 0x408080
inline constexpr int32_t kDefaultTextColor = 0;

inline constexpr int kPartnerDarling = 0;
inline constexpr int kPartnerHoney = 1;
inline constexpr size_t kSettingsTextSize = 256;
inline constexpr size_t kPathSize = 260;
inline constexpr size_t kDialogTextSize = 512;

struct PluginSettingsRecord {
  int32_t IsQelvo;
  int32_t over3;
  int32_t copym;
  int32_t uplow;
  int32_t another;
  int32_t line1;
  int32_t line2;
  int32_t line3;
  int32_t TextColor;
};

struct PartnerRecord {
  char menuCaption[kovinard::kSettingsTextSize];
  char address[kovinard::kSettingsTextSize];
  char recipientText[kovinard::kSettingsTextSize];
};

// A key of Mailbox.ini that holds a number: where it lies, what a missing key
// gives, and the PluginSettings field it fills.
struct NumberKey {
  const char* section;
  const char* key;
  int32_t fallback;
  int32_t PluginSettingsRecord::*field;
};

// A key that holds a text (the partners' names and addresses, which live in
// PartnerIdentity rather than in PluginSettings).
struct TextKey {
  const char* section;
  const char* key;
  const char* fallback;
};

// Every key of Mailbox.ini that the plug-in reads or writes. The store, the
// dialog, the send window and the rule checker all name keys through these.
namespace mailbox_ini {
inline constexpr NumberKey IsQelvo = {kSettingsSection, "IsQelvo", kDefaultIsQelvo,
                                      &PluginSettingsRecord::IsQelvo};
inline constexpr NumberKey over3 = {kSettingsSection, "over3", kDefaultOver3,
                                    &PluginSettingsRecord::over3};
inline constexpr NumberKey copym = {kSettingsSection, "copym", kDefaultCopym,
                                    &PluginSettingsRecord::copym};
inline constexpr NumberKey uplow = {kSettingsSection, "uplow", kDefaultUplow,
                                    &PluginSettingsRecord::uplow};
inline constexpr NumberKey another = {kSettingsSection, "another", kDefaultAnother,
                                      &PluginSettingsRecord::another};
inline constexpr TextKey Hname = {kSettingsSection, "Hname", kHoneyDefaultName};
inline constexpr TextKey Haddr = {kSettingsSection, "Haddr", kHoneyDefaultAddress};
inline constexpr TextKey Dname = {kSettingsSection, "Dname", kDarlingDefaultName};
inline constexpr TextKey Daddr = {kSettingsSection, "Daddr", kDarlingDefaultAddress};
// The user's own quote marks besides ">" and "|"; empty: none.
inline constexpr TextKey qmarks = {kSettingsSection, "qmarks", ""};
inline constexpr NumberKey line1 = {kSettingsSection, "line1", kDefaultLine1,
                                    &PluginSettingsRecord::line1};
inline constexpr NumberKey line2 = {kSettingsSection, "line2", kDefaultLine2,
                                    &PluginSettingsRecord::line2};
inline constexpr NumberKey line3 = {kSettingsSection, "line3", kDefaultLine3,
                                    &PluginSettingsRecord::line3};
inline constexpr NumberKey TextColor = {kEditorSection, "TextColor", kDefaultTextColor,
                                        &PluginSettingsRecord::TextColor};
}  // namespace mailbox_ini

}  // namespace kovinard

extern kovinard::PluginSettingsRecord PluginSettings;
// Index 0 is the Darling, index 1 the Honey.
extern kovinard::PartnerRecord PartnerIdentity[2];

namespace kovinard {

// Index of the partner whom the partner mail command writes to.
int ChosenPartnerIndex();

// Fills the PluginSettings field of `row` from its key.
void ReadSetting(const ProfileReader& profile, const NumberKey& row);

// Fills PluginSettings and both PartnerIdentity records from the keys of
// Mailbox.ini that `profile` reads.
void LoadSettingsFrom(const ProfileReader& profile);

}  // namespace kovinard

// Sets a partner's address and recipient text ("address (name)", or the bare
// address when the name is empty). Texts longer than a field are cut to 255
// bytes; a recipient text that would not fit whole falls back to the bare
// address, so that the mail still reaches the partner.
void BuildPartnerIdentity(int partner, std::string_view address, std::string_view name);
