// The user's settings as the plug-in holds them in memory, and the two
// partners' strings derived from them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovinard {

inline constexpr char kSettingsSection[] = "WEXORIM";
inline constexpr char kEditorSection[] = "Editor";
inline constexpr char kMailboxIniName[] = "Mailbox.ini";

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

}  // namespace kovinard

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

extern PluginSettingsRecord PluginSettings;
// Index 0 is the Darling, index 1 the Honey.
extern PartnerRecord PartnerIdentity[2];

// Index of the partner whom the partner mail command writes to.
int ChosenPartnerIndex();

// Sets a partner's address and recipient text ("address (name)", or the bare
// address when the name is empty). Texts longer than a field are cut to 255
// bytes; a recipient text that would not fit whole falls back to the bare
// address, so that the mail still reaches the partner.
void BuildPartnerIdentity(int partner, std::string_view address, std::string_view name);
