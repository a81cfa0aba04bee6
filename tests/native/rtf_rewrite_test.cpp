#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "quote/rtf_rewrite.h"
#include "settings/settings_store.h"

namespace {

const std::string kPrefix = R"(\plain\f0\fs20)";
const std::string kDefaultEntries =
    R"(;\red0\green128\blue192;\red0\green128\blue0;\red128\green128\blue64;\red0\green0\blue0;)";

class RtfRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = PluginSettings;
    memcpy(savedPrefix_, rtfFormatPrefix, sizeof savedPrefix_);
    PluginSettings.over3 = 1;
    PluginSettings.line1 = kovinard::kDefaultLine1;
    PluginSettings.line2 = kovinard::kDefaultLine2;
    PluginSettings.line3 = kovinard::kDefaultLine3;
    SetPrefix("");
    prefixCapturePending = 1;
  }
  void TearDown() override {
    PluginSettings = savedSettings_;
    memcpy(rtfFormatPrefix, savedPrefix_, sizeof savedPrefix_);
  }

  static void SetPrefix(const std::string& prefix) {
    ASSERT_LT(prefix.size(), sizeof rtfFormatPrefix);
    memcpy(rtfFormatPrefix, prefix.c_str(), prefix.size() + 1);
  }

  // The control offers a buffer of exactly `size` bytes (so that ASan sees
  // any write past it) and the host writes the chunk without a zero byte, as
  // far as the room it was offered allows. `leftover` stands in the buffer
  // from an earlier chunk.
  static constexpr long kAsWritten = LONG_MIN;
  std::string Stream(const std::string& chunk, long size = 4096, long reported = kAsWritten,
                     const std::string& leftover = std::string()) {
    buffer_.reset(new char[size]);
    memset(buffer_.get(), '#', size);
    memcpy(buffer_.get(), leftover.data(), leftover.size());
    long room = HostChunkRoom(size);
    long written = std::min<long>(static_cast<long>(chunk.size()), room);
    memcpy(buffer_.get(), chunk.data(), written);
    if (reported == kAsWritten) reported = written;
    count_ = RewriteChunkInBuffer(buffer_.get(), size, room, reported);
    return count_ > 0 ? std::string(buffer_.get(), count_) : std::string();
  }

  std::string BufferBytes(size_t length) const { return std::string(buffer_.get(), length); }

  std::unique_ptr<char[]> buffer_;
  long count_ = 0;

 private:
  PluginSettingsRecord savedSettings_;
  char savedPrefix_[sizeof rtfFormatPrefix];
};

TEST_F(RtfRewrite, HeaderGainsFourColourEntriesBeforeItsTableCloses) {
  const std::string head = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 x;}}\r\n"
                           "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255";
  const std::string tail = "}\r\n\\viewkind4\\uc1\\pard";
  std::string result = Stream(head + ";" + tail);
  EXPECT_EQ(result, head + kDefaultEntries + tail);
  EXPECT_EQ(kDefaultEntries.size(), 88u);
  EXPECT_EQ(buffer_[count_], '\0');
  EXPECT_EQ(prefixCapturePending, 1) << "a header is never taken as the prefix";
}

TEST_F(RtfRewrite, HeaderShapes) {
  struct Case {
    const char* name;
    std::string chunk;
    std::string expected;
  };
  const Case cases[] = {
      {"line feed directly before the closing brace", "{\\rtf1\n}x",
       "{\\rtf1" + kDefaultEntries + "}x"},
      {"braces before the first line feed are not the table's", "{a}b}\n;}c",
       "{a}b}\n" + kDefaultEntries + "}c"},
      {"no line feed after the first byte: unchanged", "{\\rtf1 {\\colortbl ;}", "{\\rtf1 {\\colortbl ;}"},
      {"no closing brace after the line feed: unchanged", "{\\rtf1}\r\n{\\colortbl ;",
       "{\\rtf1}\r\n{\\colortbl ;"},
      {"a \\plain header is still a header", "{\\plain\n;}", "{\\plain\n" + kDefaultEntries + "}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stream(c.chunk), c.expected) << c.name;
    EXPECT_EQ(rtfFormatPrefix[0], '\0') << c.name;
  }
}

TEST_F(RtfRewrite, ColourEntriesFollowTheSettingsAtEachHeader) {
  PluginSettings.line1 = 0xFFFFFF;
  PluginSettings.line2 = 0x010203;
  PluginSettings.line3 = 0x00FF00;
  std::string result = Stream("{\n;}");
  const std::string entries =
      R"(;\red255\green255\blue255;\red3\green2\blue1;\red0\green255\blue0;\red0\green0\blue0;)";
  EXPECT_EQ(result, "{\n" + entries + "}");
  PluginSettings.line2 = 0xFFFFFF;
  PluginSettings.line3 = 0xFFFFFF;
  // The largest entries (the fourth is always black): 95 bytes in place of one.
  EXPECT_EQ(Stream("{\n;}").size(), 4u + 94u);
}

TEST_F(RtfRewrite, PlainChunkSetsThePrefixInAnyCaseUpToItsFirstColourWord) {
  struct Case {
    std::string chunk;
    std::string prefix;
  };
  const Case cases[] = {
      {R"(\plain\f0\fs20\cf0 )", R"(\plain\f0\fs20)"},
      {R"(\PLAIN\f1\cf1)", R"(\PLAIN\f1)"},
      {R"(\pLaIn\b\CF2\cf0 )", R"(\pLaIn\b\CF2)"},
      {R"(\plain\cf0)", R"(\plain)"},
  };
  for (const Case& c : cases) {
    SetPrefix("old");
    prefixCapturePending = 1;
    EXPECT_EQ(Stream(c.chunk), c.chunk) << "the chunk itself passes unchanged";
    EXPECT_EQ(count_, static_cast<long>(c.chunk.size()));
    EXPECT_EQ(std::string(rtfFormatPrefix), c.prefix) << c.chunk;
    EXPECT_EQ(prefixCapturePending, 0) << c.chunk;
  }
}

TEST_F(RtfRewrite, PrefixIsTakenOncePerStreamIn) {
  Stream(R"(\plain\f0\cf0 )");
  Stream(R"(\plain\f9\cf0 )");
  EXPECT_EQ(std::string(rtfFormatPrefix), R"(\plain\f0)");
  // The next stream-in takes it anew; one without a \plain chunk keeps it.
  prefixCapturePending = 1;
  Stream(R"(\plain\f9\cf0 )");
  EXPECT_EQ(std::string(rtfFormatPrefix), R"(\plain\f9)");
  prefixCapturePending = 1;
  EXPECT_EQ(Stream("> a\r\n"), R"(\plain\f9\cf3 > a\plain\f9\cf0)" "\n");
}

TEST_F(RtfRewrite, UnusablePlainChunksLeaveThePrefixAndTheCapturePending) {
  const std::string words255 = "\\plain" + std::string(249, 'x');
  const std::string words256 = words255 + "x";
  struct Case {
    const char* name;
    std::string chunk;
    bool taken;
  };
  const Case cases[] = {
      {"first colour word 255 bytes in", words255 + "\\cf0 ", true},
      {"first colour word 256 bytes in", words256 + "\\cf0 ", false},
      {"no colour word", R"(\plain\f0\fs20 )", false},
      {"too short for the word", R"(\plai)", false},
      {"blank before the word", R"( \plain\cf0)", false},
      {"another word", R"(\pard\cf0)", false},
  };
  for (const Case& c : cases) {
    SetPrefix("old");
    prefixCapturePending = 1;
    EXPECT_EQ(Stream(c.chunk), c.chunk) << c.name;
    EXPECT_EQ(prefixCapturePending, c.taken ? 0 : 1) << c.name;
    EXPECT_EQ(std::string(rtfFormatPrefix), c.taken ? words255 : std::string("old")) << c.name;
  }
}

TEST_F(RtfRewrite, UnquotedChunksPassByteForByteWithTheHostCount) {
  SetPrefix(kPrefix);
  const std::string cases[] = {
      "Hello\\par\r\n",
      "a > b\\par\r\n",
      "\\tab > quoted after a tab\\par\r\n",
      "\x81\x84 full-width mark\\par\r\n",
      "\x81\x40> full-width space\\par\r\n",
      "\\'81\\'84 escaped mark\\par\r\n",
      "}",
      "\\par\r\n",
  };
  for (const std::string& chunk : cases) {
    EXPECT_EQ(Stream(chunk), chunk);
    EXPECT_EQ(count_, static_cast<long>(chunk.size()));
    EXPECT_EQ(buffer_[chunk.size()], '#') << "nothing written behind " << chunk;
  }
}

TEST_F(RtfRewrite, QuotedLinesAreWrappedInTheirColour) {
  SetPrefix(kPrefix);
  const std::string& P = kPrefix;
  struct Case {
    const char* name;
    std::string chunk;
    std::string expected;
  };
  const Case cases[] = {
      {"CR LF: the CR gives way to the closing words", ">> T\\par\r\n",
       P + "\\cf4 >> T\\par" + P + "\\cf0\n"},
      {"the line's own \\cf0 words take its colour", ">> a\\cf0 b\\cf0\\par\r\n",
       P + "\\cf4 >> a\\cf4 b\\cf4\\par" + P + "\\cf0\n"},
      {"a \\cf0 just before the line end", "> a\\cf0\r\n", P + "\\cf3 > a\\cf3" + P + "\\cf0\n"},
      {"no line feed: the closing words end with a blank", "> abc",
       P + "\\cf3 > abc" + P + "\\cf0 "},
      {"text after the last line feed stays as written", "> a\\cf0\r\nb\r\n\\cf0 c",
       P + "\\cf3 > a\\cf3\r\nb" + P + "\\cf0\n\\cf0 c"},
      {"blanks and bars quote like >", "  | x\\par\r\n", P + "\\cf3   | x\\par" + P + "\\cf0\n"},
      {"mixed marks", " >|> x\r\n", P + "\\cf5  >|> x" + P + "\\cf0\n"},
      {"a line feed alone keeps the byte before it", "> a\\par\n",
       P + "\\cf3 > a\\par" + P + "\\cf0\n"},
      {"raw bytes: a trail byte that is a backslash", "> \x95\\cf0 x\r\n",
       P + "\\cf3 > \x95\\cf3 x" + P + "\\cf0\n"},
      {"other colour words stay", "> \\cf1 a\\cf01\r\n", P + "\\cf3 > \\cf1 a\\cf31" + P + "\\cf0\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stream(c.chunk), c.expected) << c.name;
    EXPECT_EQ(buffer_[count_], '\0') << c.name;
  }
}

TEST_F(RtfRewrite, BeforeAnyPrefixTheColourWordsStandAlone) {
  EXPECT_EQ(Stream("> a\r\n"), "\\cf3 > a\\cf0\n");
}

TEST_F(RtfRewrite, DeepLevelsFoldByOver3) {
  struct Case {
    int level;
    char over3On;
    char over3Off;
  };
  const Case cases[] = {{1, '3', '3'}, {2, '4', '4'}, {3, '5', '5'}, {4, '5', '3'},
                        {5, '5', '4'}, {6, '5', '5'}, {7, '5', '3'}};
  for (const Case& c : cases) {
    const std::string chunk = std::string(c.level, '>') + " x\r\n";
    for (int over3 : {1, 0}) {
      PluginSettings.over3 = over3;
      const char digit = over3 ? c.over3On : c.over3Off;
      EXPECT_EQ(Stream(chunk), std::string("\\cf") + digit + " " + chunk.substr(0, chunk.size() - 2) +
                                   "\\cf0\n")
          << "level " << c.level << " over3 " << over3;
    }
  }
}

TEST_F(RtfRewrite, ChunkEndsAtAZeroByteTheHostWrote) {
  SetPrefix(kPrefix);
  std::string chunk("> a\0> b\r\n", 9);
  EXPECT_EQ(Stream(chunk), kPrefix + "\\cf3 > a" + kPrefix + "\\cf0 ");
  // An unquoted one keeps the host's count, zero byte and all.
  std::string plain("a\0> b\r\n", 7);
  EXPECT_EQ(Stream(plain), plain);
}

TEST_F(RtfRewrite, CallsWithoutBytesNeverRewriteLeftoverText) {
  SetPrefix(kPrefix);
  for (long reported : {0L, -1L}) {
    Stream("", 4096, reported, "> left over\r\n");
    EXPECT_EQ(count_, reported);
    EXPECT_EQ(BufferBytes(14), "> left over\r\n#");
  }
  // A count that claims more than the host was offered reads no further:
  // the bytes behind the room ("#") never join the chunk.
  const long room = HostChunkRoom(200);
  const std::string filled = "> " + std::string(room - 2, 'q');
  Stream(filled, 200, 5000);
  EXPECT_EQ(BufferBytes(count_), kPrefix + "\\cf3 " + filled + kPrefix + "\\cf0 ");
}

TEST_F(RtfRewrite, LargestGrowthAlwaysFitsTheRoomHeldBack) {
  // For each prefix length, a chunk that fills all the room the host is
  // offered comes out whole and within the control's buffer.
  for (long prefixLength : {0L, 14L, 45L, 46L, 200L, 255L}) {
    SetPrefix(std::string(prefixLength, 'p'));
    for (long size : {4096L, 600L}) {
      const long room = HostChunkRoom(size);
      const std::string quoted = ">" + std::string(room - 1, 'q');
      EXPECT_EQ(static_cast<long>(Stream(quoted, size).size()), room + 2 * prefixLength + 10)
          << prefixLength << " " << size;
      EXPECT_EQ(BufferBytes(count_ + 1).back(), '\0');
      PluginSettings.line1 = PluginSettings.line2 = PluginSettings.line3 = 0xFFFFFF;
      const std::string header = "{\n;}" + std::string(room - 4, 'h');
      EXPECT_EQ(static_cast<long>(Stream(header, size).size()), room + 94)
          << prefixLength << " " << size;
    }
  }
}

TEST_F(RtfRewrite, BufferTooSmallToHoldBackPassesChunksUnchanged) {
  SetPrefix(kPrefix);
  const long size = 64;
  EXPECT_EQ(HostChunkRoom(size), size);
  const std::string quoted = "> " + std::string(size - 2, 'q');
  EXPECT_EQ(Stream(quoted, size), quoted);
  const std::string header = "{\n;}" + std::string(size - 4, 'h');
  EXPECT_EQ(Stream(header, size), header);
  // A short one still fits.
  EXPECT_EQ(Stream("> a", size), kPrefix + "\\cf3 > a" + kPrefix + "\\cf0 ");
}

}  // namespace
