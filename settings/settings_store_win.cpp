#include "settings/settings_store_win.h"

#include "host/profile_files_win.h"
#include "settings/settings_store.h"

void LoadSettings() {
  char path[kovinard::kPathSize];
  kovinard::BuildMailboxIniPath(path);
  kovinard::LoadSettingsFrom(kovinard::ProfileFileReader(path));
}
