// The host's profile files (Mailbox.ini in its mailbox folder, Account.ini in
// each account's folder) read with the Windows profile functions.
#pragma once

#include <windows.h>

#include "text/profile_reader.h"

namespace kovinard {

// Builds the path of Mailbox.ini in the host's mailbox directory; 0 (and an
// empty text) when the path does not fit.
int BuildMailboxIniPath(char (&path)[MAX_PATH]);

// A reader of the file at `path`, which must outlive it. An empty path (one
// too long for its buffer) names no file: every read then gives its fallback.
ProfileReader ProfileFileReader(const char* path);

}  // namespace kovinard
