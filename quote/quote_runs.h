// The walk over a rich-edit control's display lines that colours each run of
// lines of equal quote level, written over the few operations it needs so
// that it runs against a real control and against a model alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

// One display line is read through a buffer of this size.
inline constexpr size_t kLineBufferSize = 2048;

// The text of a display line read into a kLineBufferSize buffer: the bytes up
// to the first zero byte, never more than the buffer holds.
std::string_view DisplayLineText(const char* buffer);

// A line whose text ends in CR or LF ends a paragraph; one that ends without
// them was wrapped by the control. Empty text counts as a line break.
bool EndsParagraph(std::string_view lineText);

// The operations of the control that the walk uses.
struct QuoteRunControl {
  void* control;
  // Reads display line `line` into `buffer`: its text ended by a zero byte
  // or filling the buffer whole. A line number past the last line reads an
  // empty text.
  void (*readLine)(void* control, int line, char (&buffer)[kLineBufferSize]);
  // Index of a line's first character; -1 past the last line.
  int (*lineIndex)(void* control, int line);
  // Gives the characters from `start` to `end` the colour; a negative end
  // reaches the end of the text.
  void (*colourRange)(void* control, int start, int end, int32_t colour);
};

// Walks the line numbers 0 to lineCount (one past the last line) and colours
// each run of paragraphs of equal quote level once, by its level's colour.
void ColourQuoteRuns(const QuoteRunControl& control, int lineCount);

}  // namespace kovinard
