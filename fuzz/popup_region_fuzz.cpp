// The region run scan over arbitrary sizes and pixels: every opaque pixel
// covered by exactly one rectangle, each rectangle a whole run of its row,
// the buffer size exact (bounded) or refused.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "receipt/popup_region.h"

namespace {

struct Picture {
  int32_t width;
  const std::vector<uint32_t>* pixels;
};

bool Fetch(void* source, int32_t y, uint32_t* row) {
  auto& picture = *static_cast<Picture*>(source);
  if (picture.width > 0)
    std::memcpy(row, picture.pixels->data() + static_cast<size_t>(y) * picture.width,
                picture.width * sizeof(uint32_t));
  return true;
}

bool Opaque(uint32_t pixel) { return (pixel & 0xFFFFFF) != 0xFF00FF; }

int32_t Int32At(const uint8_t* data) {
  uint32_t value;
  std::memcpy(&value, data, sizeof value);
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8) {
    int32_t width = Int32At(data), height = Int32At(data + 4);
    size_t bufferSize = kovinard::RegionBufferSize(width, height);
    uint64_t rectangles =
        std::min<uint64_t>(static_cast<uint64_t>(width) * height, kovinard::kMaxRegionRectangles);
    FUZZ_CHECK(width >= 0 && height >= 0 ? bufferSize == (rectangles + 2) * 16 : bufferSize == 0);
  }
  if (size < 2) return 0;
  int32_t width = data[0] % 48, height = data[1] % 48;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // Pixels from the rest of the input: one byte picks magenta (with any top
  // byte), a colour next to it, or a colour of its own.
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint8_t byte = size > 2 ? data[2 + i % (size - 2)] : 0;
    uint32_t top = static_cast<uint32_t>(byte) << 24;
    pixels[i] = byte % 3 == 0   ? top | 0xFF00FF
                : byte % 3 == 1 ? 0xFF00FF ^ (1u << (byte % 24))
                                : byte * 0x10101u;
  }
  std::vector<unsigned char> buffer(kovinard::RegionBufferSize(width, height));
  std::vector<uint32_t> row(width + 1);
  Picture picture = {width, &pixels};
  uint32_t count =
      kovinard::DescribeRegion(width, height, Fetch, &picture, row.data(), buffer.data());
  kovinard::RegionHeader header;
  std::memcpy(&header, buffer.data(), sizeof header);
  FUZZ_CHECK(header.size == 32 && header.type == 1 && header.count == count &&
             header.describedSize == (count + 2) * 16);
  FUZZ_CHECK(header.bound.left == 0 && header.bound.top == 0 && header.bound.right == width &&
             header.bound.bottom == height);
  std::vector<kovinard::RegionRect> rectangles(count);
  if (count)
    std::memcpy(rectangles.data(), buffer.data() + 32, count * sizeof(kovinard::RegionRect));
  // Walk the picture in the order the rectangles must come in.
  size_t next = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width;) {
      if (!Opaque(pixels[static_cast<size_t>(y) * width + x])) {
        ++x;
        continue;
      }
      int32_t start = x;
      while (x < width && Opaque(pixels[static_cast<size_t>(y) * width + x])) ++x;
      FUZZ_CHECK(next < count);
      const kovinard::RegionRect& r = rectangles[next++];
      FUZZ_CHECK(r.left == start && r.right == x && r.top == y && r.bottom == y + 1);
    }
  FUZZ_CHECK(next == count);
  return 0;
}
