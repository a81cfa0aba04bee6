#include "quote/rtf_rewrite.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/folded_text.h"
#include "quote/quote_level.h"
#include "settings/settings_store.h"

char rtfFormatPrefix[256];
int prefixCapturePending;

namespace {

constexpr std::string_view kPlainWord = "\\plain";
constexpr std::string_view kColourWord = "\\cf";
constexpr std::string_view kDefaultColour = "\\cf0";
constexpr size_t kPrefixLimit = sizeof rtfFormatPrefix - 1;
// The four colour entries replace one byte and are at most 101 bytes long
// (95 in fact, since the fourth is always black).
constexpr long kHeaderGrowth = 100;

size_t PrefixLength() { return strnlen(rtfFormatPrefix, sizeof rtfFormatPrefix); }

bool BeginsWithPlainWord(std::string_view chunk) { return kovinard::BeginsWithIgnoringCase(chunk, kPlainWord); }

// Takes the chunk's formatting words up to its first "\cf". A chunk whose
// words would not fit the prefix, or that sets no colour, is not taken: the
// capture stays pending and the earlier prefix stays in use.
void CapturePrefix(std::string_view chunk) {
  size_t end = chunk.find(kColourWord);
  if (end == std::string_view::npos || end > kPrefixLimit) return;
  memcpy(rtfFormatPrefix, chunk.data(), end);
  rtfFormatPrefix[end] = '\0';
  prefixCapturePending = 0;
}

int FormatColourEntries(char* out, size_t capacity) {
  auto red = [](int32_t colour) { return colour & 0xFF; };
  auto green = [](int32_t colour) { return (colour >> 8) & 0xFF; };
  auto blue = [](int32_t colour) { return (colour >> 16) & 0xFF; };
  const int32_t line1 = PluginSettings.line1, line2 = PluginSettings.line2,
                line3 = PluginSettings.line3;
  return snprintf(out, capacity,
                  ";\\red%d\\green%d\\blue%d;\\red%d\\green%d\\blue%d;"
                  "\\red%d\\green%d\\blue%d;\\red%d\\green%d\\blue%d;",
                  red(line1), green(line1), blue(line1), red(line2), green(line2), blue(line2),
                  red(line3), green(line3), blue(line3), 0, 0, 0);
}

// The colour table is closed by the first "}" after the header's first line
// feed; the entries take the place of the byte before it (its last ";").
long AppendQuoteColours(char* buffer, long bufferSize, size_t length, long reported) {
  std::string_view chunk(buffer, length);
  size_t lineFeed = chunk.find('\n', 1);
  if (lineFeed == std::string_view::npos) return reported;
  size_t close = chunk.find('}', lineFeed + 1);
  if (close == std::string_view::npos) return reported;
  char entries[128];
  size_t entriesLength = static_cast<size_t>(FormatColourEntries(entries, sizeof entries));
  size_t newLength = length - 1 + entriesLength;
  if (newLength >= static_cast<size_t>(bufferSize)) return reported;
  memmove(buffer + close - 1 + entriesLength, buffer + close, length - close);
  memcpy(buffer + close - 1, entries, entriesLength);
  buffer[newLength] = '\0';
  return static_cast<long>(newLength);
}

// Every "\cf0" of the line's own text selects the line's colour instead.
void RecolourDefaultColourWords(char* text, size_t length, char digit) {
  if (length < kDefaultColour.size()) return;
  const size_t lastStart = length - kDefaultColour.size();
  for (size_t at = 0; at <= lastStart; ++at) {
    const void* found = memchr(text + at, '\\', lastStart + 1 - at);
    if (!found) return;
    at = static_cast<size_t>(static_cast<const char*>(found) - text);
    if (memcmp(text + at, kDefaultColour.data(), kDefaultColour.size()) == 0) text[at + 3] = digit;
  }
}

size_t WriteColourWord(char* out, size_t prefixLength, char digit, bool blank) {
  memcpy(out, rtfFormatPrefix, prefixLength);
  memcpy(out + prefixLength, kColourWord.data(), kColourWord.size());
  size_t at = prefixLength + kColourWord.size();
  out[at++] = digit;
  if (blank) out[at++] = ' ';
  return at;
}

// The line becomes: prefix "\cfN " line prefix "\cf0", then what follows the
// line's last line feed as the host wrote it. The carriage return before that
// line feed is dropped; any other byte there is text and stays.
long WrapQuotedLine(char* buffer, long bufferSize, size_t length, int level, long reported) {
  const char digit = static_cast<char>('0' + FoldQuoteLevel(level) + 2);
  std::string_view chunk(buffer, length);
  const size_t prefixLength = PrefixLength();
  size_t lineFeed = chunk.rfind('\n');
  const bool endsLine = lineFeed != std::string_view::npos && lineFeed >= 1;
  size_t textEnd = length, tailStart = length;
  if (endsLine) {
    tailStart = lineFeed;
    textEnd = chunk[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
  }
  const size_t openingLength = prefixLength + kColourWord.size() + 2;
  const size_t closingLength = prefixLength + kColourWord.size() + (endsLine ? 1 : 2);
  const size_t tailLength = length - tailStart;
  const size_t newLength = openingLength + textEnd + closingLength + tailLength;
  if (newLength >= static_cast<size_t>(bufferSize)) return reported;

  // Move the pieces right, the rightmost first, then write the colour words
  // into the gaps.
  memmove(buffer + openingLength + textEnd + closingLength, buffer + tailStart, tailLength);
  memmove(buffer + openingLength, buffer, textEnd);
  WriteColourWord(buffer, prefixLength, digit, true);
  RecolourDefaultColourWords(buffer + openingLength, textEnd, digit);
  WriteColourWord(buffer + openingLength + textEnd, prefixLength, '0', !endsLine);
  buffer[newLength] = '\0';
  return static_cast<long>(newLength);
}

}  // namespace

long RtfChunkGrowthLimit() {
  long lineGrowth = 2 * static_cast<long>(PrefixLength()) + 10;
  return lineGrowth > kHeaderGrowth ? lineGrowth : kHeaderGrowth;
}

long HostChunkRoom(long bufferSize) {
  long heldBack = RtfChunkGrowthLimit() + 1;
  return bufferSize > heldBack ? bufferSize - heldBack : bufferSize;
}

long RewriteChunkInBuffer(char* buffer, long bufferSize, long hostRoom, long reported) {
  if (reported <= 0 || bufferSize <= 0 || !buffer) return reported;
  long readable = reported;
  if (readable > hostRoom) readable = hostRoom;
  if (readable > bufferSize) readable = bufferSize;
  if (readable <= 0) return reported;
  const size_t length = strnlen(buffer, static_cast<size_t>(readable));
  if (length == 0) return reported;
  std::string_view chunk(buffer, length);

  if (chunk[0] == '{') return AppendQuoteColours(buffer, bufferSize, length, reported);

  if (prefixCapturePending && BeginsWithPlainWord(chunk)) CapturePrefix(chunk);
  int level = QuoteLevel(chunk);
  if (level == 0) return reported;
  return WrapQuotedLine(buffer, bufferSize, length, level, reported);
}
