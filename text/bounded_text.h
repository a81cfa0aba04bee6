// Copies into fixed-size text buffers that never write past their end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

// Length of a zero-terminated text, but never more than `limit` bytes are read.
size_t BoundedLength(const char* text, size_t limit);

// Copies `source` into `destination` (capacity bytes, terminator included),
// cutting it to capacity - 1 bytes. Returns 1 when it fitted whole, 0 when cut.
int CopyText(char* destination, size_t capacity, std::string_view source);

// Appends `source` to the text already in `destination`, cutting as CopyText.
int AppendText(char* destination, size_t capacity, std::string_view source);

// Appends the decimal digits of `number`, cutting as AppendText.
int AppendDecimal(char* destination, size_t capacity, uint32_t number);

// Writes directory + file name into `destination` only when the whole path
// fits; otherwise leaves an empty text and returns 0, so that a cut path never
// names some other file.
int JoinPath(char* destination, size_t capacity, std::string_view directory,
             std::string_view fileName);

}  // namespace kovinard
