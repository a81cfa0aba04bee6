// The platform's conversion of UTF-8 into Shift_JIS, for the header decoder:
// the system's code page functions in the plug-in, iconv on other systems.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovinard {

// As Utf8ToShiftJis in receipt/header_decoder.h.
size_t PlatformUtf8ToShiftJis(std::string_view utf8, char* shiftJis, size_t capacity);

}  // namespace kovinard
