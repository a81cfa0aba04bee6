// Reading the settings from the host's Mailbox.ini.
#pragma once

#include <cstddef>

// Builds the path of Mailbox.ini in the host's mailbox directory into a
// 260-byte buffer; 0 (and an empty text) when the path does not fit.
int BuildMailboxIniPath(char (&path)[260]);

// Fills PluginSettings and both PartnerIdentity records from Mailbox.ini.
void LoadSettings();
