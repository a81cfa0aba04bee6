// A reader that answers as the Windows profile functions do, over whatever
// holds the file: the plug-in passes the functions themselves, the rule
// checker and the tests their own reader of the file's text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovinard {

struct ProfileReader {
  int32_t (*readInt)(void* context, const char* section, const char* key, int32_t fallback);
  // Copies the value (or the fallback) into `value`, cut to capacity - 1 bytes.
  void (*readText)(void* context, const char* section, const char* key, const char* fallback,
                   char* value, size_t capacity);
  void* context;
};

}  // namespace kovinard
