// Where the settings dialog goes on the screen.
#pragma once

#include <cstdint>

namespace kovinard {

struct ScreenBox {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

struct ScreenPoint {
  int32_t x;
  int32_t y;
};

// Centres a window of the given size on its owner. The left edge goes to the
// nearest multiple of 8 pixels (a remainder of exactly 4 rounds up); the top
// edge is not rounded. Both halvings round toward zero.
ScreenPoint CentreOnOwner(const ScreenBox& owner, int32_t width, int32_t height);

}  // namespace kovinard
