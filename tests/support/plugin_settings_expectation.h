// PluginSettings against the numbers a test expects, each told by its key's
// name, for the loading tests of both tiers.
#pragma once

#include <gtest/gtest.h>

#include "settings/settings_store.h"

namespace test_support {

inline void ExpectPluginSettings(const kovinard::PluginSettingsRecord& expected) {
  namespace keys = kovinard::mailbox_ini;
  for (const kovinard::NumberKey& row :
       {keys::IsQelvo, keys::over3, keys::copym, keys::uplow, keys::another, keys::line1,
        keys::line2, keys::line3, keys::TextColor})
    EXPECT_EQ(PluginSettings.*row.field, expected.*row.field) << row.section << "/" << row.key;
}

}  // namespace test_support
