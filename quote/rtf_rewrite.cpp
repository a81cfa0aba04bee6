#include "quote/rtf_rewrite.h"

#include <cstring>

#include "text/bounded_text.h"
#include "text/folded_text.h"
#include "quote/quote_level.h"
#include "quote/quote_mark_scan.h"
#include "settings/settings_store.h"

char rtfFormatPrefix[256];

namespace kovinard {

namespace {

constexpr size_t kPrefixLimit = sizeof rtfFormatPrefix - 1;
// A line's start is counted over at most this many blanks and marks; the
// level is settled there even if more follow.
constexpr size_t kMarkRunLimit = 1024;
// Letters and digits of one control word, as far as the rewriting reads them.
constexpr size_t kWordLetterLimit = 32;
constexpr size_t kWordDigitLimit = 10;

bool IsLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }
bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool IsHexDigit(char byte) {
  return IsDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}
int HexValue(char byte) { return IsDigit(byte) ? byte - '0' : (byte | 0x20) - 'a' + 10; }

// Length of the token that begins with the backslash at `at`: a control word
// with its number and the blank that ends it, an escape "\'xx", or a control
// symbol. 0 when the queued bytes end before the token does and more may come.
size_t TokenLength(const char* queue, size_t at, size_t end, bool final) {
  size_t i = at + 1;
  auto cut = [&](size_t length) -> size_t { return final ? length : 0; };
  if (i >= end) return cut(end - at);
  if (queue[i] == '\'') return at + 4 <= end ? 4 : cut(end - at);
  if (!IsLetter(queue[i])) return 2;
  for (size_t letters = 0; i < end && IsLetter(queue[i]); ++i)
    if (++letters > kWordLetterLimit) return i - at;
  if (i >= end) return cut(end - at);
  if (queue[i] == '-' && ++i >= end) return cut(end - at);
  for (size_t digits = 0; i < end && IsDigit(queue[i]); ++i)
    if (++digits > kWordDigitLimit) return i - at;
  if (i >= end) return cut(end - at);
  if (queue[i] == ' ') ++i;
  return i - at;
}

// The word's letters are exactly `name` (compared as given, or folding A-Z).
bool WordIs(const char* token, size_t length, const char* name, bool foldCase) {
  const size_t nameLength = strlen(name);
  if (length < 1 + nameLength) return false;
  for (size_t i = 0; i < nameLength; ++i) {
    char byte = foldCase ? kovinard::LowerLetter(token[1 + i]) : token[1 + i];
    if (byte != name[i]) return false;
  }
  return length == 1 + nameLength || !IsLetter(token[1 + nameLength]);
}

bool IsPlainWord(const char* token, size_t length) { return WordIs(token, length, "plain", true); }
bool IsColourTableWord(const char* token, size_t length) {
  return WordIs(token, length, "colortbl", false);
}
bool IsParagraphWord(const char* token, size_t length) {
  return WordIs(token, length, "par", false);
}
bool IsColourWord(const char* token, size_t length) { return WordIs(token, length, "cf", false); }
// "\cf0", alone or with its blank; "\cf01" is another colour.
bool IsDefaultColourWord(const char* token, size_t length) {
  return (length == 4 || (length == 5 && token[4] == ' ')) && memcmp(token, "\\cf0", 4) == 0;
}

// A byte of the text that the RTF at `at` stands for: a raw byte, an escape
// "\'xx", or an escaped backslash or brace. No length: the queued bytes end
// inside it and more may come.
struct RtfTextByte {
  unsigned char byte;
  size_t length;
  bool isText;  // false: a control word or symbol stands there
};

RtfTextByte TextByteAt(const char* queue, size_t at, size_t end, bool final) {
  if (at >= end) return {0, 0, false};
  if (queue[at] != '\\') return {static_cast<unsigned char>(queue[at]), 1, true};
  const size_t left = end - at;
  if (left < 2) return {0, final ? left : 0, false};
  const char symbol = queue[at + 1];
  if (symbol == '\\' || symbol == '{' || symbol == '}')
    return {static_cast<unsigned char>(symbol), 2, true};
  if (symbol != '\'') return {0, 2, false};
  if (left < 4) return {0, final ? left : 0, false};
  if (!IsHexDigit(queue[at + 2]) || !IsHexDigit(queue[at + 3])) return {0, 4, false};
  return {static_cast<unsigned char>(HexValue(queue[at + 2]) << 4 | HexValue(queue[at + 3])), 4,
          true};
}

// The character at `at` for the quote-mark scan: a double-byte character may
// come as two escapes, as raw bytes or as one of each.
LeadCharacter RtfCharacterAt(const char* queue, size_t at, size_t end, bool final) {
  constexpr uint32_t kNoText = 0xFFFFFFFF;
  RtfTextByte lead = TextByteAt(queue, at, end, final);
  if (lead.length == 0) return {0, 0};
  if (!lead.isText) return {kNoText, lead.length};
  if (!IsShiftJisLeadByte(lead.byte)) return {lead.byte, lead.length};
  RtfTextByte trail = TextByteAt(queue, at + lead.length, end, final);
  if (trail.length == 0 && !final) return {0, 0};
  if (trail.length == 0 || !trail.isText) return {lead.byte, lead.length};
  return {static_cast<uint32_t>(lead.byte << 8 | trail.byte), lead.length + trail.length};
}

// The control's buffer, and the spill for a run of words that did not fit.
struct Sink {
  RtfRewriteStream& stream;
  char* out;
  size_t size;
  size_t used;

  bool Full() const { return used >= size || stream.spillEnd > stream.spillBegin; }
  // A run of words or one token goes whole: what does not fit waits.
  void PutUnit(const char* bytes, size_t length) {
    size_t fits = length < size - used ? length : size - used;
    memcpy(out + used, bytes, fits);
    used += fits;
    memcpy(stream.spill + stream.spillEnd, bytes + fits, length - fits);
    stream.spillEnd += length - fits;
  }
  // Text may be cut anywhere: as much as fits; the bytes taken.
  size_t PutRun(const char* bytes, size_t length) {
    size_t fits = length < size - used ? length : size - used;
    memcpy(out + used, bytes, fits);
    used += fits;
    return fits;
  }
};

void DrainSpill(RtfRewriteStream& stream, Sink& sink) {
  size_t waiting = stream.spillEnd - stream.spillBegin;
  size_t fits = waiting < sink.size ? waiting : sink.size;
  memcpy(sink.out, stream.spill + stream.spillBegin, fits);
  sink.used = fits;
  stream.spillBegin += fits;
  if (stream.spillBegin == stream.spillEnd) stream.spillBegin = stream.spillEnd = 0;
}

// One colour table entry "\\redR\\greenG\\blueB;" of a 0x00BBGGRR colour.
void AppendColourEntry(char* entries, size_t capacity, int32_t colour) {
  AppendText(entries, capacity, "\\red");
  AppendDecimal(entries, capacity, colour & 0xFF);
  AppendText(entries, capacity, "\\green");
  AppendDecimal(entries, capacity, (colour >> 8) & 0xFF);
  AppendText(entries, capacity, "\\blue");
  AppendDecimal(entries, capacity, (colour >> 16) & 0xFF);
  AppendText(entries, capacity, ";");
}

// The four entries at the colour table's end; a last entry of the host's
// without its ";" gets one first.
void PutColourEntries(RtfRewriteStream& stream, Sink& sink) {
  char entries[128] = "";
  if (stream.tableEntryOpen) AppendText(entries, sizeof entries, ";");
  AppendColourEntry(entries, sizeof entries, PluginSettings.line1);
  AppendColourEntry(entries, sizeof entries, PluginSettings.line2);
  AppendColourEntry(entries, sizeof entries, PluginSettings.line3);
  AppendColourEntry(entries, sizeof entries, 0);
  sink.PutUnit(entries, strnlen(entries, sizeof entries));
}

// The stream's formatting words, "\cf" and the digit, and a blank if asked.
void PutColourWord(RtfRewriteStream& stream, Sink& sink, char digit, bool blank) {
  char words[sizeof stream.prefix + 8];
  size_t length = strnlen(stream.prefix, kPrefixLimit);
  memcpy(words, stream.prefix, length);
  memcpy(words + length, "\\cf", 3);
  length += 3;
  words[length++] = digit;
  if (blank) words[length++] = ' ';
  sink.PutUnit(words, length);
}

void FinishCapture(RtfRewriteStream& stream) {
  stream.capture[stream.captured] = '\0';
  memcpy(stream.prefix, stream.capture, stream.captured + 1);
  memcpy(rtfFormatPrefix, stream.capture, stream.captured + 1);
  stream.capturePending = false;
}

// Takes bytes into the formatting words; false when they would not fit.
bool Capture(RtfRewriteStream& stream, const char* bytes, size_t length) {
  if (stream.captured + length > kPrefixLimit) return false;
  memcpy(stream.capture + stream.captured, bytes, length);
  stream.captured += length;
  return true;
}

void StartLine(RtfRewriteStream& stream, int level) {
  stream.place = RtfPlace::Line;
  stream.level = level;
  stream.digit = level ? static_cast<char>('0' + FoldQuoteLevel(level) + 2) : '0';
}

// "\plain" begins the formatting words.
bool BeginsFormatWords(RtfRewriteStream& s, const char* token, size_t length) {
  if (!IsPlainWord(token, length)) return false;
  s.place = RtfPlace::FormatWords;
  s.captured = 0;
  return true;
}

// Hands the `length` bytes at the queue's start on whole.
void PassUnit(RtfRewriteStream& s, Sink& sink, size_t length) {
  sink.PutUnit(s.queue + s.queueBegin, length);
  s.queueBegin += length;
}

// Each step handles what stands at the queue's start and returns false when
// it must wait for the host's next bytes.

// In the colour table group: its entries pass on, and the four entries go
// in before the "}" that closes it.
bool StepColourTable(RtfRewriteStream& s, Sink& sink, bool final) {
  const char* at = s.queue + s.queueBegin;
  switch (*at) {
    case '\\': {
      size_t length = TokenLength(s.queue, s.queueBegin, s.queueEnd, final);
      if (length == 0) return false;
      if (!IsColourTableWord(at, length)) s.tableEntryOpen = true;
      PassUnit(s, sink, length);
      return true;
    }
    case '{':
      ++s.tableDepth;
      break;
    case '}':
      if (s.tableDepth == 0) {
        PutColourEntries(s, sink);
        s.place = RtfPlace::HeaderTail;
      } else {
        --s.tableDepth;
      }
      break;
    case ';':
      s.tableEntryOpen = false;
      break;
    case ' ':
    case '\r':
    case '\n':
      break;
    default:
      s.tableEntryOpen = true;
  }
  PassUnit(s, sink, 1);
  return true;
}

// Bytes up to the next backslash (or line end) are text, passed on as they are.
size_t TextRunLength(const RtfRewriteStream& s, bool stopAtLineEnd, bool stopAtReturn) {
  const char* at = s.queue + s.queueBegin;
  const char* const end = s.queue + s.queueEnd;
  const char* stop = at;
  while (stop < end && *stop != '\\' && !(stopAtLineEnd && *stop == '\n') &&
         !(stopAtReturn && *stop == '\r'))
    ++stop;
  return static_cast<size_t>(stop - at);
}

// A control word or symbol of the header: "\plain" begins the formatting
// words, anything else passes on.
bool StepHeaderWord(RtfRewriteStream& s, Sink& sink, bool final) {
  size_t length = TokenLength(s.queue, s.queueBegin, s.queueEnd, final);
  if (length == 0) return false;
  if (!BeginsFormatWords(s, s.queue + s.queueBegin, length)) PassUnit(s, sink, length);
  return true;
}

// Before the colour table: the group that "{\colortbl" opens is the table,
// wherever it stands.
bool StepHeader(RtfRewriteStream& s, Sink& sink, bool final) {
  char* at = s.queue + s.queueBegin;
  size_t run = TextRunLength(s, false, false);
  if (const void* brace = memchr(at, '{', run))
    run = static_cast<size_t>(static_cast<const char*>(brace) - at);
  if (run) {
    s.queueBegin += sink.PutRun(at, run);
    return true;
  }
  if (*at != '{') return StepHeaderWord(s, sink, final);
  const size_t next = s.queueBegin + 1;
  if (next < s.queueEnd && s.queue[next] == '\\') {
    size_t length = TokenLength(s.queue, next, s.queueEnd, final);
    if (length == 0) return false;
    if (IsColourTableWord(s.queue + next, length)) {
      s.place = RtfPlace::ColourTable;
      s.tableDepth = 0;
      s.tableEntryOpen = false;
    }
  } else if (next >= s.queueEnd && !final) {
    return false;
  }
  PassUnit(s, sink, 1);
  return true;
}

bool StepHeaderTail(RtfRewriteStream& s, Sink& sink, bool final) {
  char* at = s.queue + s.queueBegin;
  if (size_t run = TextRunLength(s, false, false)) {
    s.queueBegin += sink.PutRun(at, run);
    return true;
  }
  return StepHeaderWord(s, sink, final);
}

// From "\plain" to the first "\cf" word: taken as the stream's formatting
// words and passed on unchanged. The body's first line starts after the
// "\cf" word. Words that run past the prefix's size or past a line end are
// not taken; they pass on as an unquoted line.
bool StepFormatWords(RtfRewriteStream& s, Sink& sink, bool final) {
  char* at = s.queue + s.queueBegin;
  if (size_t run = TextRunLength(s, true, false)) {
    if (s.captured + run > kPrefixLimit) {
      StartLine(s, 0);
      return true;
    }
    size_t taken = sink.PutRun(at, run);
    Capture(s, at, taken);
    s.queueBegin += taken;
    return true;
  }
  if (*at == '\n') {
    StartLine(s, 0);
    return true;
  }
  size_t length = TokenLength(s.queue, s.queueBegin, s.queueEnd, final);
  if (length == 0) return false;
  if (IsColourWord(at, length)) {
    FinishCapture(s);
    PassUnit(s, sink, length);
    s.place = RtfPlace::LineStart;
    return true;
  }
  if (Capture(s, at, length))
    PassUnit(s, sink, length);
  else
    StartLine(s, 0);
  return true;
}

// A line's level is known at its first byte that is neither a blank nor a
// quote mark; a quoted line gets its colour word before its first byte.
bool StepLineStart(RtfRewriteStream& s, Sink& sink, bool final) {
  const char* at = s.queue + s.queueBegin;
  if (s.capturePending && *at == '\\') {
    size_t length = TokenLength(s.queue, s.queueBegin, s.queueEnd, final);
    if (length == 0) return false;
    if (BeginsFormatWords(s, at, length)) return true;
  }
  auto read = [&s, final](size_t at) {
    return RtfCharacterAt(s.queue, s.queueBegin + at, s.queueEnd, final);
  };
  LeadingMarks marks = ScanLeadingMarks(read, MarkForm::ShiftJis, kMarkRunLimit);
  if (!marks.settled && !final) return false;
  StartLine(s, marks.level);
  if (marks.level) PutColourWord(s, sink, s.digit, true);
  return true;
}

// Whether a line feed, or a CR and a line feed, stand at `at`.
bool LineFeedAt(const RtfRewriteStream& s, size_t at) {
  if (at < s.queueEnd && s.queue[at] == '\n') return true;
  return at + 1 < s.queueEnd && s.queue[at] == '\r' && s.queue[at + 1] == '\n';
}

// In a quoted line every "\cf0" selects the line's colour, and the colour is
// set back before the line's end: in place of the carriage return before its
// line feed, or before a lone line feed. A line ended by a backslash and its
// line feed, or by a "\par" that no line feed follows, gets the words after
// it, with a blank.
bool StepLine(RtfRewriteStream& s, Sink& sink, bool final) {
  char* at = s.queue + s.queueBegin;
  const bool quoted = s.digit != '0';
  if (size_t run = TextRunLength(s, true, quoted)) {
    s.queueBegin += sink.PutRun(at, run);
    return true;
  }
  if (*at == '\n') {
    if (quoted) PutColourWord(s, sink, '0', false);
    PassUnit(s, sink, 1);
    s.place = RtfPlace::LineStart;
    return true;
  }
  if (*at == '\r') {
    if (s.queueBegin + 1 >= s.queueEnd && !final) return false;
    if (s.queueBegin + 1 < s.queueEnd && at[1] == '\n') {
      PutColourWord(s, sink, '0', false);
      sink.PutUnit(at + 1, 1);
      s.queueBegin += 2;
      s.place = RtfPlace::LineStart;
      return true;
    }
    PassUnit(s, sink, 1);
    return true;
  }
  size_t length = TokenLength(s.queue, s.queueBegin, s.queueEnd, final);
  if (length == 0) return false;
  bool endsLine = length == 2 && at[1] == '\n';
  // Most tokens of a line are escapes: the word's first letter is looked at first.
  if (at[1] == 'p' && IsParagraphWord(at, length)) {
    // Whether a line feed follows is known once the byte after it (and after
    // a CR) is.
    const size_t after = s.queueBegin + length;
    if (!final && (after == s.queueEnd || (after + 1 == s.queueEnd && s.queue[after] == '\r')))
      return false;
    // A word whose parameter has more digits than a token holds goes on in
    // the next token: nothing may come between them.
    const bool parameterGoesOn =
        IsDigit(at[length - 1]) && after < s.queueEnd && IsDigit(s.queue[after]);
    endsLine = !parameterGoesOn && !LineFeedAt(s, after);
  }
  if (quoted && IsDefaultColourWord(at, length)) at[3] = s.digit;
  PassUnit(s, sink, length);
  if (endsLine) {
    if (quoted) PutColourWord(s, sink, '0', true);
    s.place = RtfPlace::LineStart;
  }
  return true;
}

// Rewrites queued bytes into the sink until it is full or what is left waits
// for the host's next bytes.
void ProcessQueue(RtfRewriteStream& s, Sink& sink) {
  const bool final = s.hostEnded;
  while (s.queueBegin < s.queueEnd && !sink.Full()) {
    bool moved = true;
    switch (s.place) {
      case RtfPlace::Start:
        if (s.queue[s.queueBegin] == '{') {
          PassUnit(s, sink, 1);
          s.place = RtfPlace::Header;
        } else {
          s.place = RtfPlace::LineStart;
        }
        break;
      case RtfPlace::Header:
        moved = StepHeader(s, sink, final);
        break;
      case RtfPlace::ColourTable:
        moved = StepColourTable(s, sink, final);
        break;
      case RtfPlace::HeaderTail:
        moved = StepHeaderTail(s, sink, final);
        break;
      case RtfPlace::FormatWords:
        moved = StepFormatWords(s, sink, final);
        break;
      case RtfPlace::LineStart:
        moved = StepLineStart(s, sink, final);
        break;
      case RtfPlace::Line:
        moved = StepLine(s, sink, final);
        break;
    }
    if (!moved) return;
  }
}

void CompactQueue(RtfRewriteStream& s) {
  const size_t queued = s.queueEnd - s.queueBegin;
  memmove(s.queue, s.queue + s.queueBegin, queued);
  s.queueBegin = 0;
  s.queueEnd = queued;
}

}  // namespace

void BeginRtfRewrite(RtfRewriteStream& stream) {
  stream.place = RtfPlace::Start;
  stream.capturePending = true;
  stream.hostEnded = false;
  stream.level = 0;
  stream.digit = '0';
  stream.tableDepth = 0;
  stream.tableEntryOpen = false;
  size_t length = strnlen(rtfFormatPrefix, kPrefixLimit);
  memcpy(stream.prefix, rtfFormatPrefix, length);
  stream.prefix[length] = '\0';
  stream.capture[0] = '\0';
  stream.captured = 0;
  stream.queueBegin = stream.queueEnd = 0;
  stream.spillBegin = stream.spillEnd = 0;
}

long NextRewrittenPiece(RtfRewriteStream& stream, char* out, long size, RtfHostRead read,
                        void* source) {
  if (size <= 0 || out == nullptr) return 0;
  Sink sink{stream, out, static_cast<size_t>(size), 0};
  DrainSpill(stream, sink);
  while (!sink.Full()) {
    ProcessQueue(stream, sink);
    if (sink.Full() || stream.hostEnded) break;
    // Hand on what is ready; the host is asked again at the next call.
    if (sink.used > 0) break;
    // Only bytes that wait for what follows are left: read more behind them.
    CompactQueue(stream);
    long room = static_cast<long>(kRtfQueueCapacity - stream.queueEnd);
    if (room > size) room = size;
    long got = read(source, stream.queue + stream.queueEnd, room);
    if (got <= 0) {
      stream.hostEnded = true;
    } else {
      stream.queueEnd += static_cast<size_t>(got < room ? got : room);
    }
  }
  return static_cast<long>(sink.used);
}

}  // namespace kovinard
