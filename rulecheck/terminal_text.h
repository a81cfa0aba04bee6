#pragma once

#include <string>

namespace kovinard {

// Shift_JIS text as the terminal shows it: converted to UTF-8 on systems
// whose terminals speak UTF-8, unchanged on Windows (code page 932 consoles).
std::string TerminalText(const std::string& shiftJis);

}  // namespace kovinard
