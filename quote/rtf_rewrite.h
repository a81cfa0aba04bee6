// The view window's RTF rewriting: the host streams a mail in pieces cut
// wherever the control's buffer ends, and the rewriting hands the control the
// same stream with the quote colours written in. The header's colour table
// group gets the three quote colours (and black) appended; each quoted body
// line, however many pieces bring it, is wrapped in colour words chosen by its
// level, with the host's body formatting words repeated before each of them.
// A body line begins after each line feed and after each "\par" that no line
// feed follows, as the control shows the lines.
// Words are only ever put between whole tokens, so the text the control shows
// is the text of the host's stream.
#pragma once

#include <cstddef>

// The host's character-formatting words for body text, from "\plain" up to
// the first "\cf" word after it, as the latest stream-in that had them
// carried them. A stream-in starts with these and keeps its own copy.
extern char rtfFormatPrefix[256];

namespace kovinard {

// Where a stream-in stands in the host's RTF.
enum class RtfPlace : unsigned char {
  Start,        // nothing read yet
  Header,       // in the header, before its colour table
  ColourTable,  // in the "{\colortbl" group, up to the "}" that closes it
  HeaderTail,   // after the colour table, up to the first "\plain"
  FormatWords,  // from "\plain" up to the first "\cf" word
  LineStart,    // at a body line's start, counting its quote marks
  Line,         // in a body line, up to its line feed
};

// Bytes the host may hand over per call, and what one inserted run of words
// can take (a prefix and a colour word, or the four colour entries).
constexpr size_t kRtfQueueCapacity = 16384;
constexpr size_t kRtfSpillCapacity = 512;

// One stream-in's state. Each stream-in has its own, so that a stream-in
// begun from inside the host's callback leaves the outer one intact.
struct RtfRewriteStream {
  RtfPlace place;
  bool capturePending;  // no formatting words taken yet in this stream-in
  bool hostEnded;       // the host reported no more bytes
  int level;            // quote marks counted at the current line's start
  char digit;           // colour digit of the current line; '0' when unquoted
  int tableDepth;       // groups opened inside the colour table
  bool tableEntryOpen;  // the colour table's last entry has no ";" yet
  char prefix[256];
  char capture[256];  // formatting words read so far
  size_t captured;
  size_t queueBegin, queueEnd;  // host bytes not yet handed on
  size_t spillBegin, spillEnd;  // output that did not fit the last buffer
  char queue[kRtfQueueCapacity];
  char spill[kRtfSpillCapacity];
};

// The host's stream: writes up to `room` bytes into `buffer` and returns how
// many it wrote; 0 (or less) ends the stream.
using RtfHostRead = long (*)(void* source, char* buffer, long room);

void BeginRtfRewrite(RtfRewriteStream& stream);

// Fills the control's buffer of `size` bytes with the next piece of the
// rewritten stream, reading from the host as needed, and returns the bytes
// written; 0 once the host's stream and everything held back are through.
long NextRewrittenPiece(RtfRewriteStream& stream, char* out, long size, RtfHostRead read,
                        void* source);

}  // namespace kovinard
