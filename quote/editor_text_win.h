// A send editor's text read once as characters, with the few questions about
// its display lines that the run walk and the quote-mark edit ask.
#pragma once

#include <windows.h>

#include <memory>

#include "quote/quote_runs.h"

struct ITextDocument;

namespace kovinard {

// The control's Text Object Model document, or null when it offers none;
// the caller releases it.
ITextDocument* TextDocumentOf(HWND editor);

// The characters from `offset` on of a text `total` characters long.
struct EditorText {
  HWND editor;
  std::unique_ptr<char16_t[]> characters;
  int length;
  int offset;
  int total;
  int fittingPrefix = 0;
};

// Reads the whole text (paragraph ends as single CRs, so that positions are
// the control's character indexes). 0 when there is no memory for it.
int ReadEditorText(HWND editor, EditorText* text);

// Reads as little of the text around a change of characters `from` to `to`
// as ColourChangedParagraphs and PlanQuoteMarkEdit need to be worked out in
// it as in the whole text (see FindSelfContainedPart). 0 when there is no
// memory for it.
int ReadEditorTextAround(HWND editor, int from, int to, EditorText* text);

// The text as the run walk sees it; `text` must outlive the result.
ParagraphText DescribeParagraphs(EditorText* text);

// A text that is not in the control yet, seen as if each paragraph took one
// display line.
ParagraphText DescribeUnlaidText(std::u16string_view characters);

// Stops a shown editor from repainting after each change; 1 when it did.
// Redraw is left alone on a hidden editor, which turning it back on would
// show.
int HoldPainting(HWND editor);
// Turns repainting back on after HoldPainting gave 1, and paints the editor
// once.
void PaintOnce(HWND editor, int held);

}  // namespace kovinard
