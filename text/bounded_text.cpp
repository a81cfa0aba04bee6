/*
 * Builds zero-terminated text in fixed-size buffers that the caller owns. Appending measures the
 * text already there and passes the rest of the buffer to the copying routine, which cuts and
 * terminates; numbers become digits first and go the same way. Joining a path checks the total
 * length before it writes. With a capacity of 0 nothing is written and the result is 0.
 */
#include "text/bounded_text.h"

#include <cstring>

namespace kovinard {

size_t BoundedLength(const char* text, size_t limit) {
  const void* end = std::memchr(text, 0, limit);
  return end ? static_cast<const char*>(end) - text : limit;
}

int CopyText(char* destination, size_t capacity, std::string_view source) {
  if (capacity == 0) return 0;
  size_t length = source.size() < capacity ? source.size() : capacity - 1;
  std::memcpy(destination, source.data(), length);
  destination[length] = '\0';
  return length == source.size() ? 1 : 0;
}

int AppendText(char* destination, size_t capacity, std::string_view source) {
  if (capacity == 0) return 0;
  // Stopping at capacity - 1 leaves CopyText at least one byte for the terminator, even when the
  // buffer held none.
  size_t used = BoundedLength(destination, capacity - 1);
  return CopyText(destination + used, capacity - used, source);
}

int AppendDecimal(char* destination, size_t capacity, uint32_t number) {
  // Ten digits hold the largest value, 4294967295; the view carries the length, so no terminator
  // is needed.
  char digits[10];
  size_t count = 0;
  do {
    // Fills from the right: 305 stores 5, 0, 3 in places 9, 8, 7. The loop body runs once for 0
    // too, giving "0".
    digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return AppendText(destination, capacity, std::string_view(digits + sizeof digits - count, count));
}

int JoinPath(char* destination, size_t capacity, std::string_view directory,
             std::string_view fileName) {
  if (capacity == 0) return 0;
  // Equality is refused as well, because the terminator needs a byte: 249 + 11 does not fit a
  // capacity of 260.
  if (directory.size() + fileName.size() >= capacity) {
    destination[0] = '\0';
    return 0;
  }
  std::memcpy(destination, directory.data(), directory.size());
  std::memcpy(destination + directory.size(), fileName.data(), fileName.size());
  destination[directory.size() + fileName.size()] = '\0';
  return 1;
}

}  // namespace kovinard
