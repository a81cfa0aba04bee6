// The demonstration runs end to end and leaves a real picture of each step.
#include <set>
#include <sstream>

#include "tests/wine_support/wine_test_support.h"

namespace {

// Both sizes stay zero when the file is not a readable 24-bit bitmap, so the caller's size checks
// fail for a missing or foreign file.
struct Picture {
  int width = 0;
  int height = 0;
  std::set<unsigned> colours;
};

Picture ReadBitmap(const std::string& path) {
  Picture picture;
  std::string bytes = wine_test::ReadFileBytes(path);
  // The two headers take 14 + 40 = 54 bytes, so this length check must come before the casts below
  // read from them.
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return picture;
  auto info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER));
  auto file = reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data());
  if (info->biBitCount != 24) return picture;
  picture.width = info->biWidth;
  picture.height = info->biHeight;
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels, and
  // (15 + 3) & ~3 = 16 bytes per row.
  size_t row = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t(3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      size_t at = file->bfOffBits + y * row + x * 3;
      // A file cut short keeps its declared size and the colours found so far.
      if (at + 3 > bytes.size()) return picture;
      auto p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      // The three colour bytes become one number, so the set counts distinct colours and not
      // distinct channel values.
      picture.colours.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
  return picture;
}

TEST(DemoTest, RunsEveryStepAndSavesEachPicture) {
  wine_test::ScratchDirectory pictures;
  std::string demoFolder = standin::ExeDirectory() + "\\..\\bin";
  // Both paths are quoted so that a space in either does not split the arguments.
  std::string command = "\"" + demoFolder + "\\Almail.exe\" \"" + pictures.path() + "\"";
  EXPECT_EQ(wine_test::RunProgram(command, demoFolder, 90000), 0) << "a step of the demo failed";

  std::istringstream list(wine_test::ReadFileBytes(pictures.path() + "\\screenshots.txt"));
  std::set<std::string> names;
  std::string name;
  int width, height;
  // Reading ends at the first entry that is not a name and two numbers. An absent or empty list
  // gives no rounds, and the check of expected names below then fails.
  while (list >> name >> width >> height) {
    SCOPED_TRACE(name);
    names.insert(name);
    Picture picture = ReadBitmap(pictures.path() + "\\" + name + ".bmp");
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_GT(width, 50);
    EXPECT_GT(height, 50);
    // A window with text and a frame shows many colours, not one blank fill.
    EXPECT_GE(picture.colours.size(), 4u);
  }
  for (const char* expected :
       {"folder-menu-partner", "folder-menu-separate", "view-quotes", "view-fullwidth-quotes",
        "send-quote-marks", "arrival-popup", "settings-dialog", "mail-trial", "mail-trial-row"})
    EXPECT_TRUE(names.count(expected)) << expected;
}

// Caption buttons are glyphs of the symbol font Marlett: without it every
// window of the pictures shows letters in their place.
TEST(DemoTest, CaptionButtonsHaveTheirSymbolFont) {
  HDC screen = GetDC(nullptr);
  // The font mapper substitutes another font when the face is not installed and the call still
  // succeeds, so the test asks the device context which face it really got.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0, 0, 0,
                           "Marlett");
  HGDIOBJ previous = SelectObject(screen, font);
  char face[LF_FACESIZE] = "";
  GetTextFaceA(screen, sizeof face, face);
  // A font must not be deleted while it is selected into a device context, so the previous one
  // goes back first.
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  EXPECT_STREQ(face, "Marlett");
}

}  // namespace
