#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "rulecheck/ini_file.h"
#include "settings/settings_store.h"
#include "tests/support/plugin_settings_expectation.h"

namespace {

// The tests change the process-wide settings and partner strings; each gives
// them back as it found them, so that the order of the tests does not matter.
class PartnerStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = PluginSettings;
    std::copy(std::begin(PartnerIdentity), std::end(PartnerIdentity), savedPartners_);
  }
  void TearDown() override {
    PluginSettings = savedSettings_;
    std::copy(std::begin(savedPartners_), std::end(savedPartners_), PartnerIdentity);
  }

 private:
  kovinard::PluginSettingsRecord savedSettings_;
  kovinard::PartnerRecord savedPartners_[2];
};

TEST_F(PartnerStrings, InitialTextsBeforeStartUp) {
  // The built-in texts: placeholder address, then the role word in parentheses.
  EXPECT_STREQ(PartnerIdentity[0].address, kovinard::kDarlingDefaultAddress);
  EXPECT_EQ(std::string(PartnerIdentity[0].recipientText),
            std::string(kovinard::kDarlingDefaultAddress) + " (darling)");
  EXPECT_EQ(std::string(PartnerIdentity[1].recipientText),
            std::string(kovinard::kHoneyDefaultAddress) + " (honey)");
  EXPECT_STREQ(PartnerIdentity[1].menuCaption, "ハニー(&O)");
  EXPECT_STREQ(PartnerIdentity[0].menuCaption, "ダーリン(&D)");
}

// Each key is read in the section its row names: TextColor is the editor's.
TEST_F(PartnerStrings, LoadingReadsEveryKeyInItsSectionAndDefaultsTheMissingOnes) {
  const kovinard::IniFile mailbox = {
      "[WEXORIM]\nIsQelvo=0\nover3=0\ncopym=1\nuplow=1\nanother=1\nHname=花子\nHaddr=h@example.jp\n"
      "Dname=\nline1=255\nline2=65280\nTextColor=9\n[Editor]\nTextColor=8421504\nline3=7\n",
      true};
  kovinard::LoadSettingsFrom(kovinard::ProfileReaderFor(mailbox));
  // IsQelvo, over3, copym, uplow, another, line1, line2, line3, TextColor.
  test_support::ExpectPluginSettings({0, 0, 1, 1, 1, 255, 65280, kovinard::kDefaultLine3, 8421504});
  EXPECT_STREQ(PartnerIdentity[1].recipientText, "h@example.jp (花子)");
  EXPECT_STREQ(PartnerIdentity[0].recipientText, kovinard::kDarlingDefaultAddress);
}

TEST_F(PartnerStrings, ChosenPartnerFollowsIsQelvo) {
  struct Case {
    int32_t isQelvo;
    int partner;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{-1, 1}}) {
    PluginSettings.IsQelvo = c.isQelvo;
    EXPECT_EQ(kovinard::ChosenPartnerIndex(), c.partner) << c.isQelvo;
  }
}

TEST_F(PartnerStrings, RecipientTextFromAddressAndName) {
  struct Case {
    const char* address;
    const char* name;
    const char* recipient;
  };
  const Case cases[] = {
      {"a@example.com", "Your Honey", "a@example.com (Your Honey)"},
      {"a@example.com", "", "a@example.com"},
      {"", "Name", " (Name)"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    BuildPartnerIdentity(1, c.address, c.name);
    EXPECT_STREQ(PartnerIdentity[1].address, c.address);
    EXPECT_STREQ(PartnerIdentity[1].recipientText, c.recipient) << c.address << "|" << c.name;
  }
}

TEST_F(PartnerStrings, OverlongTextsAreCutAndNeverOverrun) {
  std::string address(300, 'a');
  BuildPartnerIdentity(0, address, "n");
  EXPECT_EQ(std::string(PartnerIdentity[0].address), address.substr(0, 255));
  // "address (name)" would not fit: the recipient is the bare (cut) address.
  EXPECT_EQ(std::string(PartnerIdentity[0].recipientText), address.substr(0, 255));

  std::string fits(250, 'b');
  BuildPartnerIdentity(0, fits, "xy");  // 250 + " (xy)" = 255 bytes: fits exactly
  EXPECT_EQ(std::string(PartnerIdentity[0].recipientText), fits + " (xy)");
  BuildPartnerIdentity(0, fits, "xyz");  // 256 bytes: falls back to the address
  EXPECT_EQ(std::string(PartnerIdentity[0].recipientText), fits);
  EXPECT_STREQ(PartnerIdentity[0].menuCaption, "ダーリン(&D)");
}

}  // namespace
