// The arrival popup through the real DLL in the stand-in host: the window that
// start-up creates, its shape against the picture, and how a partner's mail
// shows it and the timer or a click hides it.
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

struct Colour {
  BYTE red, green, blue;
  bool operator==(const Colour& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
  bool operator<(const Colour& other) const {
    return std::make_tuple(red, green, blue) < std::make_tuple(other.red, other.green, other.blue);
  }
};

constexpr Colour kMagenta = {255, 0, 255};

// A picture the test draws itself: magenta around and through a figure,
// colours one step from magenta among its pixels.
struct Picture {
  int width;
  int height;
  std::function<Colour(int x, int y)> pixel;
};

Picture TestPicture() {
  return {37, 23, [](int x, int y) -> Colour {
            if ((x - 18) * (x - 18) + (y - 11) * (y - 11) * 3 > 300) return kMagenta;
            if (x % 5 == 0) return kMagenta;
            if (x == y) return {254, 0, 255};
            if (x + y == 30) return {255, 1, 255};
            if (y == 4) return {255, 0, 254};
            // Few enough colours for an 8-bit palette.
            return {static_cast<BYTE>(x / 4 * 25), static_cast<BYTE>(y / 4 * 40), 40};
          }};
}

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A Windows bitmap file of 8, 24 or 32 bits per pixel, rows from the bottom.
std::string BitmapFile(const Picture& picture, int bitsPerPixel) {
  std::vector<Colour> palette;
  std::map<Colour, int> paletteIndex;
  if (bitsPerPixel == 8) {
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        Colour colour = picture.pixel(x, y);
        if (!paletteIndex.count(colour)) {
          paletteIndex[colour] = static_cast<int>(palette.size());
          palette.push_back(colour);
        }
      }
  }
  if (palette.size() > 256) ADD_FAILURE() << "too many colours for 8 bits: " << palette.size();
  int rowSize = (picture.width * bitsPerPixel / 8 + 3) & ~3;
  std::string pixels;
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      Colour colour = picture.pixel(x, y);
      if (bitsPerPixel == 8) {
        row.push_back(static_cast<char>(paletteIndex[colour]));
        continue;
      }
      row.push_back(static_cast<char>(colour.blue));
      row.push_back(static_cast<char>(colour.green));
      row.push_back(static_cast<char>(colour.red));
      if (bitsPerPixel == 32) row.push_back('\x7F');  // the top byte means nothing
    }
    row.resize(rowSize, '\0');
    pixels += row;
  }
  std::string colourTable;
  for (const Colour& colour : palette) {
    colourTable.push_back(static_cast<char>(colour.blue));
    colourTable.push_back(static_cast<char>(colour.green));
    colourTable.push_back(static_cast<char>(colour.red));
    colourTable.push_back('\0');
  }
  uint32_t offset = 14 + 40 + static_cast<uint32_t>(colourTable.size());
  std::string file = "BM";
  PutLittleEndian(file, offset + static_cast<uint32_t>(pixels.size()), 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, offset, 4);
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, picture.width, 4);
  PutLittleEndian(file, picture.height, 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, bitsPerPixel, 2);
  PutLittleEndian(file, 0, 4);  // BI_RGB
  PutLittleEndian(file, static_cast<uint32_t>(pixels.size()), 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, static_cast<uint32_t>(palette.size()), 4);
  PutLittleEndian(file, 0, 4);
  return file + colourTable + pixels;
}

using RowSpans = std::map<int, std::vector<std::pair<int, int>>>;  // row -> [left, right)

RowSpans OpaqueRuns(const Picture& picture) {
  RowSpans runs;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width;) {
      if (picture.pixel(x, y) == kMagenta) {
        ++x;
        continue;
      }
      int start = x;
      while (x < picture.width && !(picture.pixel(x, y) == kMagenta)) ++x;
      runs[y].push_back({start, x});
    }
  return runs;
}

// The window's region as row spans: the system may join rows that have the
// same spans into one taller rectangle, so each rectangle is split by row.
RowSpans WindowRegionRuns(HWND window) {
  RowSpans runs;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, region) == ERROR) {
    DeleteObject(region);
    return runs;
  }
  DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<char> data(size);
  auto* description = reinterpret_cast<RGNDATA*>(data.data());
  GetRegionData(region, size, description);
  DeleteObject(region);
  auto* rectangles = reinterpret_cast<RECT*>(description->Buffer);
  for (DWORD i = 0; i < description->rdh.nCount; ++i)
    for (int y = rectangles[i].top; y < rectangles[i].bottom; ++y)
      runs[y].push_back({rectangles[i].left, rectangles[i].right});
  for (auto& [row, spans] : runs) std::sort(spans.begin(), spans.end());
  return runs;
}

// This test's own popup: other tests run beside it, each with its own.
HWND FindPopup() { return standin::OwnWindowOfClass("child01"); }

void ClickAt(int x, int y) {
  SetCursorPos(x, y);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
}

bool QuitMessagePosted() {
  MSG message;
  return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

class ArrivalPopupTest : public PluginTest {
 protected:
  // Starts the plug-in with the given picture file as the popup picture.
  void StartWithPicture(const std::string& bitmap) {
    CreateDirectoryA((standin::Config().mailboxDir + "plugins").c_str(), nullptr);
    wine_test::WriteFileBytes(standin::Config().mailboxDir + "plugins\\Kovinard.bmp", bitmap);
    LoadPlugin();
    ASSERT_EQ(standin::StartPlugin(), 1);
  }

  // Starts with the test picture drawn with `bits` per pixel and receives a
  // mail from the Honey; the popup.
  HWND PopupShownForHoney(int bits) {
    StartWithPicture(BitmapFile(TestPicture(), bits));
    ReceiveFrom("honey@example.com");
    return FindPopup();
  }

  int ReceiveFrom(const std::string& from) {
    std::string path = Root() + "\\incoming.txt";
    wine_test::WriteFileBytes(path, "From: " + from + "\r\nSubject: hello\r\n\r\nbody\r\n");
    return standin::ReceiveMail(path);
  }
};

TEST_F(ArrivalPopupTest, StartUpCreatesTheHiddenTopmostPopupShapedLikeThePicture) {
  Picture picture = TestPicture();
  for (int bits : {24, 32, 8}) {
    SCOPED_TRACE(bits);
    standin::UnloadPlugin();
    StartWithPicture(BitmapFile(picture, bits));
    HWND popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindowVisible(popup));
    char title[64] = "";
    GetWindowTextA(popup, title, sizeof title);
    EXPECT_STREQ(title, "メール来たよー");
    LONG style = GetWindowLongA(popup, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_CHILD), WS_POPUP);
    EXPECT_TRUE(GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT place;
    GetWindowRect(popup, &place);
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.top, 50);
    EXPECT_EQ(place.right - place.left, picture.width);
    EXPECT_EQ(place.bottom - place.top, picture.height);
    EXPECT_EQ(WindowRegionRuns(popup), OpaqueRuns(picture));
  }
}

TEST_F(ArrivalPopupTest, PartnersMailShowsThePopupUntilTheTimerHidesIt) {
  StartWithPicture(BitmapFile(TestPicture(), 24));
  HWND popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ReceiveFrom("Darling <darling@example.com>"), 0);
  EXPECT_TRUE(IsWindowVisible(popup));
  std::vector<standin::HostCall> timers = standin::CallsTo("APASetTimer");
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].arguments[0], "2000");
  EXPECT_EQ(timers[0].arguments[2], "0");
  standin::PumpMessages(300);
  EXPECT_TRUE(IsWindowVisible(popup)) << "hidden long before its timer";
  EXPECT_TRUE(standin::PumpUntil([&] { return !IsWindowVisible(popup); }, 10000));
  EXPECT_EQ(standin::FilesIn("inbox").size(), 1u);
}

TEST_F(ArrivalPopupTest, PopupHidesWithEveryOtherTimerPlaceTaken) {
  StartWithPicture(BitmapFile(TestPicture(), 24));
  HWND popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  // Send windows opened with no message loop between: each one's
  // re-colouring timer is still pending when the partner's mail comes.
  for (int window = 0; window < 64; ++window)
    ASSERT_NE(standin::CreateSendWindow("someone@example.com", "> quoted\r\n"), nullptr);
  standin::ClearCalls();
  EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(standin::CallsTo("APASetTimer").size(), 1u) << "no hide timer asked for";
  EXPECT_TRUE(standin::PumpUntil([&] { return !IsWindowVisible(popup); }, 10000));
  standin::CloseAllWindows();
}

TEST_F(ArrivalPopupTest, ShownPopupPaintsThePicture) {
  Picture picture = TestPicture();
  HWND popup = PopupShownForHoney(24);
  ASSERT_TRUE(IsWindowVisible(popup));
  RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  standin::PumpMessages(200);
  HDC screen = GetDC(popup);
  for (int y = 0; y < picture.height; y += 3)
    for (int x = 0; x < picture.width; x += 2) {
      Colour colour = picture.pixel(x, y);
      if (colour == kMagenta) continue;
      EXPECT_EQ(GetPixel(screen, x, y), RGB(colour.red, colour.green, colour.blue))
          << x << "," << y;
    }
  ReleaseDC(popup, screen);
}

TEST_F(ArrivalPopupTest, OnlyAPartnersMailShowsIt) {
  StartWithPicture(BitmapFile(TestPicture(), 24));
  HWND popup = FindPopup();
  EXPECT_EQ(ReceiveFrom("someone@example.org"), 0);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_TRUE(standin::CallsTo("APASetTimer").empty());
  EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
  EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(ArrivalPopupTest, ClickOnThePictureHidesIt) {
  Picture picture = TestPicture();
  HWND popup = PopupShownForHoney(32);
  ASSERT_TRUE(IsWindowVisible(popup));
  standin::PumpMessages(100);
  // Other tests' popups may show at the same place: this one is clicked
  // where no other window stands.
  const int left = 700, top = 500;
  SetWindowPos(popup, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(picture.pixel(0, 0) == kMagenta);
  ClickAt(left + 0, top + 0);
  standin::PumpMessages(300);
  EXPECT_TRUE(IsWindowVisible(popup)) << "a see-through pixel took the click";
  int x = 18, y = 11;
  ASSERT_FALSE(picture.pixel(x, y) == kMagenta);
  ClickAt(left + x, top + y);
  EXPECT_TRUE(standin::PumpUntil([&] { return !IsWindowVisible(popup); }, 1000));
  // The later timer hides it once more and changes nothing.
  standin::PumpMessages(2500);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_TRUE(IsWindow(popup));
}

TEST_F(ArrivalPopupTest, ClosingOrCleanUpDestroysItWithoutEndingTheHostsLoop) {
  StartWithPicture(BitmapFile(TestPicture(), 24));
  HWND popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  SendMessageA(popup, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(QuitMessagePosted());
  // No window any more: a partner's mail still asks for its timer and is kept.
  EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
  EXPECT_EQ(standin::CallsTo("APASetTimer").size(), 1u);
  standin::PumpMessages(2500);
  EXPECT_EQ(standin::FilesIn("inbox").size(), 1u);

  standin::UnloadPlugin();
  StartWithPicture(BitmapFile(TestPicture(), 24));
  popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  STANDIN_PLUGIN_ENTRY(APCCleanUp)();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(QuitMessagePosted());
}

TEST_F(ArrivalPopupTest, WithoutAPictureThereIsNoPopupAndMailIsKept) {
  LoadPlugin();
  ASSERT_EQ(standin::StartPlugin(), 0);
  EXPECT_EQ(FindPopup(), nullptr);
  EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
  EXPECT_EQ(standin::CallsTo("APASetTimer").size(), 1u);
  standin::PumpMessages(2500);
  EXPECT_EQ(standin::FilesIn("inbox").size(), 1u);
}

// Refuses to create windows of the popup's class, as a system out of
// resources would.
LRESULT CALLBACK RefusePopupWindows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    LPCSTR className = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass;
    if (!IS_INTRESOURCE(className) && lstrcmpA(className, "child01") == 0) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ArrivalPopupTest, StartUpFailsWhenThePopupCannotBeCreatedAndLeavesNothingBehind) {
  HHOOK refusal = SetWindowsHookExA(WH_CBT, RefusePopupWindows, nullptr, GetCurrentThreadId());
  ASSERT_NE(refusal, nullptr);
  CreateDirectoryA((standin::Config().mailboxDir + "plugins").c_str(), nullptr);
  wine_test::WriteFileBytes(standin::Config().mailboxDir + "plugins\\Kovinard.bmp",
                            BitmapFile(TestPicture(), 24));
  wine_test::WriteIni(MailboxIni(), "WEXORIM", "Haddr", "mine@example.com");
  LoadPlugin();
  standin::ClearCalls();
  EXPECT_EQ(standin::StartPlugin(), 0);
  UnhookWindowsHookEx(refusal);
  // As without a picture: the settings were not read (the mailbox was asked
  // for once, for the picture's third place), no class is left.
  EXPECT_EQ(standin::CallsTo("APAGetMailbox").size(), 1u);
  WNDCLASSEXA found = {};
  found.cbSize = sizeof found;
  EXPECT_FALSE(GetClassInfoExA(standin::PluginModule(), "child01", &found));
  EXPECT_EQ(FindPopup(), nullptr);
  EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
  standin::PumpMessages(2500);
  EXPECT_EQ(standin::FilesIn("inbox").size(), 1u);
  // A later start-up, able to create it, has the popup.
  EXPECT_EQ(standin::StartPlugin(), 1);
  HWND popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ReceiveFrom("mine@example.com"), 0);
  EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(ArrivalPopupTest, ClassLeftByAnotherCopyIsNotTheOneUsed) {
  // A class of the same name that some earlier copy left registered for the
  // client's own module, with a procedure that is not the popup's.
  WNDCLASSEXA stale = {};
  stale.cbSize = sizeof stale;
  stale.lpfnWndProc = DefWindowProcA;
  stale.hInstance = GetModuleHandleA(nullptr);
  stale.lpszClassName = "child01";
  ASSERT_TRUE(RegisterClassExA(&stale));
  Picture picture = TestPicture();
  HWND popup = PopupShownForHoney(24);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(WindowRegionRuns(popup), OpaqueRuns(picture));
  standin::UnloadPlugin();
  UnregisterClassA("child01", GetModuleHandleA(nullptr));
}

TEST_F(ArrivalPopupTest, ManyPartnersMailsAtOnceHideThePopupOnTimeAndLeaveRoomForOtherTimers) {
  StartWithPicture(BitmapFile(TestPicture(), 24));
  HWND popup = FindPopup();
  ASSERT_NE(popup, nullptr);
  for (int mail = 0; mail < 200; ++mail) ReceiveFrom("honey@example.com");
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_LT(standin::PendingHostTimers(), 200u);
  // A send window's re-colouring still gets its timer and runs.
  standin::ClearCalls();
  HWND send = standin::CreateSendWindow("someone@example.com", "> quoted\r\n");
  EXPECT_FALSE(standin::CallsTo("APASetTimer").empty());
  EXPECT_TRUE(standin::PumpUntil([&] { return !IsWindowVisible(popup); }, 10000));
  EXPECT_TRUE(standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000));
  standin::CloseSendWindow(send);
}

TEST_F(ArrivalPopupTest, PictureWithMoreRunsThanAShapeTakesShowsUnshaped) {
  // Alternating columns: one run per two pixels, width / 2 runs a row.
  struct Case {
    int width;
    int height;
    bool shaped;
  };
  const Case cases[] = {{512, 256, true}, {514, 256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    standin::UnloadPlugin();
    Picture picture = {c.width, c.height, [](int x, int) {
                         return x % 2 ? kMagenta : Colour{0, 0, 0};
                       }};
    StartWithPicture(BitmapFile(picture, 24));
    HWND popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    RECT place;
    GetWindowRect(popup, &place);
    EXPECT_EQ(place.right - place.left, c.width);
    EXPECT_EQ(place.bottom - place.top, c.height);
    RowSpans whole;
    for (int y = 0; y < c.height; ++y) whole[y] = {{0, c.width}};
    EXPECT_EQ(WindowRegionRuns(popup), c.shaped ? OpaqueRuns(picture) : whole);
    EXPECT_EQ(ReceiveFrom("honey@example.com"), 0);
    EXPECT_TRUE(IsWindowVisible(popup));
  }
}

}  // namespace
