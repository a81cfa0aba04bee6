// The popup's shape: the rectangles of a picture's opaque pixels, one per run
// of a row, laid out as the region description that the system takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovinard {

// Pixels are 32-bit values, blue in the lowest byte, then green and red; the
// top byte is ignored. Exactly this colour (magenta) is see-through.
inline constexpr uint32_t kSeeThroughColour = 0xFF00FF;
inline constexpr uint32_t kRegionRectangles = 1;  // the description holds rectangles

struct RegionRect {
  int32_t left;
  int32_t top;
  int32_t right;   // exclusive
  int32_t bottom;  // exclusive
};

struct RegionHeader {
  uint32_t size;           // 32, the header's own size
  uint32_t type;           // kRegionRectangles
  uint32_t count;          // rectangles that follow the header
  uint32_t describedSize;  // header and rectangles together
  RegionRect bound;
};
static_assert(sizeof(RegionRect) == 16 && sizeof(RegionHeader) == 32, "the system's layout");

// The most rectangles a shape is built from. The system's work to build a
// region grows faster than its rectangles; a picture with more runs than this
// is shown unshaped, as its whole rectangle.
inline constexpr uint32_t kMaxRegionRectangles = 65536;
// What the scan answers for a picture with more runs than kMaxRegionRectangles.
inline constexpr uint32_t kTooManyRuns = 0xFFFFFFFF;

// Bytes of the buffer with room for the header and one rectangle per pixel,
// but for no more than kMaxRegionRectangles: (min(width x height,
// kMaxRegionRectangles) + 2) x 16; 0 when a side is negative.
size_t RegionBufferSize(int32_t width, int32_t height);

// Appends one rectangle per run of opaque pixels of row `y`, left to right,
// to the `count` already in `rectangles`, which has room for `capacity`.
// Returns the new number of rectangles, or kTooManyRuns when a run found no room.
uint32_t AppendRowRuns(const uint32_t* row, int32_t width, int32_t y, RegionRect* rectangles,
                       uint32_t count, uint32_t capacity);

// Fetches row `y` counted from the top into `row` (width pixels); false when
// the row could not be had.
using RowFetch = bool (*)(void* picture, int32_t y, uint32_t* row);

// Scans the picture row by row from the top into `buffer` (RegionBufferSize
// bytes): the header, then the rectangles. A row that cannot be fetched adds
// nothing. Returns the number of rectangles; kTooManyRuns, with the buffer
// holding no description, as soon as they would pass kMaxRegionRectangles.
uint32_t DescribeRegion(int32_t width, int32_t height, RowFetch fetch, void* picture, uint32_t* row,
                        void* buffer);

// Bytes of the description that holds `count` rectangles.
inline uint32_t DescribedSize(uint32_t count) { return (count + 2) * 16; }

}  // namespace kovinard
