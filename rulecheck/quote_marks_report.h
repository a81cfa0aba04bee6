// The quote marks that the view and send windows count with a Mailbox.ini.
#pragma once

#include <string>
#include <vector>

#include "rulecheck/ini_file.h"

namespace kovinard {

// The report's patterns, in one language; %1 is the list of marks in force
// for `inForce`, the stored value for the others.
struct QuoteMarkTexts {
  const char* inForce;
  const char* hasBlank;
  const char* hasControl;
  const char* hasOtherByte;
  const char* tooMany;
};

// A line naming the marks in force (Shift_JIS), then one line for each kind
// of byte in "qmarks" that start-up drops: a blank, a control character, a
// byte that is no character of a mark, marks past the eighth.
std::vector<std::string> DescribeQuoteMarks(const IniFile& mailbox, const QuoteMarkTexts& texts);

}  // namespace kovinard
