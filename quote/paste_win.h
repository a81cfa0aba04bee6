// The send editor's paste of plain text: the pasted text and the colours of
// the paragraphs it touches put in as one stream-in.
#pragma once

#include <windows.h>

// Pastes the clipboard's text over the selection as EM_PASTESPECIAL with
// `format` would, with the colours a whole re-colouring gives, and leaves
// the caret after it. 0 when the paste is not of plain text or cannot go
// that way: nothing has changed, and the control's own paste is to follow.
int PastePlainText(HWND editor, WPARAM format);
