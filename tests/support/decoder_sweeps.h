// The header decoder over the platform's conversions, and its sweeps over
// every character of a charset, held to the one expectation of
// cp932_expectation.h or to what the platform makes of each: the same for
// the native tier (iconv) and the Wine tier (the system's code pages). Each
// sweep gives at most 20 of the characters that came out wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "receipt/charset_conversion.h"
#include "receipt/header_decoder.h"
#include "tests/support/cp932_expectation.h"

namespace test_cp932 {

// The decoder's Shift_JIS for a header text, in a buffer of `capacity` bytes.
inline std::string Decode(const std::string& text, size_t capacity = 4096) {
  std::string decoded(capacity, '\0');
  decoded.resize(
      kovinard::DecodeHeaderText(text, kovinard::PlatformToShiftJis, decoded.data(), capacity));
  return decoded;
}

// Every BMP character in a UTF-8 word against what code page 932 holds for it.
inline std::vector<std::string> BmpCharactersDecodedWrong() {
  std::vector<std::string> wrong;
  for (uint32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string decoded = Decode(QWord("UTF-8", Utf8Of(codePoint)));
    std::string expected = ExpectedBytes(codePoint);
    if (decoded != expected && wrong.size() < 20)
      wrong.push_back(
          "U+" + Hex(std::string{static_cast<char>(codePoint >> 8), static_cast<char>(codePoint)}) +
          "gives " + Hex(decoded) + "instead of " + Hex(expected));
  }
  return wrong;
}

// Every row and cell of JIS X 0208 (in ISO-2022-JP words, raw ISO-2022-JP
// and EUC-JP words) and every half-width katakana (in EUC-JP, ISO-2022-JP and
// Shift_JIS words and raw Shift_JIS) against `platformEucJp`, the platform's
// Shift_JIS for EUC-JP bytes in the one form, empty where it holds no
// character. `compared` counts the decodings.
template <typename PlatformEucJp>
std::vector<std::string> JisX0208AndKatakanaDecodedWrong(PlatformEucJp platformEucJp,
                                                         int& compared) {
  compared = 0;
  std::vector<std::string> wrong;
  auto check = [&](const std::string& what, const std::string& decoded,
                   const std::string& expected) {
    ++compared;
    if (decoded != expected && wrong.size() < 20)
      wrong.push_back(what + ": " + Hex(decoded) + "not " + Hex(expected));
  };
  for (int row = 0x21; row <= 0x74; ++row)  // rows 1 to 84: JIS X 0208 itself
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      std::string jis{static_cast<char>(row), static_cast<char>(cell)};
      std::string euc{static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
      std::string expected = platformEucJp(euc);
      if (expected.empty()) continue;
      std::string where = "row " + Hex(jis);
      check(where + "ISO-2022-JP word", Decode(QWord("ISO-2022-JP", "\x1B$B" + jis + "\x1B(B")),
            expected);
      check(where + "raw ISO-2022-JP", Decode("\x1B$B" + jis + "\x1B(B"), expected);
      check(where + "EUC-JP word", Decode(QWord("EUC-JP", euc)), expected);
    }
  for (int kana = 0xA1; kana <= 0xDF; ++kana) {
    std::string sjis(1, static_cast<char>(kana));
    std::string where = "katakana " + Hex(sjis);
    check(where + "as the platform has it", platformEucJp("\x8E" + sjis), sjis);
    check(where + "EUC-JP word", Decode(QWord("EUC-JP", "\x8E" + sjis)), sjis);
    check(where + "ISO-2022-JP word",
          Decode(QWord("ISO-2022-JP",
                       "\x1B(I" + std::string(1, static_cast<char>(kana - 0x80)) + "\x1B(B")),
          sjis);
    check(where + "Shift_JIS word", Decode(QWord("Shift_JIS", sjis)), sjis);
    check(where + "raw Shift_JIS", Decode("x" + sjis), "x" + sjis);
  }
  return wrong;
}

}  // namespace test_cp932
