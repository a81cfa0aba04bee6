// The header decoder over the system's own code page conversions, as the
// plug-in runs it: each result held to the system's round trip through
// UTF-16, and to the same expectations as the rule checker's iconv.
#include <windows.h>

#include <string>
#include <vector>

#include "text/folded_text.h"
#include "receipt/charset_conversion.h"
#include "receipt/cp932_form.h"
#include "receipt/header_decoder.h"
#include "tests/support/cp932_expectation.h"
#include "tests/support/decoder_sweeps.h"
#include "tests/support/decoding_cases.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using test_cp932::Hex;
using test_cp932::QWord;

using test_cp932::Decode;

// The system's round trip of code page 932 bytes through UTF-16; empty when
// they are no character of it.
std::string SystemRoundTrip(const std::string& bytes) {
  WCHAR wide[4];
  // The flag makes the call fail on bytes that are no character, instead of putting a substitute
  // in their place.
  int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(),
                                  static_cast<int>(bytes.size()), wide, 4);
  if (units <= 0) return "";
  char back[8];
  int length = WideCharToMultiByte(932, 0, wide, units, back, sizeof back, nullptr, nullptr);
  return length > 0 ? std::string(back, static_cast<size_t>(length)) : "";
}

// Two codes can stand for one character: 0xED40 and 0xFA5C are both 纊, and the round trip gives
// 0xFA5C for either. OneFormOf must make the same choice, and must leave a code that is no
// character as it is.
TEST(CharsetConversion, TheOneFormIsTheSystemsRoundTripForEveryDoubleByteCode) {
  int characters = 0, changed = 0;
  std::vector<std::string> wrong;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!kovinard::IsShiftJisLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      std::string bytes = test_cp932::CodeBytes(code);
      std::string typed = SystemRoundTrip(bytes);
      std::string kept = test_cp932::CodeBytes(kovinard::OneFormOf(code));
      if (typed.empty()) {
        // The list stops at 20 entries to keep a failure readable; one entry is enough to fail the
        // test.
        if (kept != bytes && wrong.size() < 20)
          wrong.push_back(Hex(bytes) + "is no character but becomes " + Hex(kept));
        continue;
      }
      ++characters;
      changed += typed != bytes;
      if (typed != kept && wrong.size() < 20)
        wrong.push_back(Hex(bytes) + "is typed " + Hex(typed) + "kept " + Hex(kept));
    }
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  // Without this bound, a system that lacks the code page would pass, as every round trip would be
  // empty. The exact count below also pins how many codes the system itself changes.
  EXPECT_GT(characters, 9000);
  EXPECT_EQ(changed, 398);
}

TEST(CharsetConversion, EveryBmpCharacterBecomesWhatTheRuleCheckerMakesOfIt) {
  std::vector<std::string> wrong = test_cp932::BmpCharactersDecodedWrong();
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(CharsetConversion, RealMailValuesComeOutAsTheUserTypesThem) {
  // Compared as hex, so that a failure shows the bytes whatever the console's code page.
  for (const test_cp932::DecodeCase& c : test_cp932::kRealMailValues)
    EXPECT_EQ(Hex(Decode(c.text)), Hex(c.decoded)) << c.what;
}

TEST(CharsetConversion, EveryNameAndAliasIsOneTheSystemConvertsOrStaysAsWritten) {
  std::vector<std::string> lacking;
  for (const char* name : test_cp932::kCharsetNames) {
    // In the Q encoding an underscore stands for a space, so a decoded word reads "Meeting notes".
    std::string word = std::string("=?") + name + "?Q?Meeting_notes?=";
    const kovinard::Charset* charset = kovinard::CharsetNamed(name);
    ASSERT_NE(charset, nullptr) << name;
    // Only the Platform family depends on a code page of the system; the other families must
    // decode everywhere. A word whose code page is lacking must come back whole, undecoded.
    bool systemHasIt = charset->family != kovinard::CharsetFamily::Platform ||
                       IsValidCodePage(charset->platform.codePage);
    if (!systemHasIt) lacking.push_back(name);
    EXPECT_EQ(Decode(word), systemHasIt ? "Meeting notes" : word) << word;
  }
  // Wine lacks GB18030 (code page 54936), which Windows XP has.
  EXPECT_LE(lacking.size(), 1u) << ::testing::PrintToString(lacking);
}

// JIS X 0208 as the system converts it: code page 20932 (EUC-JP).
std::string SystemEucJp(const std::string& euc) {
  WCHAR wide[4];
  int units = MultiByteToWideChar(20932, MB_ERR_INVALID_CHARS, euc.data(),
                                  static_cast<int>(euc.size()), wide, 4);
  // A middle dot (U+30FB) or a question mark counts as no conversion, like a result that is not
  // exactly one UTF-16 unit.
  if (units != 1 || wide[0] == 0x30FB || wide[0] == L'?') return "";
  char back[4];
  // With best fit off, a character that code page 932 lacks becomes "?" and not a lookalike, and
  // the next check turns that into an empty result.
  int length =
      WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, 1, back, sizeof back, nullptr, nullptr);
  if (length <= 0 || (length == 1 && back[0] == '?')) return "";
  // Brings the system's bytes to the same single form that the first test checks, so that
  // duplicate codes do not count as differences.
  kovinard::PutInOneForm(back, static_cast<size_t>(length));
  return {back, static_cast<size_t>(length)};
}

TEST(CharsetConversion, EveryJisX0208RowAndCellAndHalfWidthKatakanaAsTheSystemConvertsIt) {
  ASSERT_TRUE(IsValidCodePage(20932));
  int compared = 0;
  std::vector<std::string> wrong =
      test_cp932::JisX0208AndKatakanaDecodedWrong(SystemEucJp, compared);
  // Requires more than 20400 comparisons, so that an empty list of errors cannot come from having
  // compared next to nothing.
  EXPECT_GT(compared, 3 * 6800);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
