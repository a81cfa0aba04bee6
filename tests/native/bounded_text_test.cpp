/*
 * Checks the bounded text helpers at the edge of their buffers: a whole result returns 1 and one
 * that does not fit returns 0, with a joined path emptied but other text cut.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "text/bounded_text.h"

namespace {

TEST(BoundedText, JoinPathWritesOnlyWholePaths) {
  char path[13];  // room for 12 bytes of text
  EXPECT_EQ(kovinard::JoinPath(path, sizeof path, "C:\\box\\", "a.ini"), 1);
  EXPECT_STREQ(path, "C:\\box\\a.ini");
  // Seven bytes and six make 13, which leaves no room for the terminator.
  EXPECT_EQ(kovinard::JoinPath(path, sizeof path, "C:\\box\\", "ab.ini"), 0);
  EXPECT_STREQ(path, "");
}

TEST(BoundedText, CopyAndAppendCut) {
  char text[6];
  EXPECT_EQ(kovinard::CopyText(text, sizeof text, "abc"), 1);
  EXPECT_EQ(kovinard::AppendText(text, sizeof text, "def"), 0);
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(kovinard::BoundedLength("abcdef", 3), 3u);
}

TEST(BoundedText, AppendDecimalWritesEveryDigitOrCuts) {
  struct Case {
    uint32_t number;
    const char* expected;
    int whole;
  } const cases[] = {{0, "k0", 1}, {7, "k7", 1}, {500, "k500", 1}, {4294967295u, "k4294", 0}};
  for (const Case& c : cases) {
    char text[6] = "k";
    EXPECT_EQ(kovinard::AppendDecimal(text, sizeof text, c.number), c.whole) << c.number;
    EXPECT_STREQ(text, c.expected);
  }
}

}  // namespace
