#include "quote/quote_marks_win.h"

#include <richedit.h>

#include <cstring>

#include "quote/quote_runs.h"
#include "quote/recolour_win.h"

using kovinard::kLineBufferSize;

namespace {

constexpr size_t kSelectedTextSize = 256;

int LineOfChar(HWND editor, LONG index) {
  return static_cast<int>(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, index));
}

LONG LineStart(HWND editor, int line) {
  return static_cast<LONG>(SendMessageA(editor, EM_LINEINDEX, line, 0));
}

bool LineEndsParagraph(HWND editor, int line, char (&buffer)[kLineBufferSize]) {
  ReadDisplayLine(editor, line, buffer);
  return kovinard::EndsParagraph(kovinard::DisplayLineText(buffer));
}

// The first display line of the paragraph that holds `index`: lines are
// stepped back over while the line before them was wrapped.
int ParagraphFirstLine(HWND editor, LONG index, char (&buffer)[kLineBufferSize]) {
  int line = LineOfChar(editor, index);
  while (line > 0 && !LineEndsParagraph(editor, line - 1, buffer)) --line;
  return line;
}

void InsertMark(HWND editor, LONG at) {
  SendMessageA(editor, EM_SETSEL, at, at);
  SendMessageA(editor, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(">"));
}

// Takes the character at `at` away when it is a ">"; 1 when it did.
int RemoveMark(HWND editor, LONG at) {
  SendMessageA(editor, EM_SETSEL, at, at + 1);
  DWORD selectedStart = 0;
  DWORD selectedEnd = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&selectedStart),
               reinterpret_cast<LPARAM>(&selectedEnd));
  // EM_GETSELTEXT takes no buffer size: it is only asked for one character
  // (at most a double-byte character and the zero byte).
  if (selectedEnd - selectedStart > 1) return 0;
  char selected[kSelectedTextSize] = {};
  SendMessageA(editor, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
  if (selected[0] != '>') return 0;
  SendMessageA(editor, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(""));
  return 1;
}

// Where the selection ends after `count` marks were put in or taken out; the
// start stays. Taking marks out moves the end back by no more than the start
// lies into its line.
LONG SelectionEndAfterEdit(HWND editor, BYTE add, LONG start, LONG end, LONG count) {
  if (add) return end + count;
  LONG intoLine = start - LineStart(editor, LineOfChar(editor, start));
  return end - (count > intoLine ? intoLine : count);
}

}  // namespace

void EditQuoteMarks(HWND editor, BYTE add) {
  char buffer[kLineBufferSize];
  LONG count = 0;
  bool continuation = false;
  SendMessageA(editor, EM_HIDESELECTION, 1, 0);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  const LONG start = static_cast<LONG>(selectionStart);
  const LONG end = static_cast<LONG>(selectionEnd);
  // The end is followed through the edits: a mark put in or taken out can
  // re-wrap a paragraph and so move the line that holds the end.
  LONG movedEnd = end;
  for (int i = ParagraphFirstLine(editor, start, buffer); i <= LineOfChar(editor, movedEnd); ++i) {
    if (!continuation) {
      LONG lineStart = LineStart(editor, i);
      if (add) {
        InsertMark(editor, lineStart);
        ++count;
        ++movedEnd;
      } else if (RemoveMark(editor, lineStart)) {
        ++count;
        if (lineStart < movedEnd) --movedEnd;
      }
    }
    continuation = !LineEndsParagraph(editor, i, buffer);
  }
  SendMessageA(editor, EM_SETSEL, start, SelectionEndAfterEdit(editor, add, start, end, count));
  SendMessageA(editor, EM_HIDESELECTION, 0, 0);
  RecolourQuotes(editor, kSendWindowKind);
}
