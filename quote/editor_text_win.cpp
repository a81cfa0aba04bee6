#include "quote/editor_text_win.h"

#include <richedit.h>

#include <new>

namespace kovinard {

namespace {

constexpr UINT kUnicodeCodePage = 1200;

void DisplayLineAround(void* control, int index, int* start, int* end) {
  auto* text = static_cast<EditorText*>(control);
  LRESULT line = SendMessageA(text->editor, EM_EXLINEFROMCHAR, 0, index);
  *start = static_cast<int>(SendMessageA(text->editor, EM_LINEINDEX, line, 0));
  LRESULT next = SendMessageA(text->editor, EM_LINEINDEX, line + 1, 0);
  *end = next < 0 ? text->length : static_cast<int>(next);
}

int AnsiLength(void*, std::u16string_view characters) {
  if (characters.empty()) return 0;
  return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(characters.data()),
                             static_cast<int>(characters.size()), nullptr, 0, nullptr, nullptr);
}

int ParagraphCount(std::u16string_view characters) {
  int count = 1;
  for (char16_t character : characters)
    if (character == u'\r') ++count;
  return count;
}

}  // namespace

int ReadEditorText(HWND editor, EditorText* text) {
  text->editor = editor;
  text->length = 0;
  GETTEXTLENGTHEX measure = {GTL_NUMCHARS | GTL_PRECISE, kUnicodeCodePage};
  LRESULT length =
      SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0);
  if (length < 0) length = 0;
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
  return 1;
}

ParagraphText DescribeParagraphs(EditorText* text) {
  std::u16string_view characters(text->characters.get(), static_cast<size_t>(text->length));
  LRESULT lines = SendMessageA(text->editor, EM_GETLINECOUNT, 0, 0);
  return {characters, lines > ParagraphCount(characters), text, DisplayLineAround, AnsiLength};
}

ParagraphText DescribeUnlaidText(std::u16string_view characters) {
  return {characters, false, nullptr, DisplayLineAround, AnsiLength};
}

int HoldPainting(HWND editor) {
  if (!IsWindowVisible(editor)) return 0;
  SendMessageA(editor, WM_SETREDRAW, FALSE, 0);
  return 1;
}

void PaintOnce(HWND editor, int held) {
  if (!held) return;
  SendMessageA(editor, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(editor, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace kovinard
