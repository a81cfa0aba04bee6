// The charsets that the header decoder reads, by their MIME names and aliases:
// the Japanese ones it decodes itself, and those of the rest of the world
// that the platform converts (the system's code pages on Windows, iconv
// elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

enum class CharsetFamily : uint8_t { Jis, ShiftJis, EucJp, Utf8, Ascii, Platform };

// How each platform names a charset that it converts.
struct PlatformCharset {
  uint16_t codePage;      // for MultiByteToWideChar
  const char* iconvName;  // for iconv_open
};

inline constexpr PlatformCharset kUtf8Charset = {65001, "UTF-8"};

struct Charset {
  const char* name;
  CharsetFamily family;
  PlatformCharset platform;  // for the Utf8 and Platform families
};

// The charset of a MIME name or alias, compared whole and ignoring case, an
// RFC 2231 language tag ("*ja") dropped; null for a name not in the table.
const Charset* CharsetNamed(std::string_view name);

// Every name and alias of the table, for the tests and the guide.
size_t CharsetCount();
const Charset& CharsetAt(size_t index);

// Prepares UTF-16 text for code page 932: the characters that other
// platforms send for what code page 932 holds under another code point
// become that one (the wave dash its full-width tilde, the yen sign 0x5C,
// the overline 0x7E...); each character beyond the BMP (a surrogate pair, or
// a lone surrogate), and each code point that stands for a byte that is no
// Shift_JIS character, becomes one "?". Returns the new count of units.
size_t FitForCp932(uint16_t* units, size_t count);

}  // namespace kovinard
