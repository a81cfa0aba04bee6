#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "folder/entry_name.h"

namespace {

struct Case {
  const char* what;
  std::string account;
  std::string path;
  const char* entry;  // null: no entry name can be made
};

// Sources are compiled to Shift_JIS: "表" is the two bytes 0x95 0x5C.
const Case kCases[] = {
    {"account directory's name onwards", "D:\\box\\main\\", "D:\\box\\main\\inbox\\0001.txt",
     "main\\inbox\\0001"},
    {"first occurrence counts", "D:\\x\\a\\", "D:\\a\\x\\a\\in\\m.txt", "a\\x\\a\\in\\m"},
    {"first occurrence inside a longer name", "D:\\m\\main\\", "D:\\m\\domain\\main\\1.txt",
     "main\\main\\1"},
    // The second byte of 表, ソ and 能 is 0x5C: it is no separator.
    {"second byte 0x5C inside the name", "D:\\box\\表main\\", "D:\\box\\表main\\inbox\\0002.txt",
     "表main\\inbox\\0002"},
    {"name ending in a character with second byte 0x5C", "D:\\box\\表\\",
     "D:\\box\\表\\in\\0003.txt", "表\\in\\0003"},
    {"name of such characters", "D:\\box\\ソフト能\\", "D:\\box\\ソフト能\\inbox\\0004.txt",
     "ソフト能\\inbox\\0004"},
    {"such a character without the closing backslash", "D:\\box\\ソ", "D:\\box\\ソ\\in\\5.txt",
     "ソ\\in\\5"},
    {"parent folder named with such a character", "D:\\ソ\\main\\", "D:\\ソ\\main\\in\\6.txt",
     "main\\in\\6"},
    // 0x83 0x61 is one character: the "ab\\" after its lead byte is no match.
    {"a match beginning on a second byte does not count", "D:\\ab\\",
     "D:\\\x83"
     "ab\\ab\\in\\m.txt",
     "ab\\in\\m"},
    {"only a character with second byte 0x5C before the last", "表\\", "D:\\表\\in\\7.txt",
     nullptr},
    {"account without its closing backslash", "D:\\box\\main", "D:\\box\\main\\inbox\\0001.txt",
     "main\\inbox\\0001"},
    {"four bytes from the match leave an empty name", "D:\\abc\\", "C:\\abc\\", ""},
    {"empty account", "", "D:\\box\\main\\inbox\\0001.txt", nullptr},
    {"one-byte account", "\\", "D:\\box\\main\\inbox\\0001.txt", nullptr},
    {"no backslash before the last byte", "main\\", "D:\\box\\main\\inbox\\0001.txt", nullptr},
    {"two bytes without a separator", "a\\", "D:\\a\\inbox\\0001.txt", nullptr},
    {"account name not in the path", "D:\\box\\main\\", "D:\\box\\other\\0001.txt", nullptr},
    {"comparison keeps case", "D:\\box\\Main\\", "D:\\box\\main\\inbox\\0001.txt", nullptr},
    {"fewer than four bytes from the match", "D:\\m\\", "C:\\m\\", nullptr},
    {"empty path", "D:\\box\\main\\", "", nullptr},
};

TEST(DeriveEntryName, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Exact-size heap copies, so that a read past either text is caught; the
    // account text has no terminator of its own.
    std::vector<char> account(c.account.begin(), c.account.end());
    std::vector<char> path(c.path.c_str(), c.path.c_str() + c.path.size() + 1);
    char* entry = kovinard::DeriveEntryName({account.data(), account.size()}, path.data());
    if (c.entry == nullptr) {
      EXPECT_EQ(entry, nullptr);
      EXPECT_EQ(std::string(path.data()), c.path) << "the path must be left as it was";
      continue;
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(entry, path.data());
    ASSERT_LT(entry, path.data() + path.size());
    EXPECT_STREQ(entry, c.entry);
    // The cut is made in the path itself, four bytes before its end.
    EXPECT_EQ(std::strlen(path.data()), c.path.size() - 4);
    EXPECT_EQ(std::string(path.data()), c.path.substr(0, c.path.size() - 4));
  }
}

}  // namespace
