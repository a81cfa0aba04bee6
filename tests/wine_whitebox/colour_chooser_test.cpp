// The quote colour chooser with the plug-in's code linked into the stand-in
// host: the custom colours that the user defines outlive the chooser.
#include <string>

#include "dialog/settings_dialog_win.h"
#include "tests/wine_support/dialog_driver.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

// The chooser's red, green and blue fields and its "add to custom colours" button.
constexpr int kRed = 706, kGreen = 707, kBlue = 708, kAddCustom = 712;

class ColourChooserTest : public wine_test::PluginTest {
 protected:
  // Runs ChooseQuoteColour with no owner while `answer` works the chooser.
  int Choose(int32_t& colour, const std::function<void(HWND chooser)>& answer) {
    int result = -1;
    wine_test::ModalRun run = wine_test::RunModal(
        [&] {
          result = ChooseQuoteColour(nullptr, colour);
          return 0;
        },
        {[&] {
          HWND chooser = wine_test::FindOwnedDialog(nullptr);
          ASSERT_NE(chooser, nullptr);
          answer(chooser);
        }});
    EXPECT_TRUE(run.closedByScript);
    return result;
  }
};

void SetColour(HWND chooser, const char* red, const char* green, const char* blue) {
  SetDlgItemTextA(chooser, kRed, red);
  SetDlgItemTextA(chooser, kGreen, green);
  SetDlgItemTextA(chooser, kBlue, blue);
}

TEST_F(ColourChooserTest, CustomColoursAreKeptAfterTheChooserCloses) {
  int32_t colour = 0;
  Choose(colour, [](HWND chooser) {
    SetColour(chooser, "10", "20", "30");
    SendDlgItemMessageA(chooser, kAddCustom, BM_CLICK, 0, 0);
    SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(customColours[0], RGB(10, 20, 30));
  // A later choice that defines none leaves them as they are.
  Choose(colour, [](HWND chooser) {
    SetColour(chooser, "40", "50", "60");
    SendMessageA(chooser, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(colour, static_cast<int32_t>(RGB(40, 50, 60)));
  EXPECT_EQ(customColours[0], RGB(10, 20, 30));
}

}  // namespace
