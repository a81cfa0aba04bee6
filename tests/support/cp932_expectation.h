// What the header decoder must make of a character, written apart from the
// decoder: from the generated list of what code page 932 holds (Python's
// cp932 codec, the form that Windows' conversion keeps), and the characters
// that other platforms send for ones that code page 932 holds elsewhere.
// Shared by the native and the Wine tier, so that both hold their platform's
// conversion to one expectation and therefore to each other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "receipt/cp932_expected.h"

namespace test_cp932 {

inline std::string CodeBytes(uint16_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The code page 932 bytes of a BMP character, "?" when it has none.
inline std::string ExpectedBytes(uint32_t codePoint) {
  struct Variant {
    uint32_t sent;
    uint32_t held;
  };
  static constexpr Variant kVariants[] = {
      {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x2014, 0x2015}, {0x00A2, 0xFFE0},
      {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x00A5, 0x005C}, {0x203E, 0x007E},
  };
  for (const Variant& variant : kVariants)
    if (variant.sent == codePoint) codePoint = variant.held;
  const auto& bmp = kovinard::cp932_expected::kBmp;
  auto found = std::lower_bound(std::begin(bmp), std::end(bmp), codePoint,
                                [](const auto& pair, uint32_t c) { return pair.from < c; });
  return found != std::end(bmp) && found->from == codePoint ? CodeBytes(found->to) : "?";
}

inline std::string Utf8Of(uint32_t codePoint) {
  std::string utf8;
  if (codePoint < 0x80) {
    utf8 += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    utf8 += static_cast<char>(0xC0 | codePoint >> 6);
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | codePoint >> 12);
    utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return utf8;
}

// Bytes as the text of a Q encoded-word in `charset`, every byte escaped.
inline std::string QWord(const std::string& charset, const std::string& bytes) {
  std::string word = "=?" + charset + "?Q?";
  char escaped[4];
  for (unsigned char byte : bytes) {
    std::snprintf(escaped, sizeof escaped, "=%02X", byte);
    word += escaped;
  }
  return word + "?=";
}

inline std::string Hex(const std::string& bytes) {
  std::string hex;
  char pair[4];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace test_cp932
