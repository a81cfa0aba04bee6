#include "quote/quote_runs.h"

#include "host/bounded_text.h"
#include "quote/quote_level.h"

namespace kovinard {

std::string_view DisplayLineText(const char* buffer) {
  return std::string_view(buffer, BoundedLength(buffer, kLineBufferSize));
}

bool EndsParagraph(std::string_view lineText) {
  if (lineText.empty()) return true;
  char last = lineText.back();
  return last == '\r' || last == '\n';
}

namespace {

void CloseRun(const QuoteRunControl& control, int firstLine, int nextLine, int level) {
  int start = control.lineIndex(control.control, firstLine);
  int end = control.lineIndex(control.control, nextLine) - 1;
  control.colourRange(control.control, start, end, QuoteColourForLevel(level));
}

bool HasVisibleText(std::string_view lineText) {
  return lineText.find_first_not_of("\r\n") != std::string_view::npos;
}

}  // namespace

void ColourQuoteRuns(const QuoteRunControl& control, int lineCount) {
  char buffer[kLineBufferSize];
  int runFirstLine = 0;
  int runLevel = 0;
  bool runHasText = false;
  bool continuation = false;
  for (int i = 0; i <= lineCount; ++i) {
    control.readLine(control.control, i, buffer);
    std::string_view text = DisplayLineText(buffer);
    if (i == lineCount) {
      // Past the last line nothing can continue a paragraph, and the run in
      // progress is closed whatever its level, so that text after the last
      // change of level is coloured too. A run of nothing but line breaks
      // (an empty control) needs no change.
      if (runHasText) CloseRun(control, runFirstLine, i, runLevel);
      break;
    }
    if (!continuation) {
      int level = QuoteLevel(text);
      if (level != runLevel) {
        CloseRun(control, runFirstLine, i, runLevel);
        runFirstLine = i;
        runLevel = level;
        runHasText = false;
      }
    }
    if (HasVisibleText(text)) runHasText = true;
    continuation = !EndsParagraph(text);
  }
}

}  // namespace kovinard
