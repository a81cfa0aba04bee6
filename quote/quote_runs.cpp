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

// The level of the paragraph's first display line as the line buffer shows
// it. Marks that the control wrapped onto the next display line are not the
// first line's.
int FirstLineLevel(const ParagraphText& text, const Paragraph& paragraph) {
  std::u16string_view characters = TextOf(text, paragraph);
  LeadingMarks marks = MarksAtStart(characters, characters.size());
  // The first display line holds at least one character.
  if (text.wraps && marks.markUnits > 1) {
    int lineStart = 0;
    int lineEnd = 0;
    text.displayLine(text.control, paragraph.start, &lineStart, &lineEnd);
    int onFirstLine = lineEnd - paragraph.start;
    if (onFirstLine > 0 && static_cast<size_t>(onFirstLine) < marks.units)
      marks = MarksAtStart(characters, static_cast<size_t>(onFirstLine));
  }
  return marks.level;
}

// Whether the paragraph's last display line, `extraBytes` longer or shorter
// after an edit at the paragraph's start, no longer fits the line buffer
// with its line break: the walk then reads it without one, and the paragraph
// after it runs on from it.
bool RunsOnIntoNext(const ParagraphText& text, const Paragraph& paragraph, int extraBytes) {
  if (!paragraph.hasBreak) return false;
  // No character takes more than two bytes.
  if ((paragraph.end - paragraph.start + 2) * 2 <= static_cast<int>(kLineBufferSize)) return false;
  int lineStart = paragraph.start;
  if (text.wraps) {
    int lineEnd = 0;
    text.displayLine(text.control, paragraph.end, &lineStart, &lineEnd);
    if (lineStart > paragraph.start) extraBytes = 0;  // the edit lies on an earlier line
    else lineStart = paragraph.start;
  }
  int bytes = text.byteLength(text.control, text.text.substr(static_cast<size_t>(lineStart),
                                                              static_cast<size_t>(paragraph.end - lineStart)));
  return bytes + 1 + extraBytes > static_cast<int>(kLineBufferSize);
}

bool HasVisibleText(std::u16string_view characters) {
  for (char16_t character : characters)
    if (character != u'\r' && character != u'\n') return true;
  return false;
}

}  // namespace

void ColourParagraphRuns(const ParagraphText& text, void* target, ColourRun colourRun) {
  int runStart = 0;
  int runLevel = 0;
  bool runHasText = false;
  bool runsOn = false;
  for (int at = 0;;) {
    Paragraph paragraph = ParagraphAt(text.text, at);
    if (!runsOn) {
      int level = FirstLineLevel(text, paragraph);
      if (level != runLevel) {
        colourRun(target, runStart, paragraph.start - 1, QuoteColourForLevel(runLevel));
        runStart = paragraph.start;
        runLevel = level;
        runHasText = false;
      }
    }
    if (HasVisibleText(TextOf(text, paragraph))) runHasText = true;
    if (!paragraph.hasBreak) break;
    runsOn = RunsOnIntoNext(text, paragraph, 0);
    at = paragraph.end + 1;
  }
  // The last run reaches the end of the text, whatever its level.
  if (runHasText) colourRun(target, runStart, -2, QuoteColourForLevel(runLevel));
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
    bool hasMark = paragraph.start < paragraph.end &&
                   IsQuoteMark(text.text[paragraph.start], MarkForm::Utf16);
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
