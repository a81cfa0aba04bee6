#include "quote/quote_marks_win.h"

#include <richedit.h>

#include <memory>
#include <new>

#include "quote/editor_text_win.h"
#include "quote/quote_runs.h"
#include "quote/recolour_win.h"

namespace {

constexpr UINT kUnicodeCodePage = 1200;

LONG LineStartOfChar(HWND editor, LONG index) {
  LRESULT line = SendMessageA(editor, EM_EXLINEFROMCHAR, 0, index);
  return static_cast<LONG>(SendMessageA(editor, EM_LINEINDEX, line, 0));
}

// Where the selection ends after `count` marks were put in or taken out; the
// start stays. Taking marks out moves the end back by no more than the start
// lies into its display line.
LONG SelectionEndAfterEdit(HWND editor, BYTE add, LONG start, LONG end, LONG count) {
  if (add) return end + count;
  LONG intoLine = start - LineStartOfChar(editor, start);
  return end - (count > intoLine ? intoLine : count);
}

// Replaces characters `start` to `end` by `text` as one change that can be
// undone.
void ReplaceCharacters(HWND editor, LONG start, LONG end, const char16_t* text) {
  SendMessageA(editor, EM_SETSEL, start, end);
  SETTEXTEX replace = {ST_SELECTION | ST_KEEPUNDO, kUnicodeCodePage};
  SendMessageA(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&replace),
               reinterpret_cast<LPARAM>(text));
}

// How an edit went.
enum class Edited { kNothing, kText, kTextAndColours };

// Puts the marks in or takes them out as one replacement of the edited
// lines: with the colours in one stream-in where it can, as text otherwise.
Edited EditMarksOnce(HWND editor, BYTE add, LONG start, LONG end, kovinard::QuoteMarkEdit* edit) {
  *edit = {0, 0, 0, 0};
  kovinard::EditorText text;
  if (!kovinard::ReadEditorTextAround(editor, start, end, &text)) return Edited::kNothing;
  size_t capacity = static_cast<size_t>(text.length) * 2 + 1;
  std::unique_ptr<char16_t[]> replacement(new (std::nothrow) char16_t[capacity + 1]);
  if (!replacement) return Edited::kNothing;
  if (!kovinard::PlanQuoteMarkEdit(kovinard::DescribeParagraphs(&text), start - text.offset,
                                   end - text.offset, add != 0, replacement.get(), capacity, edit))
    return Edited::kNothing;
  edit->start += text.offset;
  edit->end += text.offset;
  if (kovinard::ReplaceColoured(editor, text, edit->start, edit->end,
                                std::u16string_view(replacement.get(), edit->length)))
    return Edited::kTextAndColours;
  // Given as UTF-16, the replacement is never taken for rich text, whatever
  // it begins with.
  replacement[edit->length] = u'\0';
  ReplaceCharacters(editor, edit->start, edit->end, replacement.get());
  return Edited::kText;
}

}  // namespace

void EditQuoteMarks(HWND editor, BYTE add) {
  // The edit and the re-colouring after it are painted once.
  int held = kovinard::HoldPainting(editor);
  SendMessageA(editor, EM_HIDESELECTION, 1, 0);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  const LONG start = static_cast<LONG>(selectionStart);
  const LONG end = static_cast<LONG>(selectionEnd);
  kovinard::QuoteMarkEdit edit;
  Edited edited = EditMarksOnce(editor, add, start, end, &edit);
  SendMessageA(editor, EM_SETSEL, start,
               SelectionEndAfterEdit(editor, add, start, end, edit.count));
  SendMessageA(editor, EM_HIDESELECTION, 0, 0);
  // Only the edited paragraphs can have changed their colour.
  if (edited == Edited::kText)
    kovinard::RecolourChange(editor, edit.start, edit.start + edit.length);
  kovinard::PaintOnce(editor, held);
}
