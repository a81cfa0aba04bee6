// Trying a mail in the settings dialog: the user picks a mail file, and a box
// tells what the rules in the list, as they stand before OK, do with it.
#pragma once

#include <windows.h>

// Lets the user pick a mail file in the mailbox folder and shows the trial's
// box; selects the row of the rule that takes the mail. Writes nothing,
// imports nothing, shows no popup and starts no timer.
void TryMailInDialog(HWND dialog, HWND pluginList);
