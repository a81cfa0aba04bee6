/*
 * Counts the marks that begin a Shift_JIS line and turns a level into one of the user's colours,
 * folding deeper levels first.
 */
#include "quote/quote_level.h"

#include "quote/quote_mark_scan.h"
#include "settings/settings_store.h"

int QuoteLevel(std::string_view text) {
  auto read = [text](size_t at) { return kovinard::ShiftJisCharacterAt(text, at); };
  return kovinard::ScanLeadingMarks(read, kovinard::MarkForm::ShiftJis, text.size()).level;
}

int FoldQuoteLevel(int level) {
  if (level <= 3) return level;
  if (PluginSettings.over3 != 0) return 3;
  // Colours repeat in threes: level 4 gives 1, 5 gives 2, and 6 leaves 0, which becomes 3.
  int folded = level % 3;
  return folded == 0 ? 3 : folded;
}

int32_t QuoteColourForLevel(int level) {
  if (level == 0) return PluginSettings.TextColor;
  switch (FoldQuoteLevel(level)) {
    case 1:
      return PluginSettings.line1;
    case 2:
      return PluginSettings.line2;
    default:
      return PluginSettings.line3;
  }
}
