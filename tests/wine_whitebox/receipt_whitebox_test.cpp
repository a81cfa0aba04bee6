// The rule loader over real profile files, and the mail reader against the C
// library's own text mode. The plug-in's code is linked in; its host
// functions are bound to this stand-in executable.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "host/profile_files_win.h"
#include "receipt/receipt_filter.h"
#include "receipt/rule_loader.h"
#include "receipt/rule_store.h"
#include "settings/settings_store.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

// Header name, search text and folder path of one loaded rule.
using Fields = std::array<std::string, 3>;

// Copies the entries below RuleTable.count and no others, so whatever an earlier, longer load left
// further up the table does not enter a comparison.
std::vector<Fields> LoadedRules() {
  std::vector<Fields> rules;
  for (int i = 0; i < RuleTable.count; ++i)
    rules.push_back({RuleTable.entries[i].headerName, RuleTable.entries[i].searchText,
                     RuleTable.entries[i].folderPath});
  return rules;
}

// Loads RuleTable from the file as the folder window and the dialog do.
void LoadRules(const std::string& accountIni) {
  kovinard::LoadRuleTable(kovinard::ProfileFileReader(accountIni.c_str()), RuleTable);
}

class ReceiptWhiteBoxTest : public wine_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_EQ(BindHostApi(), 1);
    // The settings and the rule table are globals that outlive a test, so both are put back before
    // the next one.
    PluginSettings = kovinard::PluginSettingsRecord();
    RuleTable.count = 0;
  }

  // Writes the rules with the profile functions, as the settings dialog does.
  void WriteRules(const char* ruleNumber, const std::vector<std::pair<int, std::string>>& keys) {
    // Keys of the case before must not survive: a Rule3 left by the first case would fill the gap
    // between Rule2 and Rule4 that the second one is about.
    DeleteFileA(AccountIni().c_str());
    if (ruleNumber) wine_test::WriteIni(AccountIni(), "WEXORIM", "RuleNumber", ruleNumber);
    for (const auto& [number, value] : keys)
      wine_test::WriteIni(AccountIni(), "WEXORIM", ("Rule" + std::to_string(number)).c_str(),
                          value);
  }
};

TEST_F(ReceiptWhiteBoxTest, LoadRulesReadsTheNumberedKeysUpToTheirEnd) {
  struct Case {
    const char* what;
    const char* ruleNumber;  // null: no such key
    std::vector<std::pair<int, std::string>> keys;
    std::vector<Fields> rules;
  };
  // With the 12 bytes of "Subject: x: " in front, the stored value has 312 bytes; cut to 255, it
  // leaves 255 - 12 = 243 bytes of the folder path.
  const std::string longFolder(300, 'f');
  // In the stored form a doubled colon stands for one colon inside a field, and a colon with a
  // space ends the field. A leading ^ and a closing $ are dropped from the search text; the $ lets
  // a text end in a space, so "Re:: $" loads as "Re: ", and "^$" loads as an empty text.
  const Case cases[] = {
      {"the stored examples",
       "4",
       {{1, "From: friend: D:\\mail\\friends"},
        {2, "Subject: ^[list]: D:\\mail\\list"},
        {3, "Subject: Re:: $: box2"},
        {4, "X-ML:: Name: ^$: box3"}},
       {{"From", "friend", "D:\\mail\\friends"},
        {"Subject", "[list]", "D:\\mail\\list"},
        {"Subject", "Re: ", "box2"},
        {"X-ML: Name", "", "box3"}}},
      {"a gap ends the list",
       "5",
       {{1, "A: a: 1"}, {2, "B: b: 2"}, {4, "D: d: 4"}},
       {{"A", "a", "1"}, {"B", "b", "2"}}},
      {"NULL ends the list",
       "3",
       {{1, "A: a: 1"}, {2, "NULL: x: y"}, {3, "C: c: 3"}},
       {{"A", "a", "1"}}},
      {"only as many as the number says", "1", {{1, "A: a: 1"}, {2, "B: b: 2"}}, {{"A", "a", "1"}}},
      {"number 0", "0", {{1, "A: a: 1"}}, {}},
      {"negative number", "-3", {{1, "A: a: 1"}}, {}},
      {"no number", nullptr, {{1, "A: a: 1"}}, {}},
      {"a value cut to 255 bytes",
       "1",
       {{1, "Subject: x: " + longFolder}},
       {{"Subject", "x", longFolder.substr(0, 255 - 12)}}},
      {"Shift_JIS texts",
       "1",
       {{1, "Subject: 会議:: 議事録: 受信\\仕事"}},
       {{"Subject", "会議: 議事録", "受信\\仕事"}}},
      {"a value without its colons",
       "2",
       {{1, "From friend"}, {2, "To: x: y"}},
       {{"From friend", "", ""}, {"To", "x", "y"}}},
  };
  for (const Case& c : cases) {
    WriteRules(c.ruleNumber, c.keys);
    // A count that no case expects: a load that returns without setting it, as might happen with a
    // number of 0 or none, then shows up as 77 rules.
    RuleTable.count = 77;
    LoadRules(AccountIni());
    EXPECT_EQ(LoadedRules(), c.rules) << c.what;
  }
}

TEST_F(ReceiptWhiteBoxTest, LoadRulesStopsAt500AndAReloadReplacesTheCount) {
  // RuleNumber and the keys both go to 700, past the 500 expected below, so neither the number nor
  // a gap in the keys can be what ends the load.
  std::string text = "[WEXORIM]\r\nRuleNumber=700\r\n";
  for (int i = 1; i <= 700; ++i) {
    char line[64];
    // The longest line, "Rule700=H700: s700: f700" with its line end, takes 26 bytes and the
    // terminator, well within the 64.
    wsprintfA(line, "Rule%d=H%d: s%d: f%d\r\n", i, i, i, i);
    text += line;
  }
  wine_test::WriteFileBytes(AccountIni(), text);
  LoadRules(AccountIni());
  ASSERT_EQ(RuleTable.count, 500);
  // Keys count from 1 and entries from 0, so the last entry, 499, holds Rule500.
  EXPECT_EQ(LoadedRules()[499], (Fields{"H500", "s500", "f500"}));

  WriteRules("1", {{1, "New: n: box"}});
  LoadRules(AccountIni());
  EXPECT_EQ(LoadedRules(), (std::vector<Fields>{{"New", "n", "box"}}));
  // The directory does not exist, so there is nothing to read; the one rule of the load before
  // must not stay counted.
  LoadRules(Root() + "\\missing\\Account.ini");
  EXPECT_EQ(RuleTable.count, 0);
}

// Adapts fread to the reader's callback, which gets the FILE as an untyped pointer. A result of 0
// stands for the end of the file as well as for a read error.
size_t ReadFromFile(void* file, unsigned char* into, size_t capacity) {
  return std::fread(into, 1, capacity, static_cast<std::FILE*>(file));
}

TEST_F(ReceiptWhiteBoxTest, MailReaderGivesWhatTextModeFgetsGives) {
  // The texts mix lone and repeated carriage returns with the byte 0x1A, which ends a file in text
  // mode. Others put a CR LF pair across byte 4096, or make lines longer than the 1023 characters
  // that fit a 1024-byte buffer: 1023 y fill one piece, and their line end comes as a piece of its
  // own. The "head" literal is split because the letters "af" after \x1A would be taken as more
  // hexadecimal digits.
  const std::string cases[] = {
      "a\r\nb\r\n\r\nbody\r\n",
      "a\rb\r\r\nc\n\r",
      "head\x1A"
      "after\nmore\n",
      "a\r\x1A\nb",
      std::string(4095, 'x') + "\r\nnext\r\n",
      std::string(4094, 'x') + "\r\n\r\n",
      std::string(4096, 'x') + "\r\n",
      std::string(1023, 'y') + "\r\n" + std::string(1024, 'z') + "\n" + std::string(2047, 'w'),
      std::string(9000, '\r') + "\n",
      "",
  };
  std::string path = Root() + "\\mail.txt";
  for (const std::string& bytes : cases) {
    wine_test::WriteFileBytes(path, bytes);
    std::vector<std::string> expected, actual;
    // Text mode lets the C library itself turn CR LF into LF and stop at 0x1A, so the expected
    // lines are not worked out by hand.
    std::FILE* text = std::fopen(path.c_str(), "r");
    ASSERT_NE(text, nullptr);
    char line[1024];
    while (std::fgets(line, sizeof line, text)) expected.push_back(line);
    std::fclose(text);
    // Binary mode hands over the raw bytes, leaving the line ends and 0x1A to the reader under
    // test.
    std::FILE* binary = std::fopen(path.c_str(), "rb");
    kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadFromFile, binary);
    while (kovinard::ReadMailLine(reader, line)) actual.push_back(line);
    std::fclose(binary);
    EXPECT_EQ(actual, expected) << bytes.substr(0, 30);
  }
}

}  // namespace
