/*
 * Turns a text of quote marks into quoteMarks, the set in force. ReadQuoteMarks filters the text
 * down to whole usable characters and flags what it dropped; SetExtraQuoteMarks decodes the
 * filtered text behind the two fixed marks and replaces the whole set. LoadQuoteMarksFrom feeds it
 * the stored setting.
 */
#include "settings/quote_marks_setting.h"

#include "settings/settings_store.h"
#include "text/folded_text.h"

namespace kovinard {

namespace {

constexpr QuoteMark kAlwaysMarks[] = {{'>', u'>'}, {'|', u'|'}};
constexpr uint16_t kFullWidthSpace = 0x8140;

bool IsShiftJisTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

constexpr QuoteMarkSet AlwaysMarksOnly() {
  QuoteMarkSet set = {};
  for (const QuoteMark& mark : kAlwaysMarks) set.marks[set.count++] = mark;
  return set;
}

}  // namespace

// The initialiser is a constant expression, so ">" and "|" are in place before any code runs.
QuoteMarkSet quoteMarks = AlwaysMarksOnly();

QuoteMarkReading ReadQuoteMarks(std::string_view text) {
  QuoteMarkReading reading = {};
  size_t length = 0;
  for (size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    size_t width = 1;
    bool usable = false;
    if (byte == ' ') {
      reading.hasBlank = true;
    } else if (byte < 0x20 || byte == 0x7F) {
      reading.hasControl = true;
    } else if (byte < 0x7F) {
      usable = true;
    } else if (IsShiftJisLeadByte(byte) && at + 1 < text.size() &&
               IsShiftJisTrailByte(static_cast<unsigned char>(text[at + 1]))) {
      width = 2;
      const uint16_t code =
          static_cast<uint16_t>(byte << 8 | static_cast<unsigned char>(text[at + 1]));
      if (code == kFullWidthSpace)
        reading.hasBlank = true;
      else
        usable = true;
    } else {
      // Just this one byte is dropped and the next is judged afresh: 0x81 followed by ">" still
      // yields ">", because 0x3E is no trail byte.
      reading.hasOtherByte = true;
    }
    // The scan goes on past the eighth mark so that the other flags cover the whole text. Repeated
    // marks are not merged; each takes a place.
    if (usable && reading.count == kMaxExtraQuoteMarks) {
      reading.tooMany = true;
    } else if (usable) {
      for (size_t i = 0; i < width; ++i) reading.marks[length++] = text[at + i];
      ++reading.count;
    }
    at += width;
  }
  reading.marks[length] = '\0';
  return reading;
}

void SetExtraQuoteMarks(std::string_view text, ShiftJisToUtf16 convert) {
  QuoteMarkReading reading = ReadQuoteMarks(text);
  QuoteMarkSet set = AlwaysMarksOnly();
  // The view ends at the zero byte, which cannot occur earlier because control characters were
  // dropped.
  std::string_view marks = reading.marks;
  for (size_t at = 0; at < marks.size();) {
    // The marks are whole characters: a byte past 0x7F leads a double-byte one.
    const unsigned char lead = static_cast<unsigned char>(marks[at]);
    if (lead < 0x80) {
      set.marks[set.count++] = {lead, static_cast<char16_t>(lead)};
      ++at;
      continue;
    }
    const uint16_t code =
        static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(marks[at + 1]));
    // A mark with no UTF-16 form still counts in 8-bit text.
    set.marks[set.count++] = {code, convert ? convert(code) : u'\0'};
    at += 2;
  }
  // Earlier extra marks vanish here; a text without usable marks leaves just the two fixed ones.
  quoteMarks = set;
}

void LoadQuoteMarksFrom(const ProfileReader& profile, ShiftJisToUtf16 convert) {
  char marks[kSettingsTextSize];
  profile.readText(profile.context, mailbox_ini::qmarks.section, mailbox_ini::qmarks.key,
                   mailbox_ini::qmarks.fallback, marks, sizeof marks);
  SetExtraQuoteMarks(marks, convert);
}

}  // namespace kovinard
