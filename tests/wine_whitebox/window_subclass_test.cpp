// Swapping window procedures with the plug-in's code linked into the test:
// a procedure installed over itself, giving back a procedure when another
// one was put in after it, and the bounded table of subclassed windows.
#include <gtest/gtest.h>

#include "host/window_subclass_win.h"

namespace {

WNDPROC saved;
int depth;
bool looped;
int reachedControl;

LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++reachedControl;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Passes every message on to the procedure it saved; notes a message that
// comes back to it before it returns.
LRESULT CALLBACK Ours(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (depth > 0) {
    looped = true;
    return 0;
  }
  ++depth;
  LRESULT result = CallWindowProcA(saved, window, message, wParam, lParam);
  --depth;
  return result;
}

LRESULT CALLBACK Theirs(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(Ours, window, message, wParam, lParam);
}

class WindowSubclassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Counting;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KovinardSubclassTest";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, "KovinardSubclassTest", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    saved = nullptr;
    depth = 0;
    looped = false;
    reachedControl = 0;
  }
  void TearDown() override { DestroyWindow(window_); }
  LONG Current() const { return GetWindowLongA(window_, GWL_WNDPROC); }
  HWND window_ = nullptr;
};

TEST_F(WindowSubclassTest, InstallingOverItselfIsRefusedAndMessagesPassOnce) {
  saved = kovinard::InstallWindowProc(window_, Ours);
  ASSERT_EQ(saved, Counting);
  EXPECT_EQ(kovinard::InstallWindowProc(window_, Ours), nullptr);
  SendMessageA(window_, WM_USER, 0, 0);
  EXPECT_FALSE(looped);
  EXPECT_EQ(reachedControl, 1);
  EXPECT_EQ(kovinard::RestoreWindowProc(window_, Ours, saved), 1);
  EXPECT_EQ(Current(), reinterpret_cast<LONG>(Counting));
}

TEST_F(WindowSubclassTest, AProcedurePutInAfterOursIsNotReplaced) {
  saved = kovinard::InstallWindowProc(window_, Ours);
  SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG>(Theirs));
  EXPECT_EQ(kovinard::RestoreWindowProc(window_, Ours, saved), 0);
  EXPECT_EQ(Current(), reinterpret_cast<LONG>(Theirs));
  SendMessageA(window_, WM_USER, 0, 0);
  EXPECT_EQ(reachedControl, 1);
  EXPECT_FALSE(looped);
}

LRESULT CALLBACK Passing(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
kovinard::SubclassTable<int, 2> passingTable;

LRESULT CALLBACK Passing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(passingTable.PreviousOf(window), window, message, wParam, lParam);
}

// A full table takes no window until one it holds is gone; a window that runs
// a procedure put in after ours keeps its record, and its messages their way.
TEST_F(WindowSubclassTest, TheTableMakesRoomOnlyFromWindowsThatAreGone) {
  auto makeWindow = [] {
    return CreateWindowExA(0, "KovinardSubclassTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  };
  HWND gone = makeWindow();
  HWND third = makeWindow();
  ASSERT_NE(passingTable.Subclass(window_, Passing, 1), nullptr);
  ASSERT_NE(passingTable.Subclass(gone, Passing, 2), nullptr);
  EXPECT_EQ(passingTable.Subclass(window_, Passing, 3), nullptr);
  EXPECT_EQ(passingTable.Subclass(third, Passing, 3), nullptr);
  EXPECT_EQ(GetWindowLongA(third, GWL_WNDPROC), reinterpret_cast<LONG>(Counting));
  DestroyWindow(gone);
  ASSERT_NE(passingTable.Subclass(third, Passing, 3), nullptr);
  EXPECT_EQ(passingTable.Find(third)->kept, 3);

  saved = Passing;
  SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG>(Theirs));
  EXPECT_EQ(passingTable.Release(window_, Passing), 0);
  SendMessageA(window_, WM_USER, 0, 0);
  EXPECT_EQ(reachedControl, 1);
  EXPECT_EQ(passingTable.Find(window_)->kept, 1);
  EXPECT_EQ(passingTable.Release(third, Passing), 1);
  EXPECT_EQ(passingTable.Find(third), nullptr);
  EXPECT_EQ(GetWindowLongA(third, GWL_WNDPROC), reinterpret_cast<LONG>(Counting));
  DestroyWindow(third);
  passingTable.Forget(window_);
}

}  // namespace
