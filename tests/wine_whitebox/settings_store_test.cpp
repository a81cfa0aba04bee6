// Reading Mailbox.ini with the real profile functions, with the plug-in's
// code linked into the stand-in host.
#include <string>

#include "host/host_api.h"
#include "settings/settings_store.h"
#include "settings/settings_store_win.h"
#include "tests/support/plugin_settings_expectation.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

class SettingsStoreTest : public wine_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_EQ(BindHostApi(), 1);
    // PluginSettings is a global; without this, values loaded by an earlier test could pass for
    // ones that LoadSettings set.
    PluginSettings = {};
  }
  // The section comes last and defaults to the plug-in's own, since TextColor is the one key
  // written to another section, Editor.
  void Write(const char* key, const std::string& value, const char* section = "WEXORIM") {
    wine_test::WriteIni(MailboxIni(), section, key, value);
  }
};

TEST_F(SettingsStoreTest, DefaultsWithoutAFile) {
  LoadSettings();
  // IsQelvo, over3, copym, uplow, another, line1, line2, line3, TextColor.
  test_support::ExpectPluginSettings({1, 1, 0, 0, 0, 12615680, 32768, 4227200, 0});
  // Entry 1 is the partner of the Hname and Haddr keys, entry 0 that of Dname and Daddr.
  EXPECT_STREQ(PartnerIdentity[1].recipientText, "honey@example.com (Your Honey)");
  EXPECT_STREQ(PartnerIdentity[0].recipientText, "darling@example.com (Your Darling)");
  EXPECT_STREQ(PartnerIdentity[1].address, "honey@example.com");
  EXPECT_STREQ(PartnerIdentity[0].address, "darling@example.com");
}

TEST_F(SettingsStoreTest, StoredValuesOfBothSections) {
  // Each number stored here differs from its default in the test above, so a key that is not read
  // cannot go unnoticed.
  Write("IsQelvo", "0");
  Write("over3", "0");
  Write("copym", "1");
  Write("uplow", "1");
  Write("another", "1");
  Write("Hname", "花子");
  Write("Haddr", "hanako@example.jp");
  Write("Dname", "");
  Write("Daddr", "taro@example.jp");
  Write("line1", "255");
  Write("line2", "65280");
  Write("line3", "16711680");
  Write("TextColor", "8421504", "Editor");
  LoadSettings();
  test_support::ExpectPluginSettings({0, 0, 1, 1, 1, 255, 65280, 16711680, 8421504});
  EXPECT_STREQ(PartnerIdentity[1].recipientText, "hanako@example.jp (花子)");
  // An empty name makes the recipient the bare address.
  EXPECT_STREQ(PartnerIdentity[0].recipientText, "taro@example.jp");
  // IsQelvo was stored as 0, which picks entry 0.
  EXPECT_EQ(kovinard::ChosenPartnerIndex(), 0);
}

TEST_F(SettingsStoreTest, JunkValuesGiveWhatTheProfileFunctionsGive) {
  const char* junk[][2] = {{"IsQelvo", "5"}, {"over3", "abc"}, {"copym", "12xyz"},
                           {"uplow", "-3"},  {"another", ""},  {"line1", "99999999999"}};
  for (auto& entry : junk) Write(entry[0], entry[1]);
  LoadSettings();
  const std::string file = MailboxIni();
  // The expected numbers come from the profile function itself, with the same fallbacks as the
  // defaults, so the test does not lay down what "abc" or a number too large for 32 bits turns
  // into. The function returns an unsigned value; the cast makes a negative one comparable with
  // the signed settings.
  auto profile = [&](const char* key, int fallback) {
    return static_cast<int32_t>(GetPrivateProfileIntA("WEXORIM", key, fallback, file.c_str()));
  };
  // The 5 is kept as it was read, not reduced to 1.
  EXPECT_EQ(PluginSettings.IsQelvo, 5);
  EXPECT_EQ(kovinard::ChosenPartnerIndex(), 1);  // any non-zero value picks the Honey
  EXPECT_EQ(PluginSettings.over3, profile("over3", 1));
  EXPECT_EQ(PluginSettings.copym, profile("copym", 0));
  EXPECT_EQ(PluginSettings.uplow, profile("uplow", 0));
  EXPECT_EQ(PluginSettings.another, profile("another", 0));
  EXPECT_EQ(PluginSettings.line1, profile("line1", 12615680));
}

TEST_F(SettingsStoreTest, OverlongNamesAndAddressesAreCutTo255Bytes) {
  std::string name(300, 'n');
  std::string address(300, 'a');
  Write("Hname", name);
  Write("Haddr", address);
  Write("Dname", "d");
  // 250 bytes and the 4 of " (d)" make 254, which still fits, so this partner keeps the form with
  // the name.
  Write("Daddr", std::string(250, 'b'));
  LoadSettings();
  EXPECT_EQ(std::string(PartnerIdentity[1].address), address.substr(0, 255));
  // "address (name)" cannot fit 255 bytes: the partner is written to by address.
  EXPECT_EQ(std::string(PartnerIdentity[1].recipientText), address.substr(0, 255));
  EXPECT_EQ(std::string(PartnerIdentity[0].recipientText), std::string(250, 'b') + " (d)");
}

TEST_F(SettingsStoreTest, MailboxPathTooLongForItsBufferGivesTheDefaults) {
  // Stored in the real file, and different from the default: reading 1 below shows that the file
  // was not used.
  Write("IsQelvo", "0");
  std::string mailbox = standin::Config().mailboxDir;
  // Padded to 250 bytes, which needs a mailbox path no longer than that, or the unsigned
  // subtraction wraps. With the backslash and "Mailbox.ini" the path comes to 262 bytes before its
  // terminator.
  standin::Config().mailboxDir = mailbox + std::string(250 - mailbox.size(), 'x') + "\\";
  LoadSettings();
  EXPECT_EQ(PluginSettings.IsQelvo, 1);
  EXPECT_STREQ(PartnerIdentity[1].recipientText, "honey@example.com (Your Honey)");
}

}  // namespace
