/*
 * Builds the path of Mailbox.ini, then loads the settings and the quote marks through one reader,
 * so both come from the same file.
 */
#include "settings/settings_store_win.h"

#include "host/code_page_win.h"
#include "host/profile_files_win.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"

void LoadSettings() {
  char path[kovinard::kPathSize];
  kovinard::BuildMailboxIniPath(path);
  const kovinard::ProfileReader profile = kovinard::ProfileFileReader(path);
  kovinard::LoadSettingsFrom(profile);
  kovinard::LoadQuoteMarksFrom(profile, kovinard::ShiftJisCharacterToUtf16);
}
