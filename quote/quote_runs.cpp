#include "quote/quote_runs.h"

#include "quote/quote_level.h"
#include "quote/quote_mark_scan.h"

namespace kovinard {

namespace {

constexpr char16_t kParagraphBreak = u'\r';

// A paragraph from its first character to its line break (or the text's end).
struct Paragraph {
  int start;
  int end;
  bool hasBreak;
};

Paragraph ParagraphAt(std::u16string_view text, int start) {
  size_t found = text.find(kParagraphBreak, static_cast<size_t>(start));
  if (found == std::u16string_view::npos) return {start, static_cast<int>(text.size()), false};
  return {start, static_cast<int>(found), true};
}

std::u16string_view TextOf(const ParagraphText& text, const Paragraph& paragraph) {
  return text.text.substr(static_cast<size_t>(paragraph.start),
                          static_cast<size_t>(paragraph.end - paragraph.start));
}

// Bytes of a blank or mark in the control's 8-bit text: every mark is a
// single byte or a double-byte character.
int MarkBytes(char16_t character) { return character < 0x80 ? 1 : 2; }

// The blanks and marks at the paragraph's start, as far as `limit`
// characters and the line buffer's bytes reach.
LeadingMarks MarksAtStart(std::u16string_view characters, size_t limit) {
  size_t bytes = 0;
  auto read = [characters, &bytes](size_t at) -> LeadCharacter {
    if (at >= characters.size()) return {0, 0};
    const char16_t character = characters[at];
    bytes += static_cast<size_t>(MarkBytes(character));
    if (bytes > kLineBufferSize) return {0, 0};
    return {character, 1};
  };
  return ScanLeadingMarks(read, MarkForm::Utf16, limit);
}

LeadingMarks MarksAtStart(const ParagraphText& text, const Paragraph& paragraph) {
  std::u16string_view characters = TextOf(text, paragraph);
  return MarksAtStart(characters, characters.size());
}

// How many of the paragraph's blanks and marks its first display line holds,
// when the control wrapped some of its marks onto the next display line; 0
// otherwise.
size_t MarksOnFirstLine(const ParagraphText& text, const Paragraph& paragraph,
                        const LeadingMarks& marks) {
  // The first display line holds at least one character.
  if (!text.wraps || marks.markUnits <= 1) return 0;
  if (text.fittingPrefix && static_cast<int>(marks.units) <= *text.fittingPrefix) return 0;
  int lineStart = 0;
  int lineEnd = 0;
  text.displayLine(text.control, paragraph.start, &lineStart, &lineEnd);
  int onFirstLine = lineEnd - paragraph.start;
  if (onFirstLine > 0 && static_cast<size_t>(onFirstLine) < marks.units)
    return static_cast<size_t>(onFirstLine);
  if (text.fittingPrefix && onFirstLine > 0) *text.fittingPrefix = static_cast<int>(marks.units);
  return 0;
}

// The level of the paragraph's first display line as the line buffer shows
// it. Marks that the control wrapped onto the next display line are not the
// first line's.
int FirstLineLevel(const ParagraphText& text, const Paragraph& paragraph) {
  LeadingMarks marks = MarksAtStart(text, paragraph);
  if (size_t onFirstLine = MarksOnFirstLine(text, paragraph, marks))
    marks = MarksAtStart(TextOf(text, paragraph), onFirstLine);
  return marks.level;
}

// Whether the paragraph can run on into the next one at all: no character
// takes more than two bytes, so only one near the line buffer's size can.
bool MayRunOn(const Paragraph& paragraph) {
  return paragraph.hasBreak &&
         (paragraph.end - paragraph.start + 2) * 2 > static_cast<int>(kLineBufferSize);
}

// Whether the paragraph's last display line, `extraBytes` longer or shorter
// after an edit at the paragraph's start, no longer fits the line buffer
// with its line break: the walk then reads it without one, and the paragraph
// after it runs on from it.
bool RunsOnIntoNext(const ParagraphText& text, const Paragraph& paragraph, int extraBytes) {
  if (!MayRunOn(paragraph)) return false;
  int lineStart = paragraph.start;
  if (text.wraps) {
    int lineEnd = 0;
    text.displayLine(text.control, paragraph.end, &lineStart, &lineEnd);
    if (lineStart > paragraph.start)
      extraBytes = 0;  // the edit lies on an earlier line
    else
      lineStart = paragraph.start;
  }
  int bytes = text.byteLength(text.control,
                              text.text.substr(static_cast<size_t>(lineStart),
                                               static_cast<size_t>(paragraph.end - lineStart)));
  return bytes + 1 + extraBytes > static_cast<int>(kLineBufferSize);
}

// The paragraph that ends with the line break just before `start`.
Paragraph ParagraphBefore(std::u16string_view text, int start) {
  size_t found = start >= 2 ? text.rfind(kParagraphBreak, static_cast<size_t>(start - 2))
                            : std::u16string_view::npos;
  int begin = found == std::u16string_view::npos ? 0 : static_cast<int>(found) + 1;
  return {begin, start - 1, true};
}

// The paragraph that holds character `index` (a line break belongs to the
// paragraph it ends).
Paragraph ParagraphHolding(std::u16string_view text, int index) {
  if (index > static_cast<int>(text.size())) index = static_cast<int>(text.size());
  Paragraph paragraph = ParagraphAt(text, 0);
  if (index > 0) {
    size_t found = text.rfind(kParagraphBreak, static_cast<size_t>(index - 1));
    if (found != std::u16string_view::npos)
      paragraph = ParagraphAt(text, static_cast<int>(found) + 1);
  }
  return paragraph;
}

}  // namespace

void ColourChangedParagraphs(const ParagraphText& text, int from, int to, void* target,
                             ColourRun colourRun) {
  // Back to the paragraph whose first display line decides the level of the
  // one that holds `from`.
  Paragraph paragraph = ParagraphHolding(text.text, from);
  while (paragraph.start > 0) {
    Paragraph before = ParagraphBefore(text.text, paragraph.start);
    if (!RunsOnIntoNext(text, before, 0)) break;
    paragraph = before;
  }
  int runStart = paragraph.start;
  int runLevel = FirstLineLevel(text, paragraph);
  bool runsOn = false;
  // The paragraph after the last one changed may have run on from the one
  // that the change split or joined, or may do so now.
  bool mayHaveRunOn = false;
  for (;;) {
    if (paragraph.start > to && !runsOn && !mayHaveRunOn) break;
    if (!runsOn) {
      int level = FirstLineLevel(text, paragraph);
      if (level != runLevel) {
        colourRun(target, runStart, paragraph.start, QuoteColourForLevel(runLevel));
        runStart = paragraph.start;
        runLevel = level;
      }
    }
    // The last run reaches the end of the text, its final paragraph mark too.
    if (!paragraph.hasBreak) {
      colourRun(target, runStart, -1, QuoteColourForLevel(runLevel));
      return;
    }
    mayHaveRunOn = paragraph.start <= to;
    runsOn = RunsOnIntoNext(text, paragraph, 0);
    paragraph = ParagraphAt(text.text, paragraph.end + 1);
  }
  colourRun(target, runStart, paragraph.start, QuoteColourForLevel(runLevel));
}

void ColourParagraphRuns(const ParagraphText& text, void* target, ColourRun colourRun) {
  ColourChangedParagraphs(text, 0, static_cast<int>(text.text.size()), target, colourRun);
}

void ColourLayoutSensitiveParagraphs(const ParagraphText& text, void* target, ColourRun colourRun) {
  if (!text.wraps) return;
  for (int at = 0;;) {
    Paragraph paragraph = ParagraphAt(text.text, at);
    if (MayRunOn(paragraph) || MarksOnFirstLine(text, paragraph, MarksAtStart(text, paragraph)))
      ColourChangedParagraphs(text, paragraph.start, paragraph.start, target, colourRun);
    if (!paragraph.hasBreak) return;
    at = paragraph.end + 1;
  }
}

int FindSelfContainedPart(std::u16string_view window, bool windowIsStart, bool windowIsEnd,
                          int from, int to, int* partStart, int* partEnd) {
  const int size = static_cast<int>(window.size());
  if (from < 0 || to < from || to > size) return 0;
  // Back from the paragraph that holds `from` to a break that ends a
  // paragraph which cannot run on into the next.
  *partStart = 0;
  if (!windowIsStart) {
    int start = -1;
    for (int end = ParagraphHolding(window, from).start - 1; end > 0 && start < 0;) {
      size_t found = window.rfind(kParagraphBreak, static_cast<size_t>(end - 1));
      if (found == std::u16string_view::npos) return 0;
      Paragraph before = {static_cast<int>(found) + 1, end, true};
      if (!MayRunOn(before)) start = end + 1;
      end = static_cast<int>(found);
    }
    if (start < 0) return 0;
    *partStart = start;
  }
  // On past the paragraph that holds `to` and the one after it, to the end
  // of a paragraph that cannot run on.
  *partEnd = size;
  if (!windowIsEnd) {
    Paragraph paragraph = ParagraphHolding(window, to);
    if (!paragraph.hasBreak) return 0;
    for (;;) {
      paragraph = ParagraphAt(window, paragraph.end + 1);
      if (!paragraph.hasBreak) return 0;
      if (!MayRunOn(paragraph)) break;
    }
    *partEnd = paragraph.end + 1;
  }
  return 1;
}

int FindUnchangedTail(std::u16string_view before, int beforeEnd, std::u16string_view after,
                      int afterEnd) {
  const int size = static_cast<int>(after.size());
  for (int at = afterEnd; at < size;) {
    const int old = beforeEnd + (at - afterEnd);
    const bool startsBoth = at > 0 && after[at - 1] == kParagraphBreak &&
                            (old == 0 || before[old - 1] == kParagraphBreak);
    if (startsBoth && !MayRunOn(ParagraphBefore(after, at)) &&
        (old == 0 || !MayRunOn(ParagraphBefore(before, old))))
      return at;
    size_t found = after.find(kParagraphBreak, static_cast<size_t>(at));
    if (found == std::u16string_view::npos) break;
    at = static_cast<int>(found) + 1;
  }
  return size;
}

int PlanQuoteMarkEdit(const ParagraphText& text, int selectionStart, int selectionEnd, bool add,
                      char16_t* replacement, size_t capacity, QuoteMarkEdit* edit) {
  *edit = {0, 0, 0, 0};
  // The paragraph that holds the selection's start, stepped back over those
  // that run on from the one before.
  int blockStart = 0;
  bool runsOn = false;
  for (int at = 0;;) {
    Paragraph paragraph = ParagraphAt(text.text, at);
    if (!runsOn) blockStart = paragraph.start;
    if (!paragraph.hasBreak || selectionStart <= paragraph.end) break;
    runsOn = RunsOnIntoNext(text, paragraph, 0);
    at = paragraph.end + 1;
  }
  size_t written = 0;
  int first = -1;
  int copyFrom = 0;
  int count = 0;
  runsOn = false;
  for (int at = blockStart;;) {
    Paragraph paragraph = ParagraphAt(text.text, at);
    int extraBytes = 0;
    bool hasMark =
        paragraph.start < paragraph.end && IsQuoteMark(text.text[paragraph.start], MarkForm::Utf16);
    if (!runsOn && (add || hasMark)) {
      if (first < 0) first = copyFrom = paragraph.start;
      size_t kept = static_cast<size_t>(paragraph.start - copyFrom);
      if (written + kept + 1 > capacity) return 0;
      text.text.copy(replacement + written, kept, static_cast<size_t>(copyFrom));
      written += kept;
      if (add) {
        replacement[written++] = u'>';
        copyFrom = paragraph.start;
        extraBytes = 1;
      } else {
        // A mark is one UTF-16 character, a double-byte one too.
        copyFrom = paragraph.start + 1;
        extraBytes = -MarkBytes(text.text[paragraph.start]);
      }
      ++count;
    }
    if (!paragraph.hasBreak || selectionEnd <= paragraph.end) break;
    runsOn = RunsOnIntoNext(text, paragraph, extraBytes);
    at = paragraph.end + 1;
  }
  if (count == 0) return 0;
  *edit = {first, copyFrom, static_cast<int>(written), count};
  return 1;
}

}  // namespace kovinard
