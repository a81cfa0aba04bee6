/*
 * Reads profile files through a ProfileReader whose context is the file path itself, so both read
 * functions test it for an empty text first.
 */
#include "host/profile_files_win.h"

#include "host/host_api.h"
#include "text/bounded_text.h"

namespace {

constexpr char kMailboxIniName[] = "Mailbox.ini";

int32_t ReadFileInt(void* context, const char* section, const char* key, int32_t fallback) {
  const char* file = static_cast<const char*>(context);
  if (file[0] == '\0') return fallback;
  // Windows returns the number unsigned; the cast turns 4294967295 back into a stored -1.
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, fallback, file));
}

void ReadFileText(void* context, const char* section, const char* key, const char* fallback,
                  char* value, size_t capacity) {
  const char* file = static_cast<const char*>(context);
  if (file[0] == '\0') {
    kovinard::CopyText(value, capacity, fallback);
    return;
  }
  GetPrivateProfileStringA(section, key, fallback, value, static_cast<DWORD>(capacity), file);
}

}  // namespace

int kovinard::BuildMailboxIniPath(char (&path)[MAX_PATH]) {
  LPCSTR mailbox = HostApi.APAGetMailbox();
  // A null from the host becomes an empty text, so JoinPath gets no null pointer.
  return JoinPath(path, sizeof path, mailbox ? mailbox : "", kMailboxIniName);
}

kovinard::ProfileReader kovinard::ProfileFileReader(const char* path) {
  // The const is dropped only to fit the context pointer; both read functions restore it.
  return {ReadFileInt, ReadFileText, const_cast<char*>(path)};
}
