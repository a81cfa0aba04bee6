/*
 * Checks how deeply a line is quoted and which colour that depth gets. QuoteLevel counts the marks
 * at the start of a line, passing over spaces, until another character ends the count;
 * SetExtraQuoteMarks adds the user's own marks. FoldQuoteLevel brings a deep level back to 1 to 3,
 * capping or cycling as PluginSettings.over3 says, and QuoteColourForLevel turns the level into
 * one of the set colours. Marks and settings are shared state, so a test has to set what it relies
 * on before it calls them.
 */
#include <gtest/gtest.h>

#include <string>

#include "quote/quote_level.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"
#include "tests/support/quote_colours_scope.h"

namespace {

TEST(QuoteLevel, CountsMarksWithBlanksAroundThem) {
  struct Case {
    std::string text;
    int level;
  };
  // Only the space is a blank: a tab ends the count before the mark behind it. Marks after the
  // first other character do not count, so ">a>" is 1.
  const Case cases[] = {
      {"> > a", 2},         {" >|>a", 3}, {">a>", 1},  {"  >  > a", 2},   {"|| text", 2},
      {">>>>", 4},          {"   ", 0},   {"\t> ", 0}, {"\x81\x84 a", 0},  // full-width
                                                                           // greater-than sign
      {"\x81\x40> a", 0},  // full-width space before a mark
      {"> \x81\x84> a", 1}, {"a > b", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteLevel(c.text), c.level) << "'" << c.text << "'";
}

TEST(QuoteLevel, UsersMarksCountAsWholeCharacters) {
  struct Case {
    std::string text;
    int without;
    int with;  // with "＞" and ":" as the user's marks
  };
  // In the second case '>', two full-width marks and ':' make 4; without the user's marks the
  // count ends at the first full-width one, leaving 1. Reading byte by byte would take the trail
  // byte 0x7C for a '|'.
  const Case cases[] = {
      {"\x81\x84 a", 0, 1},
      {"> \x81\x84\x81\x84:a", 1, 4},
      {"\x81\x40\x81\x84 a", 0, 0},  // the full-width space is no blank
      {"\x81\x7C a", 0, 0},          // a character whose trail byte is "|"
      {"\x81", 0, 0},                // a lead byte at the end
      {": a", 0, 1},
  };
  for (bool with : {false, true}) {
    kovinard::SetExtraQuoteMarks(with ? "\x81\x84:" : "", nullptr);
    for (const Case& c : cases) EXPECT_EQ(QuoteLevel(c.text), with ? c.with : c.without) << c.text;
  }
  // The marks outlast the test, so they are emptied for those that follow.
  kovinard::SetExtraQuoteMarks("", nullptr);
}

TEST(QuoteLevel, StopsAtTheEndOfTheGivenText) {
  // The view keeps a line's bytes in a larger buffer: only the view is read.
  const char bytes[] = ">>>>";
  EXPECT_EQ(QuoteLevel(std::string_view(bytes, 2)), 2);
}

class QuoteFolding : public ::testing::Test {
 private:
  // Four different colours, for plain text and levels 1 to 3, so that the colour returned tells
  // which level was chosen.
  test_support::ScopedQuoteColours colours_{0x000001, 0x000011, 0x000022, 0x000033};
};

TEST_F(QuoteFolding, FoldsAndColoursEachLevelByOver3) {
  struct Case {
    int level;
    int foldedOver3;
    int foldedCycling;
    int32_t colourOver3;
    int32_t colourCycling;
  };
  // Cycling gives (level - 1) % 3 + 1, so 4 becomes 1, 5 becomes 2 and 6 becomes 3.
  const Case cases[] = {
      {0, 0, 0, 0x01, 0x01}, {1, 1, 1, 0x11, 0x11}, {2, 2, 2, 0x22, 0x22},
      {3, 3, 3, 0x33, 0x33}, {4, 3, 1, 0x33, 0x11}, {5, 3, 2, 0x33, 0x22},
      {6, 3, 3, 0x33, 0x33}, {7, 3, 1, 0x33, 0x11}, {9, 3, 3, 0x33, 0x33},
  };
  for (const Case& c : cases) {
    PluginSettings.over3 = 1;
    // Level 0 is plain text and is not folded; only its colour is checked.
    if (c.level > 0) {
      EXPECT_EQ(FoldQuoteLevel(c.level), c.foldedOver3) << c.level;
    }
    EXPECT_EQ(QuoteColourForLevel(c.level), c.colourOver3) << c.level;
    PluginSettings.over3 = 0;
    if (c.level > 0) {
      EXPECT_EQ(FoldQuoteLevel(c.level), c.foldedCycling) << c.level;
    }
    EXPECT_EQ(QuoteColourForLevel(c.level), c.colourCycling) << c.level;
  }
}

TEST_F(QuoteFolding, AnyNonZeroOver3CapsAtThree) {
  PluginSettings.over3 = 7;
  EXPECT_EQ(FoldQuoteLevel(4), 3);
  EXPECT_EQ(QuoteColourForLevel(5), 0x33);
}

// Level 4 cycles to level 1 and so takes line1; the new value must show at the very next call.
TEST_F(QuoteFolding, ColoursAreReadAtEachCall) {
  PluginSettings.over3 = 0;
  EXPECT_EQ(QuoteColourForLevel(4), 0x11);
  PluginSettings.line1 = 0x123456;
  EXPECT_EQ(QuoteColourForLevel(4), 0x123456);
}

}  // namespace
