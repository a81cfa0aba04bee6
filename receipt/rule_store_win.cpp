/*
 * Adapts the Windows profile functions to the reader that LoadRuleTable calls, with the file's
 * path carried as the untyped context, and fills the global RuleTable through it.
 */
#include "receipt/rule_store_win.h"

#include <windows.h>

#include "receipt/rule_loader.h"

namespace {

int32_t ReadProfileInt(void* file, const char* section, const char* key, int32_t fallback) {
  return static_cast<int32_t>(
      GetPrivateProfileIntA(section, key, fallback, static_cast<const char*>(file)));
}

void ReadProfileText(void* file, const char* section, const char* key, const char* fallback,
                     char* value, size_t capacity) {
  GetPrivateProfileStringA(section, key, fallback, value, static_cast<DWORD>(capacity),
                           static_cast<const char*>(file));
}

}  // namespace

void LoadRules(const char* accountIniPath) {
  // The cast only makes the path fit the context's type; both callbacks turn it back into const
  // char* and do not write to it.
  kovinard::LoadRuleTable({ReadProfileInt, ReadProfileText, const_cast<char*>(accountIniPath)}, RuleTable);
}
