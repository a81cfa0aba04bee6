/*
 * Feeds made-up RTF streams through the stream-in rewriter and compares the bytes that come out:
 * the colour table gains entries, and quoted lines are wrapped in colour words. A fake host hands
 * over the input in pieces through ReadPiece, while the fixture's Rewrite plays the control and
 * collects output until the rewriter reports 0. Many tests repeat one stream with different cuts
 * and expect the same result, since a token may be split between two reads. The format prefix, the
 * settings and the extra quote marks are globals that outlive a stream, so tests set or restore
 * them around their runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quote/rtf_rewrite.h"
#include "settings/quote_marks_setting.h"
#include "settings/settings_store.h"
#include "tests/support/quote_colours_scope.h"

namespace {

// The format words as they are captured, up to but not including the first colour word. Tests add
// "\cf0 " themselves where a stream needs it.
const std::string kPrefix = R"(\plain\f0\fs20)";
// The leading ";" ends the table's last existing entry, and four entries with their own ";" follow
// it. The whole string therefore takes the place of the table's final ";".
const std::string kDefaultEntries =
    R"(;\red0\green128\blue192;\red0\green128\blue0;\red128\green128\blue64;\red0\green0\blue0;)";
// The table holds three entries: the empty one, black and blue, at indexes 0 to 2. The added
// entries start at index 3, which is why a line of level 1 is expected in \cf3, level 2 in \cf4
// and level 3 in \cf5. The header ends in \pard with no line feed, so whatever a test appends
// stands on that same line.
const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 x;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\viewkind4\\uc1\\pard";

// The host's side of a stream-in: its pieces in order, each handed over in
// as many reads as the room offered needs. `overReport` is added to every
// count it reports.
struct HostPieces {
  std::vector<std::string> pieces;
  // Nonzero makes the host lie about its count without changing the bytes it copies. The 0
  // returned once the pieces run out does not include it.
  long overReport = 0;
  size_t piece = 0;
  size_t offset = 0;
  // Counts every call, including one that finds nothing left, so a test can tell whether the
  // rewriter asks again after the end.
  long reads = 0;
};

// Copies from the current piece alone and never joins two pieces in one read, so the cuts a test
// chose reach the rewriter as read boundaries. A piece larger than the room is continued from
// `offset` on the next call. An empty piece would return 0 and, with no `overReport`, look like
// the end of the stream.
long ReadPiece(void* source, char* buffer, long room) {
  HostPieces& host = *static_cast<HostPieces*>(source);
  ++host.reads;
  if (host.piece >= host.pieces.size()) return 0;
  const std::string& piece = host.pieces[host.piece];
  size_t count = std::min(piece.size() - host.offset, static_cast<size_t>(room));
  memcpy(buffer, piece.data() + host.offset, count);
  host.offset += count;
  if (host.offset == piece.size()) ++host.piece, host.offset = 0;
  return static_cast<long>(count) + host.overReport;
}

// A stream cut into pieces of `length` bytes, the first one `first` bytes.
std::vector<std::string> Cut(const std::string& stream, size_t length, size_t first) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < stream.size();) {
    // A `first` of 0 means no special first piece. Cutting "abcdef" with length 2 and first 1
    // gives "a", "bc", "de", "f": substr shortens the last piece, and `at` then stands past the
    // end. `length` must be above 0, or the loop would not advance.
    size_t take = pieces.empty() && first ? first : length;
    pieces.push_back(stream.substr(at, take));
    at += take;
  }
  return pieces;
}

// Gives each test the default colours, over3 switched on and an empty format prefix. With the
// prefix empty, a quoted line is expected to gain colour words and nothing else, unless the test
// sets a prefix or its stream supplies one.
class RtfRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole array is saved, not just the text up to its terminator, so TearDown puts back the
    // exact bytes.
    memcpy(savedPrefix_, rtfFormatPrefix, sizeof savedPrefix_);
    // Set again before each test, so the 0 that DeepLevelsFoldByOver3 ends with does not reach the
    // next one.
    PluginSettings.over3 = 1;
    SetPrefix("");
  }
  void TearDown() override { memcpy(rtfFormatPrefix, savedPrefix_, sizeof savedPrefix_); }

  static void SetPrefix(const std::string& prefix) {
    // Strictly less, because the copy below also writes the terminating zero. On failure the
    // assertion leaves this function before the copy, so the array is not overrun.
    ASSERT_LT(prefix.size(), sizeof rtfFormatPrefix);
    memcpy(rtfFormatPrefix, prefix.c_str(), prefix.size() + 1);
  }

  // One stream-in: the control offers buffers of exactly `size` bytes (so
  // that ASan sees any write past one) until the rewriting reports 0.
  static std::string Rewrite(HostPieces& host, long size = 4096) {
    auto stream = std::make_unique<kovinard::RtfRewriteStream>();
    kovinard::BeginRtfRewrite(*stream);
    std::string result;
    for (;;) {
      // A new buffer for each call also means that output which did not fit last time has to be
      // kept by the stream, not in the caller's memory.
      std::unique_ptr<char[]> buffer(new char[size]);
      long count = kovinard::NextRewrittenPiece(*stream, buffer.get(), size, ReadPiece, &host);
      EXPECT_GE(count, 0);
      EXPECT_LE(count, size);
      // Leaves on a negative count too. The expectation above has already recorded the failure,
      // and append would take the negative number as a huge length.
      if (count <= 0) break;
      result.append(buffer.get(), count);
    }
    return result;
  }
  static std::string Rewrite(const std::vector<std::string>& pieces, long size = 4096) {
    HostPieces host{pieces};
    return Rewrite(host, size);
  }
  static std::string Rewrite(const std::string& stream) {
    return Rewrite(std::vector<std::string>{stream});
  }

  struct StreamCase {
    const char* name;
    std::string stream;
    std::string expected;
  };
  // Each stream rewritten whole and cut in two at every byte.
  static void ExpectRewrites(const std::vector<StreamCase>& cases) {
    // A stream of n bytes is rewritten n times: once whole and once for each of its n - 1 inner
    // cuts. The format prefix is not reset between these runs, so a stream that sets it would
    // influence the ones after it.
    for (const StreamCase& c : cases) {
      EXPECT_EQ(Rewrite(c.stream), c.expected) << c.name;
      for (size_t first = 1; first < c.stream.size(); ++first)
        EXPECT_EQ(Rewrite(Cut(c.stream, c.stream.size(), first)), c.expected)
            << c.name << " cut at " << first;
    }
  }

 private:
  // Being a member, it is built with each test's fixture object before SetUp runs and is destroyed
  // after TearDown.
  test_support::ScopedQuoteColours colours_{kovinard::kDefaultTextColor, kovinard::kDefaultLine1,
                                            kovinard::kDefaultLine2, kovinard::kDefaultLine3};
  char savedPrefix_[sizeof rtfFormatPrefix];
};

TEST_F(RtfRewrite, HeaderGainsFourColourEntriesBeforeItsTableCloses) {
  // Stops just short of the table's last ";", because the expected replacement brings its own.
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 x;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255";
  const std::string tail = "}\r\n\\viewkind4\\uc1\\pard";
  EXPECT_EQ(Rewrite(head + ";" + tail), head + kDefaultEntries + tail);
  // One byte for the leading ";" and then entries of 23, 21, 24 and 19 bytes.
  EXPECT_EQ(kDefaultEntries.size(), 88u);
}

TEST_F(RtfRewrite, HeaderShapes) {
  struct Case {
    const char* name;
    std::string stream;
    std::string expected;
  };
  // The streams vary where the table stands, how it ends and what merely resembles it. For the
  // entry without its ";", the added text's leading ";" closes \blue3, so the new colours still
  // become entries of their own. A table that never closes is handed over unchanged, which shows
  // that the insertion depends on the closing brace. In the last case the "> \cf0 x" line has no
  // format words before it and passes as it is.
  const Case cases[] = {
      {"the table on the first line, no line feed anywhere",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 x;}}{\\colortbl ;\\red0\\green0\\blue0;}\\pard\\f0 a;\\par}",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 x;}}{\\colortbl ;\\red0\\green0\\blue0" + kDefaultEntries +
           "}\\pard\\f0 a;\\par}"},
      {"the table after several lines", "{\\rtf1\r\n{\\fonttbl}\r\n\r\n{\\colortbl;}\r\n\\pard",
       "{\\rtf1\r\n{\\fonttbl}\r\n\r\n{\\colortbl" + kDefaultEntries + "}\r\n\\pard"},
      {"a last entry without its \";\" is ended first",
       "{\\rtf1{\\colortbl;\\red1\\green2\\blue3}}",
       "{\\rtf1{\\colortbl;\\red1\\green2\\blue3" + kDefaultEntries + "}}"},
      {"only the first table gets entries", "{\\rtf1{\\colortbl;}{\\colortbl;}}",
       "{\\rtf1{\\colortbl" + kDefaultEntries + "}{\\colortbl;}}"},
      {"no table: unchanged", "{\\rtf1\n}x", "{\\rtf1\n}x"},
      {"braces of other groups are not the table's", "{a}b}\n;}c", "{a}b}\n;}c"},
      {"a word that only begins like the table's", "{\\rtf1{\\colortbls;}}",
       "{\\rtf1{\\colortbls;}}"},
      {"no closing brace of the table: unchanged", "{\\rtf1}\r\n{\\colortbl ;",
       "{\\rtf1}\r\n{\\colortbl ;"},
      {"a \\plain header without a table", "{\\plain\n;}", "{\\plain\n;}"},
      {"the header's words are never a quoted line", "{\\rtf1{\\colortbl;}\r\n> \\cf0 x\r\n",
       "{\\rtf1{\\colortbl" + kDefaultEntries + "}\r\n> \\cf0 x\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rewrite(c.stream), c.expected) << c.name;
    // One stream does contain \plain, but no colour word follows it, so nothing may be captured
    // from it.
    EXPECT_EQ(rtfFormatPrefix[0], '\0') << c.name;
  }
}

TEST_F(RtfRewrite, ColourEntriesFollowTheSettingsAtEachHeader) {
  PluginSettings.line1 = 0xFFFFFF;
  // The low byte is red and the third byte blue, so 0x010203 is expected as \red3\green2\blue1.
  PluginSettings.line2 = 0x010203;
  PluginSettings.line3 = 0x00FF00;
  const std::string entries =
      R"(;\red255\green255\blue255;\red3\green2\blue1;\red0\green255\blue0;\red0\green0\blue0;)";
  EXPECT_EQ(Rewrite("{{\\colortbl;}"), "{{\\colortbl" + entries + "}");
  // line1 is still white from above, so the three settable entries take 25 bytes each. With the
  // leading ";" and 19 bytes for black that makes 95. The stream itself is 13 bytes long, and one
  // of them, its ";", is replaced.
  PluginSettings.line2 = 0xFFFFFF;
  PluginSettings.line3 = 0xFFFFFF;
  // The largest entries (the fourth is always black): 95 bytes in place of one.
  EXPECT_EQ(Rewrite("{{\\colortbl;}").size(), 13u + 94u);
}

TEST_F(RtfRewrite, PlainWordsSetThePrefixInAnyCaseUpToTheFirstColourWord) {
  struct Case {
    std::string words;
    std::string prefix;
  };
  // \plain matches in any case, but the colour word that ends the prefix does not: \CF2 stays
  // inside it and the capture runs on to \cf0. Any colour number ends it, as \cf1 shows, and a
  // blank before the colour word is kept.
  const Case cases[] = {
      {R"(\plain\f0\fs20\cf0 )", R"(\plain\f0\fs20)"}, {R"(\PLAIN\f1\cf1)", R"(\PLAIN\f1)"},
      {R"(\pLaIn\b\CF2\cf0 )", R"(\pLaIn\b\CF2)"},     {R"(\plain\cf0)", R"(\plain)"},
      {R"(\plain\f0 \cf0)", R"(\plain\f0 )"},
  };
  for (const Case& c : cases) {
    // After the header, wherever the words stand; or at a line's start.
    for (const std::string& before : {kHeader, std::string()}) {
      // A marker value, so that a capture that did not happen differs from one that took
      // something.
      SetPrefix("old");
      std::string rewritten = Rewrite(before + c.words);
      // Compares the tail alone, because the header in front of it grows by the colour entries.
      EXPECT_EQ(rewritten.substr(rewritten.size() - c.words.size()), c.words)
          << "passed on unchanged";
      EXPECT_EQ(std::string(rtfFormatPrefix), c.prefix) << c.words;
    }
  }
}

TEST_F(RtfRewrite, PrefixIsTakenOncePerStreamInAndKeptForTheNext) {
  const std::string first = R"(\plain\f0\cf0 )", second = R"(\plain\f9\cf0 )";
  // The \plain\f9 words come later in the same stream, so they pass through as text and the quoted
  // line is still wrapped in \plain\f0.
  EXPECT_EQ(Rewrite(first + "x\r\n" + second + "\r\n> a\r\n"),
            first + "x\r\n" + second + "\r\n" +
                R"(\plain\f0\cf3 > a\plain\f0\cf0)"
                "\n");
  EXPECT_EQ(std::string(rtfFormatPrefix), R"(\plain\f0)");
  // Each Rewrite begins a new stream-in, which makes the capture ready again, so now the \f9 words
  // are taken.
  Rewrite(second);
  EXPECT_EQ(std::string(rtfFormatPrefix), R"(\plain\f9)");
  // This stream has no format words of its own and falls back on the prefix left by the one
  // before.
  EXPECT_EQ(Rewrite("> a\r\n"), R"(\plain\f9\cf3 > a\plain\f9\cf0)"
                                "\n");
}

TEST_F(RtfRewrite, BodyStartsRightAfterTheFormatWords) {
  // Header, formatting words and the first line in one piece, as a host that
  // fills the whole buffer hands them over.
  EXPECT_EQ(Rewrite(kHeader + kPrefix + "\\cf0 > a\\par\r\n"),
            Rewrite(std::vector<std::string>{kHeader, kPrefix + "\\cf0 ", "> a\\par\r\n"}));
  const std::string rewritten = Rewrite(kHeader + kPrefix + "\\cf0 > a\\par\r\n");
  // The header's line has not ended when "> a" arrives. The mark still counts as standing at a
  // line's start, because the text begins directly behind the "\cf0 " that ended the capture.
  EXPECT_NE(rewritten.find(kPrefix + "\\cf0 " + kPrefix + "\\cf3 > a\\par" + kPrefix + "\\cf0\n"),
            std::string::npos)
      << rewritten;
}

TEST_F(RtfRewrite, FormatWordsOfUpTo255BytesAreTakenAndLongerOnesLeaveTheCapturePending) {
  std::string words255 = "\\plain";
  while (words255.size() < 252) words255 += "\\i";
  // The loop stops at 252 bytes, 6 for \plain and 123 times 2 for \i, so these three bytes bring
  // the length to exactly 255.
  words255 += "\\b ";
  ASSERT_EQ(words255.size(), 255u);
  // Words that end in text rather than in a word.
  const std::string textWords255 = "\\plain\\f0 " + std::string(245, 'x');
  ASSERT_EQ(textWords255.size(), 255u);
  struct Case {
    const char* name;
    std::string words;
    std::string prefix;  // empty: not taken
  };
  const Case cases[] = {
      {"first colour word 255 bytes in", words255 + "\\cf0 ", words255},
      {"first colour word 255 bytes in after text", textWords255 + "\\cf0 ", textWords255},
      {"first colour word 256 bytes in", words255 + "x\\cf0 ", ""},
      {"first colour word 256 bytes in after text", textWords255 + "x\\cf0 ", ""},
      {"no colour word", R"(\plain\f0\fs20 )", ""},
      {"a line end before the colour word", "\\plain\\f0\r\n\\cf0 ", ""},
      {"too short for the word", R"(\plai\cf0)", ""},
      {"a longer word", R"(\plainer\cf0)", ""},
      {"blank before the word", R"( \plain\cf0)", ""},
      {"another word", R"(\pard\cf0)", ""},
  };
  for (const Case& c : cases) {
    // Whole, and in pieces that cut the words anywhere.
    for (size_t piece : {c.words.size(), size_t{1}, size_t{7}}) {
      SCOPED_TRACE(piece);
      SetPrefix("old");
      // The words pass through unchanged whether or not they were taken as the prefix.
      EXPECT_EQ(Rewrite(Cut(c.words, piece, 0)), c.words) << c.name;
      EXPECT_EQ(std::string(rtfFormatPrefix), c.prefix.empty() ? "old" : c.prefix) << c.name;
      // A pending capture takes the next line that begins with "\plain".
      Rewrite(c.words + "\n\\plain\\f5\\cf0");
      // If the first line was taken, the second must not replace it. If it was not, the stream
      // goes on looking, and \plain\f5 from the second line becomes the prefix.
      EXPECT_EQ(std::string(rtfFormatPrefix), c.prefix.empty() ? "\\plain\\f5" : c.prefix)
          << c.name;
    }
  }
}

TEST_F(RtfRewrite, UnquotedLinesPassByteForByte) {
  // With a prefix set, a line wrongly taken for a quoted one would show the full wrapping.
  SetPrefix(kPrefix);
  // A mark counts only before any other text of the line, so "a >" and "\tab >" do not quote. In
  // the escape case the two bytes after \' are CR and LF; they belong to the escape, so no new
  // line begins and the ">" stays inside the first one. The last string gives its length because a
  // plain literal would end at the zero byte.
  const std::string cases[] = {
      "Hello\\par\r\n",
      "a > b\\par\r\n",
      "\\tab > quoted after a tab\\par\r\n",
      "\x81\x84 full-width mark\\par\r\n",
      "\x81\x40> full-width space\\par\r\n",
      "\\'81\\'84 escaped mark\\par\r\n",
      "a\\'\r\n> is inside the escape\r\n",
      "}",
      "\\par\r\n",
      std::string("a\0> b\r\n", 7),
  };
  for (const std::string& stream : cases) EXPECT_EQ(Rewrite(stream), stream);
}

TEST_F(RtfRewrite, QuotedLinesAreWrappedInTheirColour) {
  SetPrefix(kPrefix);
  const std::string& P = kPrefix;
  // The opening words are the prefix, the level's colour word and a blank; the closing ones are
  // the prefix and \cf0. A closing line feed also ends the \cf0 word, so no blank is needed before
  // it. Where the line feed belongs to a backslash symbol, it has to stay with the backslash. The
  // closing words then come after it and need a blank of their own to separate them from the next
  // text.
  ExpectRewrites({
      {"CR LF: the CR gives way to the closing words", ">> T\\par\r\n",
       P + "\\cf4 >> T\\par" + P + "\\cf0\n"},
      {"the line's own \\cf0 words take its colour", ">> a\\cf0 b\\cf0\\par\r\n",
       P + "\\cf4 >> a\\cf4 b\\cf4\\par" + P + "\\cf0\n"},
      {"a \\cf0 just before the line end", "> a\\cf0\r\n", P + "\\cf3 > a\\cf3" + P + "\\cf0\n"},
      {"an escaped backslash before cf0 is text", "> a\\\\cf0 b\r\n",
       P + "\\cf3 > a\\\\cf0 b" + P + "\\cf0\n"},
      {"other colour words stay", "> \\cf1 a\\cf01 b\\cf0-\r\n",
       P + "\\cf3 > \\cf1 a\\cf01 b\\cf3-" + P + "\\cf0\n"},
      {"each line feed ends a line", "> a\\cf0\r\nb\r\n\\cf0 c",
       P + "\\cf3 > a\\cf3" + P + "\\cf0\nb\r\n\\cf0 c"},
      {"a quoted line at the stream's end keeps its colour to the end", "> abc", P + "\\cf3 > abc"},
      {"blanks and bars quote like >", "  | x\\par\r\n", P + "\\cf3   | x\\par" + P + "\\cf0\n"},
      {"mixed marks", " >|> x\r\n", P + "\\cf5  >|> x" + P + "\\cf0\n"},
      {"a line feed alone keeps the byte before it", "> a\\par\n",
       P + "\\cf3 > a\\par" + P + "\\cf0\n"},
      {"a carriage return inside the line stays", "> a\rb\r\n", P + "\\cf3 > a\rb" + P + "\\cf0\n"},
      {"a backslash and CR are one symbol: the words follow it", "> a\\\r\nb",
       P + "\\cf3 > a\\\r" + P + "\\cf0\nb"},
      {"a backslash and LF are one symbol: the words follow it", "> a\\\nb",
       P + "\\cf3 > a\\\n" + P + "\\cf0 b"},
      {"raw bytes: a trail byte that is a backslash", "> \x95\\cf0 x\r\n",
       P + "\\cf3 > \x95\\cf3 x" + P + "\\cf0\n"},
      {"a zero byte is text", std::string("> a\0b\r\n", 7),
       P + "\\cf3 " + std::string("> a\0b", 5) + P + "\\cf0\n"},
      {"an empty line between quoted ones", "> a\r\n\r\n> b\r\n",
       P + "\\cf3 > a" + P + "\\cf0\n\r\n" + P + "\\cf3 > b" + P + "\\cf0\n"},
  });
}

TEST_F(RtfRewrite, BeforeAnyPrefixTheColourWordsStandAlone) {
  EXPECT_EQ(Rewrite("> a\r\n"), "\\cf3 > a\\cf0\n");
}

TEST_F(RtfRewrite, DeepLevelsFoldByOver3) {
  struct Case {
    int level;
    char over3On;
    char over3Off;
  };
  // With over3 on, levels above 3 keep the third colour. With it off, the three colours repeat:
  // level 4 is back at \cf3, level 5 at \cf4 and level 7 at \cf3 again.
  const Case cases[] = {{1, '3', '3'}, {2, '4', '4'}, {3, '5', '5'}, {4, '5', '3'},
                        {5, '5', '4'}, {6, '5', '5'}, {7, '5', '3'}};
  for (const Case& c : cases) {
    const std::string line = std::string(c.level, '>') + " x\r\n";
    for (int over3 : {1, 0}) {
      PluginSettings.over3 = over3;
      const char digit = over3 ? c.over3On : c.over3Off;
      // The substr drops the CR and LF; the expected text adds back just the LF, since the CR
      // gives way to the closing words.
      EXPECT_EQ(Rewrite(line),
                std::string("\\cf") + digit + " " + line.substr(0, line.size() - 2) + "\\cf0\n")
          << "level " << c.level << " over3 " << over3;
    }
  }
}

// A mail as the host streams it, with long lines of every kind: escaped
// Shift_JIS, raw Shift_JIS, ASCII with escaped backslashes and braces.
std::string MailStream() {
  std::string escaped, raw;
  // 8 bytes a round, 2400 in all. With the 2100 raw bytes and the 700 letters further down, the
  // stream is longer than a 4096-byte buffer, so even an uncut run takes several calls.
  for (int i = 0; i < 300; ++i) escaped += "\\'82\\'a0";
  // Two raw bytes, then a raw lead byte whose trail byte comes as an escape, so a cut can fall
  // inside a character as well as inside an escape.
  for (int i = 0; i < 300; ++i) raw += "\x82\xa0\x95\\'5c";
  return kHeader + kPrefix + "\\cf0 " + "plain line\\par\r\n" + "> " + escaped + "\\cf0\\par\r\n" +
         ">> " + raw + "\\par\r\n" + " > " + std::string(700, 'a') + "\\\\cf0\\{x\\}\\par\r\n" +
         "after\\par\r\n> \\'82\\'a0\\par\n" +
         "> one\\par two\\par > three\\par\\par>> four\\par\r\n" +
         "\\'81\\'84 \\'81b\x81\\'84\x81\x84 x\\par\r\n}";
}

TEST_F(RtfRewrite, LinesCutAnywhereComeOutAsIfWhole) {
  const std::string stream = MailStream();
  const std::string whole = Rewrite(stream);
  // Sanity: every quoted line was coloured, once, and closed.
  for (const char* words : {"\\cf3 > ", "\\cf4 >> ", "\\cf3  > ", "\\cf3 > \\'82"})
    EXPECT_NE(whole.find(kPrefix + words), std::string::npos) << words;
  // The stream has this pair once, at the end of the long escaped line, where \cf0 must have
  // become \cf3.
  EXPECT_EQ(whole.find("\\cf0\\par"), std::string::npos) << "the line's \\cf0 takes its colour";
  for (size_t length : {1, 2, 3, 5, 7, 64, 1000, 4095}) {
    // Changing the first piece shifts all later cuts. For lengths up to 7, the eight values cover
    // every alignment, so each position in the stream is a cut at least once.
    for (size_t first = 1; first <= 8; ++first) {
      EXPECT_EQ(Rewrite(Cut(stream, length, first)), whole) << length << " " << first;
    }
  }
}

TEST_F(RtfRewrite, AnyControlBufferGetsTheSameStream) {
  const std::string stream = MailStream();
  const std::string whole = Rewrite(stream);
  SetPrefix("");
  for (long size : {1L, 2L, 7L, 100L, 4096L, 70000L}) {
    // Cleared before each size, so that a capture that fails with a small buffer shows up and is
    // not hidden by the prefix of the run before.
    SetPrefix("");
    EXPECT_EQ(Rewrite(Cut(stream, 4096, 0), size), whole) << size;
  }
  // The longest prefix, through buffers smaller than one colour word.
  std::string longWords = "\\plain";
  while (longWords.size() < 255) longWords += "\\i";
  const std::string longPrefixed = kHeader + longWords.substr(0, 255) + "\\cf0 > a\\par\r\n> b\r\n";
  const std::string expected = Rewrite(longPrefixed);
  EXPECT_EQ(Rewrite(Cut(longPrefixed, 3, 0), 16), expected);
}

TEST_F(RtfRewrite, LinesCutAnywhereComeOutAsIfWholeWithTheUsersMarks) {
  // Two marks of two bytes each, 81 84 and 81 62. The second one's trail byte is the letter "b",
  // which the mail also contains in the form \'81b.
  kovinard::SetExtraQuoteMarks("\x81\x84\x81\x62", nullptr);
  const std::string stream = MailStream();
  const std::string whole = Rewrite(stream);
  // The four marks are written escaped, half escaped and raw. With over3 on, level 4 takes the
  // third colour, hence \cf5.
  EXPECT_NE(whole.find(kPrefix + "\\cf5 \\'81\\'84 \\'81b"), std::string::npos) << "four marks";
  for (size_t length : {1, 2, 3, 5, 7}) {
    for (size_t first = 1; first <= 8; ++first) {
      EXPECT_EQ(Rewrite(Cut(stream, length, first)), whole) << length << " " << first;
    }
  }
  // The marks are global and the fixture does not reset them, so they are cleared here. The EXPECT
  // checks above do not leave the test when they fail, so this line is still reached.
  kovinard::SetExtraQuoteMarks("", nullptr);
}

TEST_F(RtfRewrite, AParWordThatNoLineFeedFollowsBeginsALine) {
  SetPrefix(kPrefix);
  const std::string& P = kPrefix;
  // The blank after \par belongs to that word and stays in front of the inserted words. The
  // closing \cf0 brings its own blank here: in the first case the next text starts with "5", and
  // without the blank the two would read as \cf05. Two quoted lines in a row get a full closing
  // and a full opening between them. When a line feed follows the \par, the line ends once, at the
  // line feed, and not twice.
  ExpectRewrites({
      {"a quoted line, then one that begins with a digit",
       "> quoted\\par 5 starts with a digit\\par\r\n",
       P + "\\cf3 > quoted\\par " + P + "\\cf0 5 starts with a digit\\par\r\n"},
      {"a plain line, then a quoted one", "plain\\par > quoted\\par\r\n",
       "plain\\par " + P + "\\cf3 > quoted\\par" + P + "\\cf0\n"},
      {"a word after the \\par", "> a\\par\\pard b\r\n",
       P + "\\cf3 > a\\par" + P + "\\cf0 \\pard b\r\n"},
      {"two quoted lines of one chunk", ">> a\\par>b\\par\r\n",
       P + "\\cf4 >> a\\par" + P + "\\cf0 " + P + "\\cf3 >b\\par" + P + "\\cf0\n"},
      {"a line feed after the \\par: the line ends there, as before", "> a\\par\r\nb\r\n",
       P + "\\cf3 > a\\par" + P + "\\cf0\nb\r\n"},
      {"a lone line feed after the \\par", "> a\\par\nb", P + "\\cf3 > a\\par" + P + "\\cf0\nb"},
      {"a blank and a line feed after the \\par", "> a\\par \r\nb",
       P + "\\cf3 > a\\par " + P + "\\cf0\nb"},
      {"a blank and a line after the \\par", "> a\\par b", P + "\\cf3 > a\\par " + P + "\\cf0 b"},
      {"words that only begin like it", "> a\\pard\\pararsid1 b\r\n",
       P + "\\cf3 > a\\pard\\pararsid1 b" + P + "\\cf0\n"},
      {"an escaped backslash before par is text", "> a\\\\par b\r\n",
       P + "\\cf3 > a\\\\par b" + P + "\\cf0\n"},
      {"a parameter longer than a token holds", "> a\\par000042366646b\r\n",
       P + "\\cf3 > a\\par000042366646b" + P + "\\cf0\n"},
  });
}

TEST_F(RtfRewrite, UsersMarksCountEscapedRawAndMixed) {
  SetPrefix(kPrefix);
  struct Case {
    std::string line;  // before its "\par" and line end
    int levelWithout;
    int levelWith;
  };
  // Each line is tried without and with the extra marks. Counting stops at the first thing that is
  // neither a blank nor a mark, so "\'81\'84\'81\'84> a" has level 0 without them, although it
  // contains a ">", and level 3 with them.
  const Case cases[] = {
      {"\\'81\\'84 a", 0, 1},
      {"\x81\x84 a", 0, 1},
      {"\\'81\x84 a", 0, 1},
      {"\x81\\'84 a", 0, 1},
      {"\\'81b a", 0, 1},  // the trail byte of "｜" is "b"
      {"\\'81\\'84\\'81\\'84> a", 0, 3},
      {" \\'81\\'84 > \\} a", 0, 3},  // "}" comes escaped
      {"\\{ a", 0, 0},
      {"\\'81\\'40\\'81\\'84 a", 0, 0},  // the full-width space is no blank
      {"\\'81\\'85 a", 0, 0},            // another full-width sign
      {"\\'81", 0, 0},                   // a lead byte alone
      {"\\'8", 0, 0},                    // a broken escape
      {"\\'81\\tab a", 0, 0},
      {"::a", 0, 2},
  };
  for (bool withMarks : {false, true}) {
    kovinard::SetExtraQuoteMarks(withMarks ? "\x81\x84\x81\x62}:" : "", nullptr);
    for (const Case& c : cases) {
      const std::string stream = c.line + "\\par\r\n";
      const int level = withMarks ? c.levelWith : c.levelWithout;
      // Level 1 is \cf3, hence the 2. This direct sum suffices because no case goes above level 3,
      // where folding would begin. Level 0 expects the stream unchanged.
      const std::string expected = level ? kPrefix + "\\cf" + std::to_string(level + 2) + " " +
                                               c.line + "\\par" + kPrefix + "\\cf0\n"
                                         : stream;
      EXPECT_EQ(Rewrite(stream), expected)
          << c.line << (withMarks ? " with" : " without") << " the marks";
      // After the first piece every byte comes in a read of its own, so an escape or a two-byte
      // mark is put together from several reads.
      for (size_t first = 1; first < stream.size(); ++first)
        EXPECT_EQ(Rewrite(Cut(stream, 1, first)), expected) << c.line << " cut at " << first;
    }
  }
  kovinard::SetExtraQuoteMarks("", nullptr);
}

TEST_F(RtfRewrite, QuoteMarksSplitOverPiecesCountTogether) {
  EXPECT_EQ(Rewrite(std::vector<std::string>{" >", " >", " x\r\n"}), "\\cf4  > > x\\cf0\n");
  // The first piece ends in a CR, which must be held back: it is dropped once the LF arrives, but
  // would stay if other text followed. The second ends in a lone backslash, which turns out to
  // begin a \cf0 word that takes the line's colour.
  EXPECT_EQ(Rewrite(std::vector<std::string>{"> a\r", "\n> b\\", "cf0\r\n"}),
            "\\cf3 > a\\cf0\n\\cf3 > b\\cf3\\cf0\n");
}

TEST_F(RtfRewrite, TheHostsCountIsTrustedOnlyWithinItsRoom) {
  SetPrefix(kPrefix);
  // A host that claims more than it was offered: only the room is taken.
  HostPieces host{{"> a\r\n"}, 5000};
  const std::string line = kPrefix + "\\cf3 > a" + kPrefix + "\\cf0\n";
  const std::string rewritten = Rewrite(host, 4096);
  EXPECT_EQ(rewritten.substr(0, line.size()), line);
  // The host copies 5 bytes but reports 5005, and the count is cut to the 4096 offered. The 4091
  // bytes behind the line are whatever the read buffer held, so the test checks how many there are
  // and not what they contain.
  EXPECT_EQ(rewritten.size(), line.size() + 4096 - 5);
  // A host that reports no bytes, or a negative count, ends the stream.
  for (long report : {0L, -1L}) {
    // The text is 13 bytes long, so adding `report - 13` makes the host return exactly 0 or -1. It
    // has copied the line into the buffer by then, yet none of it may come out.
    HostPieces silent{{"> left over\r\n"}, report - 13};
    EXPECT_EQ(Rewrite(silent), "");
    EXPECT_EQ(silent.reads, 1) << "nothing is asked after the end";
  }
}

TEST_F(RtfRewrite, NestedStreamInsKeepTheirOwnFormatWords) {
  auto outer = std::make_unique<kovinard::RtfRewriteStream>();
  auto inner = std::make_unique<kovinard::RtfRewriteStream>();
  // Two pieces, so the outer stream has its format words before the inner one starts but reads its
  // quoted line after the inner one has ended.
  HostPieces outerHost{{"\\plain\\f1\\cf0 ", "> a\r\n"}};
  HostPieces innerHost{{"\\plain\\f2\\cf0 > b\r\n"}};
  char buffer[4096];
  std::string outerText, innerText;
  kovinard::BeginRtfRewrite(*outer);
  long count = kovinard::NextRewrittenPiece(*outer, buffer, sizeof buffer, ReadPiece, &outerHost);
  outerText.append(buffer, count);
  // The host's callback streams another mail in before it goes on.
  kovinard::BeginRtfRewrite(*inner);
  // Runs the inner stream to its end, including the capture of \plain\f2, while the outer one is
  // halfway through.
  while ((count = kovinard::NextRewrittenPiece(*inner, buffer, sizeof buffer, ReadPiece,
                                               &innerHost)) > 0)
    innerText.append(buffer, count);
  while ((count = kovinard::NextRewrittenPiece(*outer, buffer, sizeof buffer, ReadPiece,
                                               &outerHost)) > 0)
    outerText.append(buffer, count);
  // The outer line is still wrapped in \plain\f1, so the words in use belong to the stream and do
  // not change when another stream-in captures its own in between.
  EXPECT_EQ(outerText, "\\plain\\f1\\cf0 \\plain\\f1\\cf3 > a\\plain\\f1\\cf0\n");
  EXPECT_EQ(innerText, "\\plain\\f2\\cf0 \\plain\\f2\\cf3 > b\\plain\\f2\\cf0\n");
}

}  // namespace
