// What the DLL takes from the C and C++ runtimes, kept to what Windows itself
// ships. Linked into Kovinard.dll only: the tests keep the full runtimes.
#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
int __cdecl _vsnprintf(char*, size_t, const char*, va_list);
int __cdecl _vscprintf(const char*, va_list);
}

// The C++ library's headers send every formatted print to MinGW's own printf,
// which adds tens of kilobytes. The plug-in formats only numbers and texts,
// which the system's msvcrt formats alike; this keeps the C99 result (the
// length the whole text needs) and always ends a cut text with a zero byte.
extern "C" int __cdecl __mingw_vsnprintf(char* out, size_t capacity, const char* format,
                                         va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int needed = _vscprintf(format, measure);
  va_end(measure);
  if (capacity == 0) return needed;
  const int written = _vsnprintf(out, capacity, format, args);
  if (written < 0 || static_cast<size_t>(written) >= capacity) out[capacity - 1] = '\0';
  return needed;
}

// The plug-in is built without exceptions, yet the library's bounds checks
// (std::string_view::substr and the like) call these helpers, whose throwing
// versions bring the whole unwinder and a symbol demangler into the DLL.
// Ending the process is what an exception that nobody catches does anyway.
namespace std {
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
}  // namespace std

// The library's operator new throws std::bad_alloc, which brings the unwinder
// back; without exceptions a failed allocation ends the process all the same.
void* operator new(size_t size) {
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  std::abort();
}
void* operator new[](size_t size) { return ::operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
