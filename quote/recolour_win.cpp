#include "quote/recolour_win.h"

#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <cstring>
#include <new>

#include "host/host_api.h"
#include "quote/coloured_rtf.h"
#include "quote/editor_text_win.h"
#include "settings/settings_store.h"

static_assert(sizeof(CHARFORMATA) == 60, "the record the control expects");

namespace {

HWND ControlOf(HWND window, DWORD kind) {
  HWND editor = kind == kovinard::kSendWindowKind ? HostApi.APASendGetEditor(window)
                                                  : HostApi.APAViewGetEditor(window);
  return editor ? editor : window;
}

// The runs given through the Text Object Model: one range, moved from run
// to run, and the range's own font, which sets the colour alone on the
// range's characters. The selection and the scroll position are never
// touched.
struct TextObjectRuns {
  ITextRange* range;
  int offset;  // of the characters read in the whole text
  int total;
  bool reachesEnd;
  int32_t finalColour;
};

void ColourRunThroughTextObjects(void* target, int start, int end, int32_t colour) {
  auto* runs = static_cast<TextObjectRuns*>(target);
  // The range's end counts the final paragraph mark too.
  runs->range->SetRange(start + runs->offset, end < 0 ? runs->total + 1 : end + runs->offset);
  ITextFont* font = nullptr;
  if (FAILED(runs->range->GetFont(&font)) || !font) return;
  font->SetForeColor(static_cast<long>(colour));
  font->Release();
  if (end < 0) {
    runs->reachesEnd = true;
    runs->finalColour = colour;
  }
}

// The selection and the scroll position, kept while colours are set through
// the selection, which is hidden meanwhile.
struct KeptView {
  DWORD selectionStart;
  DWORD selectionEnd;
  POINT scrolled;
};

KeptView HideAndKeepView(HWND editor) {
  KeptView kept = {0, 0, {}};
  SendMessageA(editor, EM_HIDESELECTION, 1, 0);
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&kept.selectionStart),
               reinterpret_cast<LPARAM>(&kept.selectionEnd));
  SendMessageA(editor, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&kept.scrolled));
  return kept;
}

void ShowKeptView(HWND editor, KeptView kept) {
  SendMessageA(editor, EM_SETSEL, kept.selectionStart, kept.selectionEnd);
  SendMessageA(editor, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&kept.scrolled));
  SendMessageA(editor, EM_HIDESELECTION, 0, 0);
}

// The Text Object Model leaves the final paragraph mark alone, whose format
// a character typed at the end of the text takes. Where its colour is not
// the last run's it is selected and coloured; the selection and the view
// are put back (the selection with its start as the anchor).
void ColourFinalParagraphMark(HWND editor, int total, int32_t colour) {
  long current = 0;
  if (ITextDocument* document = kovinard::TextDocumentOf(editor)) {
    ITextRange* range = nullptr;
    ITextFont* font = nullptr;
    if (SUCCEEDED(document->Range(total, total + 1, &range)) && range &&
        SUCCEEDED(range->GetFont(&font)) && font)
      font->GetForeColor(&current);
    if (font) font->Release();
    if (range) range->Release();
    document->Release();
  }
  if (current == static_cast<long>(colour)) return;
  const KeptView kept = HideAndKeepView(editor);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = static_cast<COLORREF>(colour);
  SendMessageA(editor, EM_SETSEL, total, -1);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  ShowKeptView(editor, kept);
}

// The runs of the paragraphs that a change of characters `from` to `to` can
// have given another colour, as `walk` finds them.
using RunWalk = void (*)(const kovinard::ParagraphText& text, int from, int to, void* target,
                         kovinard::ColourRun colourRun);
struct ChangedParagraphs {
  const kovinard::ParagraphText* text;
  int from;
  int to;
  RunWalk walk;
};

// 0 when the control offers no Text Object Model (or not the parts used).
int ColourThroughTextObjects(HWND editor, const ChangedParagraphs& changed,
                             const kovinard::EditorText& text) {
  ITextDocument* document = kovinard::TextDocumentOf(editor);
  if (!document) return 0;
  ITextRange* range = nullptr;
  int ready = SUCCEEDED(document->Range(0, 0, &range)) && range;
  if (ready) {
    TextObjectRuns runs = {range, text.offset, text.total, false, 0};
    changed.walk(*changed.text, changed.from, changed.to, &runs, ColourRunThroughTextObjects);
    if (runs.reachesEnd) ColourFinalParagraphMark(editor, text.total, runs.finalColour);
    range->Release();
  }
  document->Release();
  return ready;
}

// Without the Text Object Model each run is selected and given its colour.
struct SelectionRuns {
  HWND editor;
  CHARFORMATA* format;
  int offset;
};

void ColourRunThroughSelection(void* target, int start, int end, int32_t colour) {
  auto* runs = static_cast<SelectionRuns*>(target);
  SendMessageA(runs->editor, EM_SETSEL, start + runs->offset, end < 0 ? end : end + runs->offset);
  runs->format->crTextColor = static_cast<COLORREF>(colour);
  SendMessageA(runs->editor, EM_SETCHARFORMAT, SCF_SELECTION,
               reinterpret_cast<LPARAM>(runs->format));
}

void ColourThroughSelection(HWND editor, const ChangedParagraphs& changed, int offset) {
  const KeptView kept = HideAndKeepView(editor);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_SETSEL, 0, 1);
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // Only the colour changes. CFM_COLOR also carries the auto-colour bit, and a
  // run given the system's colour would not show its own: the bit is cleared
  // even where the first character has it (the control may have given the
  // host's text its default format rather than the first character's).
  format.dwMask = CFM_COLOR;
  format.dwEffects &= ~CFE_AUTOCOLOR;
  format.cbSize = sizeof format;
  SelectionRuns runs = {editor, &format, offset};
  changed.walk(*changed.text, changed.from, changed.to, &runs, ColourRunThroughSelection);
  ShowKeptView(editor, kept);
}

// Colours the paragraphs that a change of characters `from` to `to` can have
// given another colour (all of them for 0 to the text's length), keeping the
// modified state and, for the send window's kind, the selection.
void ColourParagraphs(HWND editor, DWORD kind, int from, int to,
                      RunWalk walk = kovinard::ColourChangedParagraphs) {
  // The state as it was before any colour changed.
  WPARAM modified = SendMessageA(editor, EM_GETMODIFY, 0, 0) ? 1 : 0;
  kovinard::EditorText text;
  bool whole = to < 0;
  if (!(whole ? kovinard::ReadEditorText(editor, &text)
              : kovinard::ReadEditorTextAround(editor, from, to, &text)))
    return;
  kovinard::ParagraphText paragraphs = kovinard::DescribeParagraphs(&text);
  ChangedParagraphs changed = {&paragraphs, whole ? 0 : from - text.offset,
                               whole ? text.length : to - text.offset, walk};
  // Every colour change would repaint the editor: it is painted once at the
  // end instead.
  int held = kovinard::HoldPainting(editor);
  if (!ColourThroughTextObjects(editor, changed, text))
    ColourThroughSelection(editor, changed, text.offset);
  // Only the send window's selection is kept; any other control's caret goes
  // to the start of its text.
  if (kind != kovinard::kSendWindowKind) SendMessageA(editor, EM_SETSEL, 0, 0);
  kovinard::PaintOnce(editor, held);
  SendMessageA(editor, EM_SETMODIFY, modified, 0);
}

void ColourLayoutSensitive(const kovinard::ParagraphText& text, int, int, void* target,
                           kovinard::ColourRun colourRun) {
  kovinard::ColourLayoutSensitiveParagraphs(text, target, colourRun);
}

void RememberLastColour(void* target, int, int end, int32_t colour) {
  if (end < 0) *static_cast<int32_t*>(target) = colour;
}

// Gives the final paragraph mark, character `total`, the colour of the last
// run of `paragraphs`, which end the text.
void ColourFinalParagraphMarkAsLastRun(HWND editor, const kovinard::ParagraphText& paragraphs,
                                       int total) {
  int32_t lastColour = 0;
  int length = static_cast<int>(paragraphs.text.size());
  kovinard::ColourChangedParagraphs(paragraphs, length, length, &lastColour, RememberLastColour);
  ColourFinalParagraphMark(editor, total, lastColour);
}

kovinard::RtfFont HostFont(HWND editor, CHARFORMATA* format) {
  *format = {};
  format->cbSize = sizeof *format;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(format));
  return {format->szFaceName,
          static_cast<int>(GetACP()),
          format->bCharSet,
          static_cast<int>(format->yHeight / 10),
          (format->dwEffects & CFE_BOLD) != 0,
          (format->dwEffects & CFE_ITALIC) != 0,
          (format->dwEffects & CFE_UNDERLINE) != 0,
          (format->dwEffects & CFE_STRIKEOUT) != 0};
}

// The text from character `from` on as coloured RTF in the host's default
// format; null when there is no memory for it.
std::unique_ptr<char[]> ColouredRtf(HWND editor, const kovinard::ParagraphText& text, int from,
                                    bool document) {
  CHARFORMATA format;
  kovinard::RtfFont font = HostFont(editor, &format);
  size_t size = kovinard::WriteColouredRtf(text, from, document, font, nullptr, 0);
  std::unique_ptr<char[]> rtf(new (std::nothrow) char[size + 1]);
  if (rtf) kovinard::WriteColouredRtf(text, from, document, font, rtf.get(), size + 1);
  return rtf;
}

int ParagraphCount(std::u16string_view text) {
  int count = 1;
  for (char16_t character : text)
    if (character == u'\r') ++count;
  return count;
}

// The host's text as the control would hold it: UTF-16 as the control
// converts it, line breaks as single CRs.
int HostTextAsCharacters(const char* text, std::unique_ptr<char16_t[]>* characters,
                         size_t* length) {
  int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 0) return 0;
  characters->reset(new (std::nothrow) char16_t[size]);
  if (!*characters) return 0;
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(characters->get()), size);
  *length = kovinard::FoldLineBreaks(characters->get(), static_cast<size_t>(size - 1));
  return 1;
}

}  // namespace

int kovinard::SetColouredText(HWND editor, WNDPROC below, const char* text, LRESULT* result) {
  if (!text || !strncmp(text, "{\\rtf", 5) || !strncmp(text, "{\\urtf", 6)) return 0;
  std::unique_ptr<char16_t[]> characters;
  size_t length = 0;
  if (!HostTextAsCharacters(text, &characters, &length)) return 0;
  // A stream-in stops at the control's text limit.
  if (length >= static_cast<size_t>(SendMessageA(editor, EM_GETLIMITTEXT, 0, 0))) return 0;
  std::u16string_view unlaid(characters.get(), length);
  ParagraphText paragraphs = DescribeUnlaidText(unlaid);
  std::unique_ptr<char[]> rtf = ColouredRtf(editor, paragraphs, 0, true);
  if (!rtf) return 0;
  *result = CallWindowProcA(below, editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rtf.get()));
  // The control gives the final paragraph mark a format of its own choice.
  ColourFinalParagraphMarkAsLastRun(editor, paragraphs, static_cast<int>(length));
  // The runs were found as if no paragraph wrapped; where the display lines
  // decide otherwise, those paragraphs are coloured again.
  if (SendMessageA(editor, EM_GETLINECOUNT, 0, 0) > ParagraphCount(unlaid))
    ColourParagraphs(editor, kSendWindowKind, 0, -1, ColourLayoutSensitive);
  return 1;
}

namespace {

struct RtfSource {
  const char* bytes;
  size_t length;
  size_t at;
};

DWORD CALLBACK FeedRtf(DWORD_PTR cookie, LPBYTE buffer, LONG room, LONG* given) {
  auto* source = reinterpret_cast<RtfSource*>(cookie);
  size_t count = source->length - source->at;
  if (count > static_cast<size_t>(room)) count = static_cast<size_t>(room);
  memcpy(buffer, source->bytes + source->at, count);
  source->at += count;
  *given = static_cast<LONG>(count);
  return 0;
}

// Replaces characters `start` to `end` by `text` from its character `from`
// on, with the colours of the runs of the whole of `text`. `text` begins
// where a paragraph that cannot run on ends, and ends after one (or with
// the text).
int StreamInColoured(HWND editor, int start, int end, std::u16string_view text, int from) {
  GETTEXTLENGTHEX measure = {GTL_NUMCHARS | GTL_PRECISE, 1200};
  int total = static_cast<int>(
      SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0));
  int grown = total - (end - start) + static_cast<int>(text.size()) - from;
  // A stream-in stops at the control's text limit.
  if (grown >= static_cast<int>(SendMessageA(editor, EM_GETLIMITTEXT, 0, 0))) return 0;
  kovinard::ParagraphText paragraphs = kovinard::DescribeUnlaidText(text);
  std::unique_ptr<char[]> rtf = ColouredRtf(editor, paragraphs, from, false);
  if (!rtf) return 0;
  // The final paragraph mark lies outside any selection. It takes its
  // colour first, so that the stream-in is the change an undo takes back.
  if (end >= total) ColourFinalParagraphMarkAsLastRun(editor, paragraphs, total);
  SendMessageA(editor, EM_SETSEL, start, end);
  RtfSource source = {rtf.get(), strlen(rtf.get()), 0};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, FeedRtf};
  SendMessageA(editor, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
  // The runs were found as if no paragraph wrapped.
  int newEnd = start + static_cast<int>(text.size()) - from;
  ColourParagraphs(editor, kovinard::kSendWindowKind, start, newEnd, ColourLayoutSensitive);
  return 1;
}

}  // namespace

int kovinard::ReplaceColoured(HWND editor, const EditorText& text, int start, int end,
                              std::u16string_view replacement) {
  // The read part as the change leaves it, from its start to its end.
  const size_t before = static_cast<size_t>(start - text.offset);
  const size_t after = static_cast<size_t>(text.offset + text.length - end);
  const size_t length = before + replacement.size() + after;
  std::unique_ptr<char16_t[]> part(new (std::nothrow) char16_t[length]);
  if (!part) return 0;
  memcpy(part.get(), text.characters.get(), before * sizeof(char16_t));
  memcpy(part.get() + before, replacement.data(), replacement.size() * sizeof(char16_t));
  memcpy(part.get() + before + replacement.size(), text.characters.get() + (end - text.offset),
         after * sizeof(char16_t));
  // Characters put in after a paragraph's start can change its level: the
  // paragraph goes in again from its start, and so do those after the change
  // whose colour it can change.
  int from = static_cast<int>(before);
  while (from > 0 && part[from - 1] != u'\r') --from;
  const int changeEnd = static_cast<int>(before + replacement.size());
  std::u16string_view changed(part.get(), length);
  const int tail = FindUnchangedTail(
      std::u16string_view(text.characters.get(), static_cast<size_t>(text.length)),
      end - text.offset, changed, changeEnd);
  return StreamInColoured(editor, text.offset + from, end + (tail - changeEnd),
                          changed.substr(0, static_cast<size_t>(tail)), from);
}

DWORD WINAPI RecolourQuotes(HWND window, DWORD kind) {
  ColourParagraphs(ControlOf(window, kind), kind, 0, -1);
  return 0;
}

void kovinard::RecolourChange(HWND editor, int from, int to) {
  ColourParagraphs(editor, kSendWindowKind, from, to);
}
