// Re-colouring a rich-edit control's quoted lines by level.
#pragma once

#include <windows.h>

#include <string_view>

namespace kovinard {

// The kind value that stands for a send window.
inline constexpr DWORD kSendWindowKind = 255;

// Re-colours a send editor after characters `from` to `to` changed: only the
// paragraphs whose colour the change can have changed, with the colours that
// RecolourQuotes would give them. Keeps the modified state and the selection.
void RecolourChange(HWND editor, int from, int to);

struct EditorText;

// Replaces characters `start` to `end` of the editor, which `text` holds as
// ReadEditorTextAround read it around them, by `replacement`: the
// paragraphs of `text` from the one that holds `start` up to the unchanged
// tail (FindUnchangedTail) as the change leaves them, with the colours of
// the runs of the whole of it, in one RTF stream-in in the host's default
// format that one undo takes back. 0 when it cannot go that way (longer than
// the control takes, no memory): nothing is sent.
int ReplaceColoured(HWND editor, const EditorText& text, int start, int end,
                    std::u16string_view replacement);

// Sets the host's text (8-bit, as WM_SETTEXT gives it) with its colours in
// one stream-in, passing WM_SETTEXT with the coloured text as RTF on to
// `below`, in the host's default format; the control's result goes to
// `result`. 0 when the text cannot go that way (it is RTF itself, longer
// than the control takes, or there is no memory for it): nothing is sent.
int SetColouredText(HWND editor, WNDPROC below, const char* text, LRESULT* result);

}  // namespace kovinard

// Colours each run of lines of equal quote level in the control of `window`
// (the host's editor of a send window for kind 255, of a view window
// otherwise, or the window itself when the host gives none). Keeps the
// modified state, the view's scroll position and, for kind 255, the
// selection. Also the send menu's command callback, so it has the host
// callback's form; the result is always 0.
DWORD WINAPI RecolourQuotes(HWND window, DWORD kind);
