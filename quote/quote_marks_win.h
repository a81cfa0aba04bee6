// Adding and removing one leading ">" on every selected paragraph of the send
// editor.
#pragma once

#include <windows.h>

// A non-zero `add` puts a ">" in front of each selected paragraph; zero takes
// one leading ">" away where a paragraph begins with it. Re-colours after.
void EditQuoteMarks(HWND editor, BYTE add);
