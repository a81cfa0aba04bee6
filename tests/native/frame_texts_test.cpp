// The frame's fixed texts as the host gets them: Shift_JIS bytes, the about
// box's lines ended by line feeds alone, the version from frame/version.h, and
// the load error in the words the user's guide quotes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "frame/plugin_texts.h"
#include "frame/version.h"

namespace {

// iconv's conversion of the whole text; nothing when a byte is not of `from`.
std::optional<std::string> Converted(const std::string& text, const char* from, const char* to) {
  iconv_t conversion = iconv_open(to, from);
  if (conversion == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input = text;
  std::string output(text.size() * 4 + 4, '\0');
  char* in = input.data();
  char* out = output.data();
  size_t inLeft = input.size();
  size_t outLeft = output.size();
  size_t result = iconv(conversion, &in, &inLeft, &out, &outLeft);
  iconv_close(conversion);
  if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  output.resize(output.size() - outLeft);
  return output;
}

bool HasDoubleByteCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

TEST(FrameTexts, JapaneseTextsAreShiftJisThroughout) {
  const struct {
    const char* name;
    const char* text;
  } texts[] = {
      {"kLoadErrorFormat", kovinard::kLoadErrorFormat},
      {"kLoadErrorCaption", kovinard::kLoadErrorCaption},
      {"kAboutCaption", kovinard::kAboutCaption},
      {"kAboutText", kovinard::kAboutText},
      {"kMailboxPathTooLongFormat", kovinard::kMailboxPathTooLongFormat},
  };
  for (const auto& entry : texts) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(HasDoubleByteCharacter(entry.text));
    std::optional<std::string> utf8 = Converted(entry.text, "CP932", "UTF-8");
    ASSERT_TRUE(utf8.has_value()) << "not code page 932";
    // UTF-8 bytes that happened to read as code page 932 would not come back the same.
    EXPECT_EQ(Converted(*utf8, "UTF-8", "CP932"), std::string(entry.text));
  }
}

TEST(FrameTexts, AboutTextIsTenLinesEndedByLineFeedsAlone) {
  const std::string about = kovinard::kAboutText;
  EXPECT_EQ(about.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 10);
  EXPECT_EQ(about.back(), '\n');
}

TEST(FrameTexts, VersionComesFromTheVersionHeader) {
  const std::string version = KOVINARD_VERSION_TEXT;
  const std::string name = kovinard::kPluginName;
  ASSERT_GT(name.size(), version.size());
  EXPECT_EQ(name.substr(name.size() - version.size()), version);
  // The first line ends with a full-width space (0x81 0x40), "Ver. " and the version.
  const std::string about = kovinard::kAboutText;
  const std::string firstLine = about.substr(0, about.find('\n'));
  const std::string ending = "\x81\x40Ver. " + version;
  ASSERT_GT(firstLine.size(), ending.size());
  EXPECT_EQ(firstLine.substr(firstLine.size() - ending.size()), ending);
}

TEST(FrameTexts, FormatsTakeThePluginNameAlone) {
  // wsprintfA fills each with kPluginName and nothing else.
  for (const std::string format :
       {kovinard::kLoadErrorFormat, kovinard::kMailboxPathTooLongFormat}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(std::count(format.begin(), format.end(), '%'), 1);
    EXPECT_NE(format.find("%s"), std::string::npos);
  }
}

TEST(FrameTexts, LoadErrorIsWordedAsTheGuideQuotesIt) {
  std::ifstream file(std::string(KOVINARD_TEST_DATA) + "/../../docs/guide.txt", std::ios::binary);
  ASSERT_TRUE(file) << "docs/guide.txt";
  std::string guide((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Lines are wrapped without a blank between Japanese words.
  guide.erase(std::remove(guide.begin(), guide.end(), '\n'), guide.end());
  std::optional<std::string> shiftJis = Converted(guide, "UTF-8", "CP932");
  ASSERT_TRUE(shiftJis.has_value());
  const std::string placeholder = "{{text:kPluginName}}";
  const std::string format = kovinard::kLoadErrorFormat;
  const std::string opening = format.substr(0, format.find("%s"));
  const std::string sentenceEnd = "\x81\x42";  // 。
  int quoted = 0;
  for (size_t at = shiftJis->find(opening + placeholder); at != std::string::npos;
       at = shiftJis->find(opening + placeholder, at + 1), ++quoted) {
    std::string sentence =
        shiftJis->substr(at, shiftJis->find(sentenceEnd, at) + sentenceEnd.size() - at);
    sentence.replace(opening.size(), placeholder.size(), "%s");
    EXPECT_EQ(format.substr(0, sentence.size()), sentence);
  }
  EXPECT_EQ(quoted, 2) << "the guide quotes the message in Japanese and in English";
}

}  // namespace
