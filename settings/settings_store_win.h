// Reading the settings from the host's Mailbox.ini.
#pragma once

// Fills PluginSettings and both PartnerIdentity records from Mailbox.ini.
void LoadSettings();
