// Reading the settings from the host's Mailbox.ini.
#pragma once

#include <cstddef>
#include <string_view>

#include "settings/settings_store.h"

namespace kovinard {

// Builds the path of Mailbox.ini in the host's mailbox directory into a
// path buffer; 0 (and an empty text) when the path does not fit.
int BuildMailboxIniPath(char (&path)[kovinard::kPathSize]);

// Puts the usable marks of a stored or typed text in force as quote marks,
// in Shift_JIS and in UTF-16.
void UseQuoteMarks(std::string_view marks);

}  // namespace kovinard

// Fills PluginSettings and both PartnerIdentity records from Mailbox.ini.
void LoadSettings();
