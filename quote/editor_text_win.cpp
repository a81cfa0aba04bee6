/*
 * Reads a rich edit control's text into an EditorText, whole or as a window around a change, and
 * wraps it with the callbacks through which the run walk asks about display lines and 8-bit
 * lengths. Windowed reads go through the Text Object Model and fall back to the whole-text message
 * when that yields no usable part. Positions in the buffer become the control's indexes by adding
 * the offset. HoldPainting and PaintOnce bracket a batch of changes, the result of the first being
 * handed to the second.
 */
#include "quote/editor_text_win.h"

#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kovinard {

namespace {

constexpr UINT kUnicodeCodePage = 1200;

// The Text Object Model's document interface, named here so that no import
// library is needed for it.
constexpr IID kTextDocumentId = {
    0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

// The first window read around a change reaches this far on either side.
constexpr int kFirstMargin = 4096;

// Takes and gives positions relative to the part read, so the start comes out negative when the
// display line begins before that part.
void DisplayLineAround(void* control, int index, int* start, int* end) {
  auto* text = static_cast<EditorText*>(control);
  LRESULT line = SendMessageA(text->editor, EM_EXLINEFROMCHAR, 0, index + text->offset);
  *start = static_cast<int>(SendMessageA(text->editor, EM_LINEINDEX, line, 0)) - text->offset;
  // EM_LINEINDEX gives -1 for a line past the last one; the last display line then ends with the
  // text.
  LRESULT next = SendMessageA(text->editor, EM_LINEINDEX, line + 1, 0);
  *end = next < 0 ? text->length : static_cast<int>(next) - text->offset;
}

int TextLength(HWND editor) {
  // Without GTL_USECRLF a paragraph end counts as one character, which keeps this length in step
  // with the control's character indexes.
  GETTEXTLENGTHEX measure = {GTL_NUMCHARS | GTL_PRECISE, kUnicodeCodePage};
  LRESULT length = SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0);
  return length < 0 ? 0 : static_cast<int>(length);
}

// Characters `start` to `end` through the Text Object Model.
int ReadRange(ITextDocument* document, int start, int end, EditorText* text) {
  ITextRange* range = nullptr;
  if (FAILED(document->Range(start, end, &range)) || !range) return 0;
  BSTR characters = nullptr;
  HRESULT read = range->GetText(&characters);
  range->Release();
  if (FAILED(read)) return 0;
  int length = characters ? static_cast<int>(SysStringLen(characters)) : 0;
  if (length > end - start) length = end - start;
  // Replaces the buffer of any narrower window read before. The extra character holds the ending
  // zero, so an empty range still gets a buffer and counts as read.
  text->characters.reset(new (std::nothrow) char16_t[length + 1]);
  if (text->characters) {
    if (length) memcpy(text->characters.get(), characters, length * sizeof(char16_t));
    text->characters[length] = u'\0';
  }
  SysFreeString(characters);
  text->length = text->characters ? length : 0;
  text->offset = start;
  return text->characters ? 1 : 0;
}

int AnsiLength(void*, std::u16string_view characters) {
  // WideCharToMultiByte fails on a length of zero, so empty text is answered here.
  if (characters.empty()) return 0;
  return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(characters.data()),
                             static_cast<int>(characters.size()), nullptr, 0, nullptr, nullptr);
}

int ParagraphCount(std::u16string_view characters) {
  // Breaks separate paragraphs, so two of them make three paragraphs even when the last is empty.
  int count = 1;
  for (char16_t character : characters)
    if (character == u'\r') ++count;
  return count;
}

}  // namespace

ITextDocument* TextDocumentOf(HWND editor) {
  IRichEditOle* ole = nullptr;
  if (!SendMessageA(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) || !ole)
    return nullptr;
  ITextDocument* document = nullptr;
  if (FAILED(ole->QueryInterface(kTextDocumentId, reinterpret_cast<void**>(&document))))
    document = nullptr;
  // The document holds its own reference, so the OLE interface can go whether or not the query
  // succeeded.
  ole->Release();
  return document;
}

int ReadEditorTextAround(HWND editor, int from, int to, EditorText* text) {
  ITextDocument* document = TextDocumentOf(editor);
  if (!document) return ReadEditorText(editor, text);
  text->editor = editor;
  text->total = TextLength(editor);
  // FindSelfContainedPart needs ordered positions inside the window, while a selection may reach
  // past the text's end.
  from = std::max(0, std::min(from, text->total));
  to = std::max(from, std::min(to, text->total));
  int read = 0;
  // Each round reaches four times as far. For a change at 10000 to 10010 in 100000 characters, the
  // first window is 5904 to 14106 and the second 0 to 26394.
  for (int margin = kFirstMargin;; margin *= 4) {
    int start = std::max(0, from - margin);
    int end = std::min(text->total, to + margin);
    if (!ReadRange(document, start, end, text)) break;
    int partStart = 0;
    int partEnd = 0;
    std::u16string_view window(text->characters.get(), static_cast<size_t>(text->length));
    if (FindSelfContainedPart(window, start == 0, end == text->total, from - start, to - start,
                              &partStart, &partEnd)) {
      // The part moves to the front of the same buffer; the two ranges may overlap, which memcpy
      // does not allow.
      memmove(text->characters.get(), text->characters.get() + partStart,
              (partEnd - partStart) * sizeof(char16_t));
      text->length = partEnd - partStart;
      text->characters[text->length] = u'\0';
      text->offset = start + partStart;
      read = 1;
      break;
    }
    // The window already covered the whole text, so a wider margin would read the same again.
    if (start == 0 && end == text->total) break;
  }
  document->Release();
  return read ? 1 : ReadEditorText(editor, text);
}

int ReadEditorText(HWND editor, EditorText* text) {
  text->editor = editor;
  text->length = 0;
  text->offset = 0;
  LRESULT length = TextLength(editor);
  text->total = static_cast<int>(length);
  text->characters.reset(new (std::nothrow) char16_t[length + 1]);
  if (!text->characters) return 0;
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>((length + 1) * sizeof(char16_t));
  get.flags = GT_DEFAULT;
  get.codepage = kUnicodeCodePage;
  LRESULT copied = SendMessageA(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                reinterpret_cast<LPARAM>(text->characters.get()));
  if (copied < 0 || copied > length) copied = 0;
  text->characters[copied] = u'\0';
  text->length = static_cast<int>(copied);
  // Length and total must agree after a whole read, since DescribeParagraphs takes a shorter
  // length for a partial one.
  text->total = text->length;
  return 1;
}

ParagraphText DescribeParagraphs(EditorText* text) {
  std::u16string_view characters(text->characters.get(), static_cast<size_t>(text->length));
  // Only the whole text tells whether any paragraph wraps.
  bool wraps = text->length < text->total ||
               SendMessageA(text->editor, EM_GETLINECOUNT, 0, 0) > ParagraphCount(characters);
  return {characters, wraps, text, DisplayLineAround, AnsiLength, &text->fittingPrefix};
}

ParagraphText DescribeUnlaidText(std::u16string_view characters) {
  // With wrapping false the run walk never calls DisplayLineAround, which would go through the
  // null control; AnsiLength ignores it.
  return {characters, false, nullptr, DisplayLineAround, AnsiLength, nullptr};
}

// Painting is held only for a shown editor. WM_SETREDRAW(FALSE) clears the
// window's visible state, so a hold taken inside another one (the colouring
// inside a quote-mark edit) finds the editor hidden, holds nothing, and
// leaves the one paint to the outer hold.
int HoldPainting(HWND editor) {
  if (!IsWindowVisible(editor)) return 0;
  SendMessageA(editor, WM_SETREDRAW, FALSE, 0);
  return 1;
}

void PaintOnce(HWND editor, int held) {
  if (!held) return;
  SendMessageA(editor, WM_SETREDRAW, TRUE, 0);
  // Turning redraw on does not by itself repaint what changed meanwhile, so the window and its
  // frame are invalidated.
  RedrawWindow(editor, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace kovinard
