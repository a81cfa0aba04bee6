#include "rulecheck/terminal_text.h"

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace kovinard {

std::string TerminalText(const std::string& shiftJis) {
#if defined(_WIN32)
  return shiftJis;
#else
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return shiftJis;
  std::string utf8;
  char buffer[1024];
  char* in = const_cast<char*>(shiftJis.data());
  size_t inLeft = shiftJis.size();
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    utf8.append(buffer, out - buffer);
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte that is no Shift_JIS: shown as a question mark, and go on.
      utf8 += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
  return utf8;
#endif
}

}  // namespace kovinard
