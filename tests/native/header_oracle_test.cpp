// The header decoder against a decoder written elsewhere: Python's email
// package (email.policy.default), over a few thousand header values written
// the way mail clients write them. Where the two differ, the difference must
// be one of the classes below, each with the reason the plug-in has for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "receipt/charset_conversion.h"
#include "receipt/cp932_form.h"
#include "receipt/header_decoder.h"
#include "tests/support/cp932_expectation.h"
#include "tests/support/decoder_sweeps.h"

namespace {

// Two digits give one byte, so "4142" becomes "AB". A single digit left over at the end is
// dropped, and an empty text gives an empty string.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Python's answer in the plug-in's terms: UTF-8 to Shift_JIS, one code per character.
std::string AsShiftJis(const std::string& utf8) {
  char converted[kovinard::kMaxConvertedBytes];
  size_t length =
      kovinard::PlatformToShiftJis(kovinard::kUtf8Charset, utf8, converted, sizeof converted);
  // The plug-in's answer and Python's are compared byte for byte, so a character with several
  // codes must have the same one here as in the decoder's output.
  kovinard::PutInOneForm(converted, length);
  return {converted, length};
}

std::string Decode(const std::string& text) { return test_cp932::Decode(text, 8192); }

struct Case {
  std::string value;
  std::string plugin;  // the decoder's Shift_JIS
  std::string python;  // Python's, in Shift_JIS
  // The tags the script gave the value, separated by commas; empty when it expects no particular
  // trouble.
  std::string classes;
};

// The commas put around both the list and the name make only whole tags match: ",cut," is not
// found in ",cut-iso2022,", so the first class does not take the values of the second.
bool Has(const Case& c, const char* what) {
  return ("," + c.classes + ",").find(std::string(",") + what + ",") != std::string::npos;
}

// The classes in which the two may differ, the first that fits counting.
struct Disagreement {
  const char* name;
  const char* reason;
  // Asked only about a value whose two answers already differ.
  bool (*fits)(const Case& c);
};

// Most classes want more than the script's tag: the answer itself must show the expected symptom,
// such as a '?' on one side. A tagged value that differs in some other way then stays unexplained
// and fails the test. The classes for ISO-2022-JP cuts and for raw Shift_JIS go by the tag alone.
const Disagreement kDisagreements[] = {
    {"a character cut between two encoded-words",
     "the plug-in joins the bytes of neighbouring words in one charset before converting them, as "
     "the clients that cut words mid-character mean them; Python converts each word alone and gets "
     "replacement characters",
     [](const Case& c) { return Has(c, "cut") && c.python.find('?') != std::string::npos; }},
    {"ISO-2022-JP cut between words inside a character or an escape sequence",
     "the plug-in joins the words' bytes and reads them as one stream, as they were written; "
     "Python reads each word alone, without the escape sequence that the word before left in force",
     [](const Case& c) { return Has(c, "cut-iso2022"); }},
    {"a charset name that Python's codecs lack (Windows-31J)",
     "the plug-in knows the name as code page 932; Python keeps the bytes undecoded",
     [](const Case& c) {
       return Has(c, "python-lacks-charset") && c.python.find('?') != std::string::npos;
     }},
    {"Big5's ETEN extensions (kana, Cyrillic)",
     "iconv's CP950, which the rule checker reads Big5 with, lacks them; Windows' code page 950, "
     "which the plug-in reads it with, and Python's big5 codec have them",
     [](const Case& c) { return Has(c, "big5-eten") && c.plugin.find('?') != std::string::npos; }},
    {"raw Shift_JIS text",
     "outside encoded-words the plug-in keeps 8-bit bytes that are no UTF-8 as the Shift_JIS they "
     "are in Japanese mail; Python cannot know their charset",
     [](const Case& c) { return Has(c, "raw-sjis"); }},
    {"a charset name nobody knows",
     "the plug-in keeps such a word as it is written, so that a rule can still name it; Python "
     "decodes its bytes as if they were ASCII or UTF-8",
     [](const Case& c) {
       // "=?" opens an encoded-word, so finding it in the decoded text shows that the word was
       // left as written.
       return Has(c, "unknown-charset") && c.plugin.find("=?") != std::string::npos;
     }},
};

// The Python script writes its values and its own answers to a file in a fresh directory. Each
// line is then decoded by the plug-in, compared, and either counted as alike, counted under a
// class or kept as unexplained.
TEST(HeaderOracle, TheDecoderAgreesWithPythonsEmailPackageButForNamedClasses) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base != nullptr ? base : "/tmp") + "/kovinard-oracle-XXXXXX";
  std::vector<char> path(templ.begin(), templ.end());
  // mkdtemp writes the name it chose over the X's, so it needs a writable buffer that ends in a
  // zero byte.
  path.push_back('\0');
  ASSERT_NE(mkdtemp(path.data()), nullptr) << templ;
  const std::string dir(path.data()), cases = dir + "/cases.tsv";
  const std::string script = std::string(KOVINARD_TEST_DATA) + "/../native/oracle/header_oracle.py";
  // Without the script's file there is nothing to compare, so a status other than 0 ends the test
  // here.
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + cases + "' 3000").c_str()), 0)
      << "python3 and its email package are needed";

  std::ifstream in(cases);
  std::map<std::string, int> counts;
  std::vector<std::string> unexplained;
  int total = 0, agreed = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string value, python, classes;
    std::getline(fields, value, '\t');
    std::getline(fields, python, '\t');
    // Read without a separator, so the tags take the rest of the line.
    std::getline(fields, classes);
    Case c = {FromHex(value), "", AsShiftJis(FromHex(python)), classes};
    c.plugin = Decode(c.value);
    ++total;
    // Equal answers count as agreement whatever the tags say: a tag allows a difference but does
    // not demand one.
    if (c.plugin == c.python) {
      ++agreed;
      continue;
    }
    const Disagreement* found = nullptr;
    for (const Disagreement& d : kDisagreements)
      if (d.fits(c)) {
        found = &d;
        break;
      }
    if (found != nullptr)
      ++counts[found->name];
    else if (unexplained.size() < 10)
      unexplained.push_back(c.value + " [" + c.classes + "]: plug-in " + test_cp932::Hex(c.plugin) +
                            "/ Python " + test_cp932::Hex(c.python));
  }
  // The file goes first because a directory can be removed only when it is empty.
  std::remove(cases.c_str());
  std::remove(dir.c_str());
  // A short or empty file would leave nothing unexplained and pass, so the number of values asked
  // of the script is checked too.
  EXPECT_EQ(total, 3000);
  std::printf("oracle: %d of %d values decoded alike\n", agreed, total);
  for (const auto& [name, count] : counts)
    std::printf("oracle: %4d differ: %s\n", count, name.c_str());
  // The list stops at ten entries to keep the message readable, yet a single entry is enough to
  // fail.
  EXPECT_TRUE(unexplained.empty()) << ::testing::PrintToString(unexplained);
}

}  // namespace
