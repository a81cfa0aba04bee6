#include "dialog/dialog_geometry.h"

namespace kovinard {

ScreenPoint CentreOnOwner(const ScreenBox& owner, int32_t width, int32_t height) {
  int32_t centredLeft = owner.left + (owner.width - width) / 2;
  // Clearing the low bits of the two's-complement value rounds toward minus
  // infinity, also for positions left of the screen.
  uint32_t rounded = static_cast<uint32_t>(centredLeft + 4) & ~uint32_t{7};
  return {static_cast<int32_t>(rounded), owner.top + (owner.height - height) / 2};
}

}  // namespace kovinard
