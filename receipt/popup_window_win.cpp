/*
 * Creates, shapes, paints and removes the popup window, all from the one picture in popupBitmap,
 * which must be loaded before CreatePopupWindow is called. Creating the window sends WM_CREATE,
 * where the picture's region and size are applied; after that the window is only shown and hidden
 * until it is closed or ReleasePopup takes everything down. popupWindow is the shared sign that a
 * window exists, and showing and hiding do nothing while it is null.
 */
#include "receipt/popup_window_win.h"

#include <cstdlib>

#include "host/host_api.h"
#include "receipt/popup_region.h"

HBITMAP popupBitmap;
HWND popupWindow;

namespace {

constexpr char kPopupClass[] = "child01";
constexpr char kPopupTitle[] = "メール来たよー";
constexpr int kPopupX = 50;
constexpr int kPopupY = 50;

struct PictureRows {
  HDC context;
  HBITMAP picture;
  int32_t height;
  // The header, with room to spare for the colour masks that some drivers
  // write back even for 32-bit pixels.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD spare[3];
  } info;
};

bool FetchPictureRow(void* source, int32_t y, uint32_t* row) {
  auto& rows = *static_cast<PictureRows*>(source);
  // Scan lines count from the bottom.
  return GetDIBits(rows.context, rows.picture, static_cast<UINT>(rows.height - 1 - y), 1, row,
                   reinterpret_cast<BITMAPINFO*>(&rows.info), DIB_RGB_COLORS) == 1;
}

// Callers that go on without checking the answer pass a zeroed BITMAP.
bool PictureSize(HBITMAP picture, BITMAP& size) {
  return GetObjectA(picture, sizeof size, &size) != 0;
}

// The class is this library's own (registered with its instance), so that a
// class left by an earlier copy loaded at another address is never the one
// used; one left under this same instance is replaced.
bool RegisterPopupClass() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PopupWindowProc;
  windowClass.hInstance = pluginInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kPopupClass;
  if (RegisterClassExA(&windowClass)) return true;
  if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // Windows refuses this while a window of the class still exists; the second registration then
  // fails too, and the popup is not created.
  UnregisterClassA(kPopupClass, pluginInstance);
  return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

HRGN BuildBitmapRegion(HBITMAP picture) {
  HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr) return nullptr;
  BITMAP size;
  size_t bufferSize =
      PictureSize(picture, size) ? kovinard::RegionBufferSize(size.bmWidth, size.bmHeight) : 0;
  // A picture that cannot be measured gives size 0 and ends here as well, so the scan below runs
  // only with sides that are not negative.
  void* buffer = bufferSize ? std::malloc(bufferSize) : nullptr;
  if (buffer == nullptr) {
    DeleteDC(context);
    return nullptr;
  }
  // One byte for a width of 0, so that null can only mean that memory ran out.
  auto* row =
      static_cast<uint32_t*>(std::malloc(size.bmWidth > 0 ? size.bmWidth * sizeof(uint32_t) : 1));
  if (row == nullptr) {
    DeleteDC(context);
    std::free(buffer);
    return nullptr;
  }
  PictureRows rows = {context, picture, size.bmHeight, {}};
  rows.info.header.biSize = sizeof(BITMAPINFOHEADER);
  rows.info.header.biWidth = size.bmWidth;
  rows.info.header.biHeight = size.bmHeight;
  rows.info.header.biPlanes = 1;
  // At 32 bits a row is exactly bmWidth values with no padding, blue lowest, as the scan expects.
  rows.info.header.biBitCount = 32;
  rows.info.header.biCompression = BI_RGB;
  uint32_t count =
      kovinard::DescribeRegion(size.bmWidth, size.bmHeight, FetchPictureRow, &rows, row, buffer);
  std::free(row);
  DeleteDC(context);
  // After kTooManyRuns the buffer holds no description, so the region is made from the picture's
  // sides instead.
  HRGN region =
      count == kovinard::kTooManyRuns
          ? CreateRectRgn(0, 0, size.bmWidth, size.bmHeight)
          : ExtCreateRegion(nullptr, kovinard::DescribedSize(count), static_cast<RGNDATA*>(buffer));
  std::free(buffer);
  return region;
}

int ApplyBitmapShape(HWND window, HBITMAP picture) {
  HRGN region = BuildBitmapRegion(picture);
  if (region == nullptr) return 0;
  RECT place;
  GetWindowRect(window, &place);
  BITMAP size = {};
  PictureSize(picture, size);
  MoveWindow(window, place.left, place.top, 0, 0, TRUE);
  // Once this succeeds the system owns the region, and it must not be deleted here.
  if (!SetWindowRgn(window, region, FALSE)) {
    // Not taken by the system: still ours, and the window stays unseen.
    DeleteObject(region);
    return 0;
  }
  MoveWindow(window, place.left, place.top, size.bmWidth, size.bmHeight, TRUE);
  return 1;
}

int PaintBitmap(HDC target, HBITMAP picture) {
  BITMAP size = {};
  PictureSize(picture, size);
  HDC source = CreateCompatibleDC(target);
  if (source == nullptr) return 0;
  HGDIOBJ previous = SelectObject(source, picture);
  BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
  // The picture must leave the memory context again, as a bitmap still selected into one cannot be
  // deleted by ReleasePopup.
  SelectObject(source, previous);
  DeleteDC(source);
  return 1;
}

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Runs inside CreateWindowExA, before popupWindow is assigned, so the handle passed in is
      // used.
      ApplyBitmapShape(window, popupBitmap);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      PaintBitmap(context, popupBitmap);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // Only hidden, so that the next partner's mail can show it again.
      ShowWindow(window, SW_HIDE);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // The message loop is the host's: no quit message. A stale handle could
      // later name some other window, so it is dropped.
      if (window == popupWindow) popupWindow = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int CreatePopupWindow() {
  if (!RegisterPopupClass()) return 0;
  popupWindow = CreateWindowExA(0, kPopupClass, kPopupTitle, WS_POPUP, kPopupX, kPopupY, 0, 0,
                                nullptr, nullptr, pluginInstance, nullptr);
  if (popupWindow == nullptr) {
    UnregisterClassA(kPopupClass, pluginInstance);
    return 0;
  }
  ShowWindow(popupWindow, SW_HIDE);
  RECT place;
  // Read back after WM_CREATE has sized the window: a 200 x 100 picture gives 50, 50, 250, 150,
  // and the call below passes 200 and 100 on unchanged while making it topmost.
  GetWindowRect(popupWindow, &place);
  SetWindowPos(popupWindow, HWND_TOPMOST, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOACTIVATE);
  UpdateWindow(popupWindow);
  return 1;
}

// The order matters: the class cannot be unregistered while its window exists, and the window
// paints from the picture until it is destroyed. DestroyWindow works only on the thread that
// created the window.
void kovinard::ReleasePopup() {
  if (popupWindow != nullptr) DestroyWindow(popupWindow);
  popupWindow = nullptr;
  UnregisterClassA(kPopupClass, pluginInstance);
  if (popupBitmap != nullptr) DeleteObject(popupBitmap);
  popupBitmap = nullptr;
}

void ShowPopup() {
  if (popupWindow != nullptr) ShowWindow(popupWindow, SW_SHOW);
}

DWORD WINAPI HidePopupCallback(DWORD, DWORD) {
  if (popupWindow != nullptr) ShowWindow(popupWindow, SW_HIDE);
  return 0;
}
