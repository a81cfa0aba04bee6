#include "receipt/popup_region.h"

#include <limits>

namespace kovinard {

namespace {

bool Opaque(uint32_t pixel) { return (pixel & 0xFFFFFF) != kSeeThroughColour; }

}  // namespace

size_t RegionBufferSize(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return 0;
  // The described size is a 32-bit field, and size_t has at least 32 bits.
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > kLimit / 16 - 2) return 0;
  return static_cast<size_t>((pixels + 2) * 16);
}

uint32_t AppendRowRuns(const uint32_t* row, int32_t width, int32_t y, RegionRect* rectangles,
                       uint32_t count) {
  int32_t x = 0;
  while (x < width) {
    if (!Opaque(row[x])) {
      ++x;
      continue;
    }
    int32_t start = x;
    while (x < width && Opaque(row[x])) ++x;
    rectangles[count++] = {start, y, x, y + 1};
  }
  return count;
}

uint32_t DescribeRegion(int32_t width, int32_t height, RowFetch fetch, void* picture, uint32_t* row,
                        void* buffer) {
  auto* header = static_cast<RegionHeader*>(buffer);
  auto* rectangles = reinterpret_cast<RegionRect*>(header + 1);
  uint32_t count = 0;
  for (int32_t y = 0; y < height; ++y)
    if (fetch(picture, y, row)) count = AppendRowRuns(row, width, y, rectangles, count);
  *header = {sizeof(RegionHeader), kRegionRectangles, count, DescribedSize(count), {0, 0, width, height}};
  return count;
}

}  // namespace kovinard
