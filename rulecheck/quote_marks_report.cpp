/*
 * Reports which quote marks a Mailbox.ini puts in force and which bytes of its setting were
 * dropped. ReadQuoteMarks judges the stored value; the code here lists the marks it kept and adds
 * a line for each of its flags that is set.
 */
#include "rulecheck/quote_marks_report.h"

#include "receipt/rule_report.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"

namespace kovinard {

namespace {

std::string Filled(std::string_view pattern, std::string_view argument) {
  std::string line;
  ReportSink sink = {
      [](void* into, std::string_view text) { static_cast<std::string*>(into)->append(text); },
      [](void*) {}, &line};
  PutPattern(sink, pattern, {argument});
  return line;
}

}  // namespace

std::vector<std::string> DescribeQuoteMarks(const IniFile& mailbox, const QuoteMarkTexts& texts) {
  char stored[kSettingsTextSize];
  ProfileText(mailbox, mailbox_ini::qmarks.section, mailbox_ini::qmarks.key,
              mailbox_ini::qmarks.fallback, stored, sizeof stored);
  const QuoteMarkReading reading = ReadQuoteMarks(stored);
  // These two marks are listed whatever the setting holds; those read from it follow.
  std::string marks = "\">\" \"|\"";
  for (size_t at = 0; reading.marks[at] != '\0';) {
    // A byte of 0x80 or above is taken as the first of a two-byte character, so the bytes 81 94 23
    // are shown as two marks, not three.
    const size_t width = static_cast<unsigned char>(reading.marks[at]) >= 0x80 ? 2 : 1;
    marks += " \"" + std::string(reading.marks + at, width) + "\"";
    at += width;
  }
  std::vector<std::string> lines = {Filled(texts.inForce, marks)};
  // The flags are independent, so one value can add several lines. Each quotes the stored value,
  // as the dropped bytes are missing from the marks.
  if (reading.hasBlank) lines.push_back(Filled(texts.hasBlank, stored));
  if (reading.hasControl) lines.push_back(Filled(texts.hasControl, stored));
  if (reading.hasOtherByte) lines.push_back(Filled(texts.hasOtherByte, stored));
  if (reading.tooMany) lines.push_back(Filled(texts.tooMany, stored));
  return lines;
}

}  // namespace kovinard
