#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/folded_text.h"

namespace {

std::string Lowered(const std::string& text) {
  std::string lowered(text.size(), '\0');
  kovinard::LowerAsciiLetters(text, lowered.data());
  return lowered;
}

TEST(FoldedText, OnlyAToZFoldAndNeverTheSecondByteOfACharacter) {
  struct Case {
    std::string text;
    std::string lowered;
  };
  const Case cases[] = {
      {"ABC xyz @[`{", "abc xyz @[`{"},
      {"\x83\x5A\x83\x7A", "\x83\x5A\x83\x7A"},  // セ and ホ stay apart
      {"A\x83\x41"
       "A",
       "a\x83\x41"
       "a"},  // ア between two letters
      {"\xE0\x41Z", "\xE0\x41z"},
      {"\xA1Z\x81", "\xA1z\x81"},  // half-width katakana is one byte; a last lead byte stays
      {std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Lowered(c.text), c.lowered) << c.text;
}

TEST(FoldedText, PrefixAndSearchIgnoreOnlyTheCaseOfSingleByteLetters) {
  struct Case {
    std::string text;
    std::string part;
    bool begins;
    size_t found;
  };
  const size_t none = std::string_view::npos;
  const Case cases[] = {
      {"Subject: x", "SUBJECT:", true, 0},
      {"Sub", "Subject", false, none},
      {"", "", true, 0},
      {"セール", "ホール", false, none},
      {"xセール", "セ", false, 1},
      {"ホール SALE", "sale", false, 7},
      {"\\PLAIN\\f0", "\\plain", true, 0},
      {"abc", "abcd", false, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kovinard::BeginsWithIgnoringCase(c.text, c.part), c.begins)
        << c.text << " / " << c.part;
    EXPECT_EQ(kovinard::FindInLowered(Lowered(c.text), c.part), c.found)
        << c.text << " / " << c.part;
  }
}

// A to Z lowered where a byte begins a character, one byte at a time.
std::string LoweredByteByByte(const std::string& text) {
  std::string lowered = text;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] >= 'A' && text[at] <= 'Z') lowered[at] = static_cast<char>(text[at] + 0x20);
    if (kovinard::IsShiftJisLeadByte(static_cast<unsigned char>(text[at]))) ++at;
  }
  return lowered;
}

// Texts long enough to be lowered and compared eight bytes at a time, with
// letters on either side of double-byte characters: lowering leaves the
// second byte of a character, and a prefix under the comparison is what
// lowering both texts makes a prefix.
TEST(FoldedText, APrefixIgnoringCaseIsAPrefixOfTheLoweredTexts) {
  const std::string pieces[] = {"X-Spam-",  "x-SPAM-",  "A",    "a",
                                "\x83\x41", "\x83\x61", "\x83", ":"};
  std::mt19937 random(7);
  auto text = [&] {
    std::string made;
    for (size_t n = random() % 8; n > 0; --n) made += pieces[random() % std::size(pieces)];
    return made;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string prefix = text();
    std::string line = random() % 2 ? prefix + text() : text();
    std::string loweredLine = Lowered(line), loweredPrefix = Lowered(prefix);
    ASSERT_EQ(loweredLine, LoweredByteByByte(line)) << line;
    bool begins =
        line.size() >= prefix.size() && loweredLine.compare(0, prefix.size(), loweredPrefix) == 0;
    ASSERT_EQ(kovinard::BeginsWithIgnoringCase(line, prefix), begins) << line << " / " << prefix;
  }
}

// Parts shorter and longer than the eight bytes compared at once, found at
// any byte (also a second byte of a character), against a plain search of
// the texts as compared.
TEST(FoldedText, ASearchWithTheHeadOfThePartFindsWhatAPlainSearchFinds) {
  const std::string pieces[] = {"list-",    "LIST-",    "l",    "L",       "-",
                                "\x83\x4C", "\x83\x6C", "\x83", "12345678"};
  std::mt19937 random(11);
  auto text = [&](size_t most) {
    std::string made;
    for (size_t n = random() % most; n > 0; --n) made += pieces[random() % std::size(pieces)];
    return made;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string line = text(12);
    std::string part =
        random() % 2 || line.empty() ? text(4) : line.substr(random() % line.size(), random() % 20);
    for (bool folded : {false, true}) {
      std::string compared = folded ? Lowered(line) : line;
      size_t expected = compared.find(folded ? LoweredByteByByte(part) : part);
      ASSERT_EQ(
          kovinard::FindComparedPart(compared, part, kovinard::ComparedHead(part, folded), folded),
          expected)
          << line << " / " << part << " " << folded;
    }
  }
}

}  // namespace
