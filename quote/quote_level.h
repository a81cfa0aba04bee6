// How deep a line is quoted, how deeper levels fold onto the three user
// colours, and which colour a level gets.
#pragma once

#include <cstdint>
#include <string_view>

// Counts the quote marks that begin Shift_JIS text (">", "|" and the user's
// own); blanks may stand before, between and after them. Anything else (a
// tab, a letter, a double-byte character that is no mark) ends the count.
int QuoteLevel(std::string_view text);

// Levels 1 to 3 stay; deeper ones become 3 when over3 is set, otherwise the
// level modulo 3 (a remainder of 0 giving 3).
int FoldQuoteLevel(int level);

// Level 0: TextColor; any other level: line1, line2 or line3 by its fold.
int32_t QuoteColourForLevel(int level);
