// A compose text written as one RTF document in the host's font, every
// character in the colour of its quote run, so that the control takes text
// and colours in one stream-in.
#pragma once

#include <cstddef>
#include <string_view>

#include "quote/quote_runs.h"

namespace kovinard {

// The host's character format as the RTF gives it.
struct RtfFont {
  std::string_view face;  // 8-bit, in `codePage`
  int codePage;
  int charset;
  int halfPoints;
  bool bold;
  bool italic;
  bool underline;
  bool strikeout;
};

// Writes the text (paragraphs ended by single CRs) from character `from` on
// as RTF into `out` when it has room for it and its ending zero; returns the
// length the RTF needs (without the zero) in either case. The colours are
// those of the whole text's runs. A whole document (`from` 0 and
// `document`) ends with one more paragraph mark, which the control takes as
// its final one, in the last run's colour.
size_t WriteColouredRtf(const ParagraphText& text, int from, bool document, const RtfFont& font,
                        char* out, size_t capacity);

// Turns CR LF, and a CR or LF alone, into single CRs in place, and CR CR LF
// into a blank, as the control takes the host's line breaks; returns the new
// length.
size_t FoldLineBreaks(char16_t* text, size_t length);

}  // namespace kovinard
