/*
 * Turns a picture's pixels into a region description in one buffer. DescribeRegion fetches the
 * rows from the top, and AppendRowRuns carries the rectangle count on from row to row. The header
 * in front is written last, once that count is known.
 */
#include "receipt/popup_region.h"

#include <algorithm>

namespace kovinard {

namespace {

bool Opaque(uint32_t pixel) { return (pixel & 0xFFFFFF) != kSeeThroughColour; }

}  // namespace

size_t RegionBufferSize(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return 0;
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32.
  uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  uint64_t rectangles = std::min<uint64_t>(pixels, kMaxRegionRectangles);
  return static_cast<size_t>(DescribedSize(static_cast<uint32_t>(rectangles)));
}

// Opaque pixels 1, 2 and 4 of row 3 give {1, 3, 3, 4} and {4, 3, 5, 4}.
uint32_t AppendRowRuns(const uint32_t* row, int32_t width, int32_t y, RegionRect* rectangles,
                       uint32_t count, uint32_t capacity) {
  int32_t x = 0;
  while (x < width) {
    if (!Opaque(row[x])) {
      ++x;
      continue;
    }
    int32_t start = x;
    while (x < width && Opaque(row[x])) ++x;
    if (count == capacity) return kTooManyRuns;
    rectangles[count++] = {start, y, x, y + 1};
  }
  return count;
}

uint32_t DescribeRegion(int32_t width, int32_t height, RowFetch fetch, void* picture, uint32_t* row,
                        void* buffer) {
  auto* header = static_cast<RegionHeader*>(buffer);
  auto* rectangles = reinterpret_cast<RegionRect*>(header + 1);
  // The header fills two rectangles' room: a 4 x 3 picture has 224 bytes, 14 places, 12 of them
  // for rectangles.
  uint32_t capacity =
      static_cast<uint32_t>(RegionBufferSize(width, height) / sizeof(RegionRect)) - 2;
  uint32_t count = 0;
  for (int32_t y = 0; y < height; ++y) {
    if (!fetch(picture, y, row)) continue;
    count = AppendRowRuns(row, width, y, rectangles, count, capacity);
    if (count == kTooManyRuns) return kTooManyRuns;
  }
  *header = {
      sizeof(RegionHeader), kRegionRectangles, count, DescribedSize(count), {0, 0, width, height}};
  return count;
}

}  // namespace kovinard
