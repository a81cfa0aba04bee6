#include "quote/paste_win.h"

#include <richedit.h>

#include <cstring>
#include <memory>
#include <new>

#include "quote/coloured_rtf.h"
#include "quote/editor_text_win.h"
#include "quote/recolour_win.h"

namespace {

// Whether EM_PASTESPECIAL with `format` pastes plain text: a text format, or
// the best the clipboard holds when it holds no rich text. What the control
// makes of text in the OEM code page is left to it.
bool PastesPlainText(WPARAM format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) return true;
  if (format != 0) return false;
  for (const char* rich :
       {"Rich Text Format", "Rich Text Format Without Objects", "RichEdit Text and Objects"})
    if (IsClipboardFormatAvailable(RegisterClipboardFormatA(rich))) return false;
  return true;
}

// The clipboard's text up to its first zero, as the control takes it: line
// breaks as single CRs. 0 when the clipboard holds none or it is empty.
int ClipboardText(HWND editor, std::unique_ptr<char16_t[]>* text, size_t* length) {
  if (!OpenClipboard(editor)) return 0;
  *length = 0;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (const auto* characters = data ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr) {
    const size_t room = GlobalSize(data) / sizeof(char16_t);
    size_t count = 0;
    while (count < room && characters[count]) ++count;
    text->reset(new (std::nothrow) char16_t[count]);
    if (*text) {
      memcpy(text->get(), characters, count * sizeof(char16_t));
      *length = kovinard::FoldLineBreaks(text->get(), count);
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return *length != 0;
}

}  // namespace

int PastePlainText(HWND editor, WPARAM format) {
  if (!PastesPlainText(format) || (SendMessageA(editor, EM_GETOPTIONS, 0, 0) & ECO_READONLY))
    return 0;
  std::unique_ptr<char16_t[]> pasted;
  size_t length = 0;
  if (!ClipboardText(editor, &pasted, &length)) return 0;
  CHARRANGE selection = {};
  SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  kovinard::EditorText text;
  if (!kovinard::ReadEditorTextAround(editor, selection.cpMin, selection.cpMax, &text)) return 0;
  // A selection may reach past the final paragraph mark, which stays.
  if (selection.cpMax > text.total) selection.cpMax = text.total;
  int held = kovinard::HoldPainting(editor);
  SendMessageA(editor, EM_HIDESELECTION, 1, 0);
  POINT scrolled = {};
  SendMessageA(editor, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled));
  int pastedIn = kovinard::ReplaceColoured(editor, text, selection.cpMin, selection.cpMax,
                                           std::u16string_view(pasted.get(), length));
  if (pastedIn) {
    // The view moves from where it was just as far as the caret needs.
    LONG caret = selection.cpMin + static_cast<LONG>(length);
    SendMessageA(editor, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled));
    SendMessageA(editor, EM_SETSEL, caret, caret);
  }
  SendMessageA(editor, EM_HIDESELECTION, 0, 0);
  kovinard::PaintOnce(editor, held);
  return pastedIn;
}
