/*
 * Checks how the opaque part of a picture is described as a list of rectangles behind a header.
 * Each run of opaque pixels in a row becomes one rectangle, whose right and bottom edges lie just
 * outside it. A caller first asks RegionBufferSize for the room needed, because DescribeRegion is
 * given no capacity, and then supplies a callback that fetches the picture row by row. The tests
 * copy header and rectangles back out of the raw buffer and compare them with written values, at
 * the limits of size and number of runs too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "receipt/popup_region.h"

// Found by argument lookup for the rectangles of the expectations.
namespace kovinard {
bool operator==(const RegionRect& a, const RegionRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& out, const RegionRect& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
}  // namespace kovinard

namespace {

using kovinard::RegionHeader;
using kovinard::RegionRect;

constexpr uint32_t M = 0x00FF00FF;  // magenta: see-through
constexpr uint32_t W = 0x00FFFFFF;  // white: opaque

struct Picture {
  int32_t width;
  int32_t height;
  // Must hold width times height pixels, since row y is read from index y * width on.
  std::vector<uint32_t> pixels;  // rows from the top
};

// Copies one row without checking y, which has to lie between 0 and height - 1. In a picture 3
// wide, row 1 starts at pixel 3.
bool FetchFromPicture(void* source, int32_t y, uint32_t* row) {
  auto& picture = *static_cast<Picture*>(source);
  std::memcpy(row, &picture.pixels[static_cast<size_t>(y) * picture.width],
              picture.width * sizeof(uint32_t));
  return true;
}

struct Described {
  RegionHeader header;
  std::vector<RegionRect> rectangles;
};

// The picture is taken by value, so the test has a copy of its own to pass as the callback's
// untyped source. Suited only to pictures within the bound on runs: the result is used directly as
// the number of rectangles.
Described Describe(Picture picture, kovinard::RowFetch fetch = FetchFromPicture) {
  size_t size = kovinard::RegionBufferSize(picture.width, picture.height);
  // Exactly the size asked for, so that a write past it is caught.
  std::vector<unsigned char> buffer(size);
  std::vector<uint32_t> row(picture.width);
  uint32_t count = kovinard::DescribeRegion(picture.width, picture.height, fetch, &picture,
                                            row.data(), buffer.data());
  Described described;
  // The buffer is plain bytes, so header and rectangles are copied out rather than read through a
  // cast pointer.
  std::memcpy(&described.header, buffer.data(), sizeof(RegionHeader));
  described.rectangles.resize(count);
  if (count > 0)
    std::memcpy(described.rectangles.data(), buffer.data() + sizeof(RegionHeader),
                count * sizeof(RegionRect));
  return described;
}

// The size asked for covers the worst case of one rectangle per pixel: (3 * 2 + 2) * 16 = 128. The
// described size counts only what was found: row 0 has pixel 1 opaque, row 1 pixels 0 and 1, so (2
// + 2) * 16 = 64.
TEST(PopupRegion, ThreeByTwoExample) {
  EXPECT_EQ(kovinard::RegionBufferSize(3, 2), 128u);
  Described region = Describe({3, 2, {M, W, M, W, W, M}});
  EXPECT_EQ(region.rectangles, (std::vector<RegionRect>{{1, 0, 2, 1}, {0, 1, 2, 2}}));
  EXPECT_EQ(region.header.size, 32u);
  EXPECT_EQ(region.header.type, 1u);
  EXPECT_EQ(region.header.count, 2u);
  EXPECT_EQ(region.header.describedSize, 64u);
  // The bound is the whole picture, not the box around the rectangles, which would end at 2 on the
  // right.
  EXPECT_EQ(region.header.bound, (RegionRect{0, 0, 3, 2}));
}

// Rows are not merged: even two fully opaque rows give two rectangles, each one pixel high.
TEST(PopupRegion, RunsOfRows) {
  struct Case {
    const char* what;
    Picture picture;
    std::vector<RegionRect> rectangles;
  };
  const Case cases[] = {
      {"no see-through pixel: full rows",
       {3, 2, {W, W, W, 0x123456, 0, W}},
       {{0, 0, 3, 1}, {0, 1, 3, 2}}},
      {"all see-through", {2, 2, {M, M, M, M}}, {}},
      {"only the last pixel opaque", {4, 1, {M, M, M, W}}, {{3, 0, 4, 1}}},
      {"only the first pixel opaque", {4, 1, {W, M, M, M}}, {{0, 0, 1, 1}}},
      {"alternating", {5, 1, {W, M, W, M, W}}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}},
      {"top byte ignored", {3, 1, {0xFFFF00FF, 0x01FF00FF, W}}, {{2, 0, 3, 1}}},
      {"near magenta is opaque", {4, 1, {0x00FE00FF, 0x00FF01FF, 0x00FF00FE, M}}, {{0, 0, 3, 1}}},
      {"one pixel", {1, 1, {W}}, {{0, 0, 1, 1}}},
      {"empty picture", {0, 0, {}}, {}},
  };
  for (const Case& c : cases) {
    Described region = Describe(c.picture);
    EXPECT_EQ(region.rectangles, c.rectangles) << c.what;
    EXPECT_EQ(region.header.count, c.rectangles.size()) << c.what;
    // The header's 32 bytes take the room of two rectangles of 16 bytes, hence the 2 added to the
    // count.
    EXPECT_EQ(region.header.describedSize, (c.rectangles.size() + 2) * 16) << c.what;
    EXPECT_EQ(region.header.bound, (RegionRect{0, 0, c.picture.width, c.picture.height})) << c.what;
  }
}

// The rows after the missing one keep their own positions: row 2 is still described from 2 to 3.
TEST(PopupRegion, RowThatCannotBeFetchedAddsNothing) {
  auto skipMiddleRow = [](void* source, int32_t y, uint32_t* row) {
    return y != 1 && FetchFromPicture(source, y, row);
  };
  Described region = Describe({2, 3, {W, W, W, W, W, W}}, skipMiddleRow);
  EXPECT_EQ(region.rectangles, (std::vector<RegionRect>{{0, 0, 2, 1}, {0, 2, 2, 3}}));
}

TEST(PopupRegion, BufferSizeIsBoundedAndNeverOverflows) {
  // The 2ull makes the sum 64 bits wide, so the expected value itself cannot wrap.
  constexpr uint64_t kBounded = (kovinard::kMaxRegionRectangles + 2ull) * 16;
  struct Case {
    int32_t width;
    int32_t height;
    uint64_t size;  // 0: not a picture
  };
  // A side of 0 still needs the 32 bytes of the header, while a negative side gives 0. Above the
  // bound the size stops growing, whatever the sides are.
  const Case cases[] = {
      {1, 1, 48},
      {160, 120, (160 * 120 + 2) * 16},
      {0, 5, 32},
      {-1, 5, 0},
      {5, -1, 0},
      {256, 256, kBounded},  // exactly one rectangle per pixel at the bound
      {257, 256, kBounded},
      {65535, 4095, kBounded},
      {0x7FFFFFFF, 0x7FFFFFFF, kBounded},
      {0x10000, 0x10000, kBounded},  // wraps to 0 in 32-bit arithmetic
  };
  for (const Case& c : cases)
    EXPECT_EQ(kovinard::RegionBufferSize(c.width, c.height), c.size) << c.width << "x" << c.height;
}

// Rows of alternating pixels, opaque first: one run per two pixels.
bool FetchAlternatingRow(void* source, int32_t, uint32_t* row) {
  // The source here is just the width, as the pixels follow from x alone and the row number is not
  // needed.
  int32_t width = *static_cast<int32_t*>(source);
  for (int32_t x = 0; x < width; ++x) row[x] = x % 2 ? M : W;
  return true;
}

TEST(PopupRegion, MoreRunsThanTheBoundGiveNoDescription) {
  struct Case {
    int32_t width;
    int32_t height;
    uint32_t result;
  };
  constexpr uint32_t kBound = kovinard::kMaxRegionRectangles;
  // A row 512 wide has 256 runs, so kBound / 256 rows reach the bound exactly and one row more
  // passes it. A single row of 2 * kBound + 1 pixels begins and ends opaque and so has kBound + 1
  // runs.
  const Case cases[] = {
      {512, kBound / 256, kBound},  // exactly the bound
      {512, kBound / 256 + 1, kovinard::kTooManyRuns},
      {2 * kBound + 1, 1, kovinard::kTooManyRuns},  // one row alone passes it
      {4000, 4000, kovinard::kTooManyRuns},
  };
  for (const Case& c : cases) {
    // The buffer is sized for the bound, not for the runs in the picture, so a run past the bound
    // must be refused before it is stored.
    size_t size = kovinard::RegionBufferSize(c.width, c.height);
    std::vector<unsigned char> buffer(size);
    std::vector<uint32_t> row(c.width);
    int32_t width = c.width;
    uint32_t count = kovinard::DescribeRegion(c.width, c.height, FetchAlternatingRow, &width,
                                              row.data(), buffer.data());
    EXPECT_EQ(count, c.result) << c.width << "x" << c.height;
    // With too many runs there is no description, so the header is not looked at.
    if (count == kovinard::kTooManyRuns) continue;
    RegionHeader header;
    std::memcpy(&header, buffer.data(), sizeof header);
    // At exactly the bound the description fills the buffer to its last byte.
    EXPECT_EQ(header.describedSize, size);
  }
}

}  // namespace
