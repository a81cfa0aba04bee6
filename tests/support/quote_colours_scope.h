// The quote colours that a test puts in PluginSettings, for the tests of
// both tiers. The settings it found come back when the scope ends, so that
// the order of the tests does not matter.
#pragma once

#include <cstdint>

#include "settings/settings_store.h"

namespace test_support {

class ScopedQuoteColours {
 public:
  ScopedQuoteColours(int32_t text, int32_t line1, int32_t line2, int32_t line3)
      : saved_(PluginSettings) {
    PluginSettings.TextColor = text;
    PluginSettings.line1 = line1;
    PluginSettings.line2 = line2;
    PluginSettings.line3 = line3;
  }
  ~ScopedQuoteColours() { PluginSettings = saved_; }
  ScopedQuoteColours(const ScopedQuoteColours&) = delete;
  ScopedQuoteColours& operator=(const ScopedQuoteColours&) = delete;

 private:
  kovinard::PluginSettingsRecord saved_;
};

}  // namespace test_support
