// The version Windows shows in the properties of Kovinard.dll and of the rule
// checker from the release zip: the one version of frame/version.h, a Japanese
// description and the copyright line.
#include <windows.h>

#include <string>
#include <vector>

#include "frame/version.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

// The raw version block of one file with the fields read from it. `found` turns true only when
// every step of ReadVersionInfo has succeeded, so check it before relying on the rest.
struct VersionInfo {
  bool found = false;
  DWORD fileVersionMs = 0, fileVersionLs = 0;
  WORD language = 0, codePage = 0;
  std::vector<char> data;
  std::string Text(const char* name) const {
    char query[128];
    // The string table is keyed by language and code page as eight hex digits: 0x0411 with code
    // page 1200 (0x04b0) gives \StringFileInfo\041104b0\ProductName.
    wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(const_cast<char*>(data.data()), query, &value, &length) || !value)
      return "(none)";
    // The value points into `data`; returning a std::string copies it, so the result outlives this
    // object.
    return static_cast<const char*>(value);
  }
};

VersionInfo ReadVersionInfo(const std::string& path) {
  VersionInfo info;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return info;
  info.data.resize(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data.data())) return info;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length))
    return info;
  info.fileVersionMs = fixed->dwFileVersionMS;
  info.fileVersionLs = fixed->dwFileVersionLS;
  WORD* translation = nullptr;
  // The length is in bytes: one translation is two WORDs, language then code page, hence at least
  // 4. Only the first pair is used, and Text looks up its strings under that pair.
  if (!VerQueryValueA(info.data.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<LPVOID*>(&translation), &length) ||
      length < 4)
    return info;
  info.language = translation[0];
  info.codePage = translation[1];
  info.found = true;
  return info;
}

TEST(VersionInfoTest, DllAndCheckerShowTheOneVersionWithAJapaneseDescription) {
  // Needs at least four values, most significant first, since indexes 0 to 3 are read below.
  const WORD numbers[] = {KOVINARD_VERSION_NUMBERS};
  struct Case {
    std::string path;
    std::string description;
    std::string fileName;
  };
  const Case cases[] = {
      {wine_test::PluginPath(), "AL-Mail32 用プラグイン Kovinard", "Kovinard.dll"},
      {standin::ExeDirectory() + "\\..\\release\\unpacked\\kovinard-rulecheck.exe",
       "Kovinard の振り分け規則を調べるプログラム", "kovinard-rulecheck.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VersionInfo info = ReadVersionInfo(c.path);
    // A failed read ends the whole test here, so a later case is not tried.
    ASSERT_TRUE(info.found);
    EXPECT_EQ(info.fileVersionMs, static_cast<DWORD>(MAKELONG(numbers[1], numbers[0])));
    EXPECT_EQ(info.fileVersionLs, static_cast<DWORD>(MAKELONG(numbers[3], numbers[2])));
    EXPECT_EQ(info.language, 0x0411);
    EXPECT_EQ(info.Text("FileVersion"), KOVINARD_VERSION_TEXT);
    EXPECT_EQ(info.Text("ProductVersion"), KOVINARD_VERSION_TEXT);
    EXPECT_EQ(info.Text("ProductName"), "Kovinard");
    EXPECT_EQ(info.Text("FileDescription"), c.description);
    EXPECT_EQ(info.Text("LegalCopyright"), KOVINARD_COPYRIGHT);
    EXPECT_EQ(info.Text("OriginalFilename"), c.fileName);
  }
}

}  // namespace
