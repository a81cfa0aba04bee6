// The platform's conversion of a charset into Shift_JIS, for the header
// decoder: the system's code page functions in the plug-in, iconv on other
// systems.
#pragma once

#include <cstddef>
#include <string_view>

#include "receipt/charsets.h"

namespace kovinard {

// As ToShiftJis in receipt/header_decoder.h.
size_t PlatformToShiftJis(const PlatformCharset& from, std::string_view text, char* shiftJis,
                          size_t capacity);

}  // namespace kovinard
