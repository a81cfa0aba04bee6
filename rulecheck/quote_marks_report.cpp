#include "rulecheck/quote_marks_report.h"

#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"

namespace kovinard {

std::vector<std::string> DescribeQuoteMarks(const IniFile& mailbox) {
  char stored[kSettingsTextSize];
  ProfileText(mailbox, mailbox_ini::qmarks.section, mailbox_ini::qmarks.key, mailbox_ini::qmarks.fallback,
              stored, sizeof stored);
  const QuoteMarkReading reading = ReadQuoteMarks(stored);
  std::string marks = "quote marks: \">\" \"|\"";
  if (reading.count > 0) {
    marks += " and the user's";
    for (size_t at = 0; reading.marks[at] != '\0';) {
      const size_t width = static_cast<unsigned char>(reading.marks[at]) >= 0x80 ? 2 : 1;
      marks += " \"" + std::string(reading.marks + at, width) + "\"";
      at += width;
    }
  }
  std::vector<std::string> lines = {marks};
  const std::string value = std::string("qmarks \"") + stored + "\" ";
  if (reading.hasBlank) lines.push_back(value + "holds a blank (or a full-width space), which is dropped");
  if (reading.hasControl) lines.push_back(value + "holds a control character, which is dropped");
  if (reading.hasOtherByte)
    lines.push_back(value + "holds a byte that is neither printable ASCII nor part of a double-byte "
                            "character (such as a half-width katakana), which is dropped");
  if (reading.tooMany) lines.push_back(value + "holds more than 8 marks: only the first 8 count");
  return lines;
}

}  // namespace kovinard
