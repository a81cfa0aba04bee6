// The host's name of one mail (an entry name), made from the mail's file path.
#pragma once

#include <string_view>

namespace kovinard {

// The host names a mail by its file path from the account directory's own
// name onwards, less the four-byte extension. `accountDir` is the account
// directory (normally ending in a backslash); its last name, closing
// backslash included, is looked for from the start of `mailPath`. Both texts
// are read character by character in Shift_JIS: the second byte of a
// double-byte character (0x5C in 表, ソ, 能) is no backslash, and a match
// never begins inside a character.
//
// On success the zero-terminated `mailPath` is cut four bytes before its end,
// in place, and the entry name is returned as a pointer into it. When no entry
// name can be made (an account text with no backslash before its last
// character, a path that does not contain that name, or fewer than four bytes
// from there to the end) the result is null and `mailPath` is left as it was.
char* DeriveEntryName(std::string_view accountDir, char* mailPath);

}  // namespace kovinard
