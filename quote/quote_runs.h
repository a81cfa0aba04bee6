// The runs of paragraphs of equal quote level in a rich-edit control's text,
// and the quote-mark edit of the paragraphs a selection covers, both worked
// out from the text read once. A run is found as a walk over the control's
// display lines would find it: a paragraph's first display line decides its
// level, and only the first kLineBufferSize bytes of a display line are
// seen, so a paragraph whose last display line is longer than that runs on
// into the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

// One display line is seen through a buffer of this size.
inline constexpr size_t kLineBufferSize = 2048;

// The control's text as characters (UTF-16, each paragraph ended by a single
// CR), in which the control's character indexes count, and what the walk
// needs to know of its display lines.
struct ParagraphText {
  std::u16string_view text;
  // Whether any paragraph takes more than one display line.
  bool wraps;
  void* control;
  // The display line that holds character `index`: its first character and
  // the first character of the line after it.
  void (*displayLine)(void* control, int index, int* start, int* end);
  // How many bytes the characters take in the control's 8-bit text.
  int (*byteLength)(void* control, std::u16string_view characters);
  // Where given, the longest run of marks and blanks seen to fit on a
  // paragraph's first display line: a shorter one fits too, and the display
  // line is not asked for (each question walks the control's lines).
  int* fittingPrefix;
};

// Receives one run: the characters from `start` up to (not including) `end`
// take the colour; an end of -1 reaches the end of the text, its final
// paragraph mark included.
using ColourRun = void (*)(void* target, int start, int end, int32_t colour);

// Colours each run of paragraphs of equal quote level once, by its level's
// colour. Every character of a paragraph, its line break included, takes
// the colour of its run.
void ColourParagraphRuns(const ParagraphText& text, void* target, ColourRun colourRun);

// Colours as ColourParagraphRuns would, but only the paragraphs whose colour
// a change of the characters from `from` to `to` can have changed: those
// paragraphs and the one after them, the ones that run on from these, and
// the one before them whose first display line decides their level.
// Everything else keeps its colour.
void ColourChangedParagraphs(const ParagraphText& text, int from, int to, void* target,
                             ColourRun colourRun);

// Colours, as ColourParagraphRuns would, the paragraphs whose colour the
// display lines decide (one whose first display line ends inside its quote
// marks, one long enough to run on into the next) and those that follow
// from them: what a colouring that took every paragraph as one display line
// got wrong.
void ColourLayoutSensitiveParagraphs(const ParagraphText& text, void* target, ColourRun colourRun);

// A stretch of a longer text read for a change of its characters `from` to
// `to` (positions in `window`) is enough for ColourChangedParagraphs and
// PlanQuoteMarkEdit when it begins where a paragraph that cannot run on
// ends and ends after one: finds that part of the window. `windowIsStart`
// and `windowIsEnd` tell that the window begins or ends with the text itself.
// 0 when the window holds no such part.
int FindSelfContainedPart(std::u16string_view window, bool windowIsStart, bool windowIsEnd,
                          int from, int to, int* partStart, int* partEnd);

// After a change of characters, the old text `before` and the changed text
// `after` agree from `beforeEnd` and `afterEnd` on. Finds the first
// paragraph start in `after` from `afterEnd` on (or its end) after which
// every paragraph is one of the old text's and takes the colour it had: the
// paragraph before it, in either text, cannot run on into it.
int FindUnchangedTail(std::u16string_view before, int beforeEnd, std::u16string_view after,
                      int afterEnd);

// A quote-mark edit: the characters from `start` to `end` are to be replaced
// by the `length` characters written to the caller's buffer.
struct QuoteMarkEdit {
  int start;
  int end;
  int length;
  // Marks put in or taken out.
  int count;
};

// Works out the edit that puts a ">" in front of (add) or takes the quote
// mark of any kind that it begins with away from (!add) every paragraph from
// the one that holds `selectionStart` to the one that holds `selectionEnd`; a
// paragraph that runs on from the one before it is not a paragraph of its
// own. The replacement is written to `replacement`, which holds `capacity`
// characters (twice the text's length and one more always suffice). The edit
// spans from the first mark put in or taken out to the last. Returns 0 (and count 0) when there is
// nothing to change or the buffer is too small.
int PlanQuoteMarkEdit(const ParagraphText& text, int selectionStart, int selectionEnd, bool add,
                      char16_t* replacement, size_t capacity, QuoteMarkEdit* edit);

}  // namespace kovinard
