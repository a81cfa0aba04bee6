#include <gtest/gtest.h>

#include "dialog/dialog_geometry.h"

namespace {

using kovinard::CentreOnOwner;
using kovinard::ScreenBox;
using kovinard::ScreenPoint;

TEST(CentreOnOwner, RoundsTheLeftEdgeToEightPixelsAndNotTheTop) {
  struct Case {
    ScreenBox owner;
    int32_t width, height;
    ScreenPoint expected;
  };
  const Case cases[] = {
      {{100, 50, 800, 600}, 500, 400, {248, 150}},  // 254 rounds down
      {{13, 0, 640, 0}, 500, 0, {80, 0}},           // 83 rounds down
      {{0, 0, 1024, 0}, 501, 0, {264, 0}},          // 261.5 halves to 261, then 265 rounds down
      {{4, 7, 0, 3}, 0, 0, {8, 8}},                 // a remainder of exactly 4 rounds up
      {{3, 0, 0, 0}, 0, 0, {0, 0}},
      // Larger than the owner: left of and above it.
      {{-3, 10, 100, 100}, 200, 301, {-56, -90}},  // -53 goes to -56; -100.5 halves to -100
      {{-4, 0, 0, 0}, 0, 0, {0, 0}},               // -4 rounds up to 0
      {{-5, 0, 0, 0}, 0, 0, {-8, 0}},
      {{-301, -200, 40, 40},
       41,
       41,
       {-304, -200}},  // -0.5 halves to 0 on both axes; -297 goes to -304
  };
  for (const Case& c : cases) {
    ScreenPoint at = CentreOnOwner(c.owner, c.width, c.height);
    EXPECT_EQ(at.x, c.expected.x) << "owner left " << c.owner.left << " width " << c.owner.width
                                  << ", dialog width " << c.width;
    EXPECT_EQ(at.y, c.expected.y) << "owner top " << c.owner.top << " height " << c.owner.height
                                  << ", dialog height " << c.height;
  }
}

}  // namespace
