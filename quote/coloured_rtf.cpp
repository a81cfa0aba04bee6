#include "quote/coloured_rtf.h"

#include <cstdint>

#include "quote/quote_level.h"
#include "settings/settings_store.h"

namespace kovinard {

namespace {

// Counts what it is given and copies it while there is room.
struct RtfOut {
  char* out;
  size_t capacity;
  size_t length;
};

// Kept out of line: the RTF is written piece by piece from many places.
[[gnu::noinline]] void Put(RtfOut* rtf, std::string_view bytes) {
  for (char byte : bytes) {
    if (rtf->out && rtf->length < rtf->capacity) rtf->out[rtf->length] = byte;
    ++rtf->length;
  }
}

[[gnu::noinline]] void PutNumber(RtfOut* rtf, long number) {
  char digits[12];
  int count = 0;
  unsigned long magnitude =
      number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (number < 0) Put(rtf, "-");
  while (count) Put(rtf, std::string_view(&digits[--count], 1));
}

void PutHexByte(RtfOut* rtf, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  char escaped[] = {'\\', '\'', kHex[byte >> 4], kHex[byte & 15]};
  Put(rtf, std::string_view(escaped, sizeof escaped));
}

// The colour table: the text colour and the three quote colours, in the
// order of their indexes 1 to 4 (index 0 is the automatic colour).
int32_t TableColour(int index) {
  switch (index) {
    case 1:
      return PluginSettings.line1;
    case 2:
      return PluginSettings.line2;
    case 3:
      return PluginSettings.line3;
    default:
      return PluginSettings.TextColor;
  }
}

int ColourIndex(int32_t colour) {
  for (int index = 0; index < 4; ++index)
    if (TableColour(index) == colour) return index + 1;
  return 1;
}

void PutHeader(RtfOut* rtf, const RtfFont& font) {
  Put(rtf, "{\\rtf1\\ansi\\ansicpg");
  PutNumber(rtf, font.codePage);
  Put(rtf, "\\deff0{\\fonttbl{\\f0\\fcharset");
  PutNumber(rtf, font.charset);
  Put(rtf, " ");
  for (char byte : font.face) {
    auto code = static_cast<unsigned char>(byte);
    if (code >= 0x80 || byte == '\\' || byte == '{' || byte == '}' || byte == ';')
      PutHexByte(rtf, code);
    else
      Put(rtf, std::string_view(&byte, 1));
  }
  Put(rtf, ";}}{\\colortbl;");
  for (int index = 0; index < 4; ++index) {
    auto colour = static_cast<uint32_t>(TableColour(index));
    Put(rtf, "\\red");
    PutNumber(rtf, colour & 0xFF);
    Put(rtf, "\\green");
    PutNumber(rtf, (colour >> 8) & 0xFF);
    Put(rtf, "\\blue");
    PutNumber(rtf, (colour >> 16) & 0xFF);
    Put(rtf, ";");
  }
  Put(rtf, "}\\uc1\\f0\\fs");
  PutNumber(rtf, font.halfPoints);
  if (font.bold) Put(rtf, "\\b");
  if (font.italic) Put(rtf, "\\i");
  if (font.underline) Put(rtf, "\\ul");
  if (font.strikeout) Put(rtf, "\\strike");
  Put(rtf, " ");
}

[[gnu::noinline]] void PutCharacter(RtfOut* rtf, char16_t character) {
  switch (character) {
    case u'\r':
      Put(rtf, "\\par\n");
      return;
    case u'\t':
      Put(rtf, "\\tab ");
      return;
    case u'\\':
      Put(rtf, "\\\\");
      return;
    case u'{':
      Put(rtf, "\\{");
      return;
    case u'}':
      Put(rtf, "\\}");
      return;
  }
  if (character >= 0x20 && character < 0x7F) {
    char byte = static_cast<char>(character);
    Put(rtf, std::string_view(&byte, 1));
    return;
  }
  // Any other character by its UTF-16 code, as RTF gives it: a signed
  // 16-bit number and one fallback character that the reader skips.
  Put(rtf, "\\u");
  PutNumber(rtf, static_cast<int16_t>(character));
  Put(rtf, "?");
}

struct RunWriter {
  RtfOut* rtf;
  std::u16string_view text;
  int from;
};

void WriteRun(void* target, int start, int end, int32_t colour) {
  auto* writer = static_cast<RunWriter*>(target);
  if (end < 0) end = static_cast<int>(writer->text.size());
  if (start < writer->from) start = writer->from;
  if (end <= start) return;
  Put(writer->rtf, "\\cf");
  PutNumber(writer->rtf, ColourIndex(colour));
  Put(writer->rtf, " ");
  for (int at = start; at < end; ++at) PutCharacter(writer->rtf, writer->text[at]);
}

}  // namespace

size_t WriteColouredRtf(const ParagraphText& text, int from, bool document, const RtfFont& font,
                        char* out, size_t capacity) {
  RtfOut rtf = {out, capacity, 0};
  PutHeader(&rtf, font);
  RunWriter writer = {&rtf, text.text, from};
  ColourParagraphRuns(text, &writer, WriteRun);
  // The control takes a document's last paragraph mark as its final one,
  // and with it the format it was written in.
  if (document) Put(&rtf, "\\par");
  Put(&rtf, "}");
  if (out && rtf.length < capacity) out[rtf.length] = '\0';
  return rtf.length;
}

size_t FoldLineBreaks(char16_t* text, size_t length) {
  size_t written = 0;
  for (size_t at = 0; at < length; ++at) {
    char16_t character = text[at];
    if (character == u'\n') {
      character = u'\r';
    } else if (character == u'\r' && at + 2 < length && text[at + 1] == u'\r' &&
               text[at + 2] == u'\n') {
      // The soft line break of the control's first version: a blank.
      character = u' ';
      at += 2;
    } else if (character == u'\r' && at + 1 < length && text[at + 1] == u'\n') {
      ++at;
    }
    text[written++] = character;
  }
  return written;
}

}  // namespace kovinard
