// What the DLL takes from the C and C++ runtimes, kept to what Windows itself
// ships. Linked into Kovinard.dll only: the tests keep the full runtimes.
#include <bits/functexcept.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// The plug-in is built without exceptions, yet the library's bounds checks
// (std::string_view::substr and the like) call these helpers, whose throwing
// versions bring the whole unwinder and a symbol demangler into the DLL.
// Ending the process is what an exception that nobody catches does anyway.
// The C++ library defines all of these in one object file, so they go all or
// nothing: leave one out and the linker takes that object for it, whose other
// definitions then clash with these ones ("multiple definition" errors that
// name the helpers still here, not the one missing).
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
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
