// Reading the settings from the host's Mailbox.ini.
#pragma once

#include <cstddef>

#include "settings/settings_store.h"

namespace kovinard {

// Builds the path of Mailbox.ini in the host's mailbox directory into a
// path buffer; 0 (and an empty text) when the path does not fit.
int BuildMailboxIniPath(char (&path)[kovinard::kPathSize]);

}  // namespace kovinard

// Fills PluginSettings and both PartnerIdentity records from Mailbox.ini.
void LoadSettings();
