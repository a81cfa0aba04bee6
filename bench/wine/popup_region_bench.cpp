// Start-up with popup pictures of alternating see-through and opaque pixels
// (1 bit per pixel, one opaque run of one pixel at every second column), the
// worst case for the popup's shape: the time APCStartUp takes and what the
// popup became, by picture size.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace {

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Colour 0 magenta, colour 1 white; a row reads 0, 1, 0, 1...
std::string AlternatingPicture(int side) {
  uint32_t rowSize = static_cast<uint32_t>((side + 31) / 32 * 4);
  std::string row(rowSize, '\0');
  for (int x = 1; x < side; x += 2) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
  uint32_t offset = 14 + 40 + 8;
  uint32_t pixelBytes = rowSize * static_cast<uint32_t>(side);
  std::string file = "BM";
  PutLittleEndian(file, offset + pixelBytes, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, offset, 4);
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, static_cast<uint32_t>(side), 4);
  PutLittleEndian(file, static_cast<uint32_t>(side), 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 0, 4);  // BI_RGB
  PutLittleEndian(file, pixelBytes, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2, 4);
  PutLittleEndian(file, 0, 4);
  file += std::string("\xFF\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
  file.reserve(file.size() + pixelBytes);
  for (int y = 0; y < side; ++y) file += row;
  return file;
}

// "none", "unshaped" or the number of rectangles of the popup's shape.
std::string PopupOutcome() {
  // The bench runs alone in its process: the one window of the class is its popup.
  HWND popup = FindWindowA("child01", nullptr);
  if (popup == nullptr) return "none";
  RECT place;
  GetWindowRect(popup, &place);
  if (place.right == place.left || place.bottom == place.top) return "unseen (0 x 0)";
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  int kind = GetWindowRgn(popup, region);
  std::string outcome = "unshaped";
  if (kind == COMPLEXREGION || kind == SIMPLEREGION) {
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> data(size);
    GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    DWORD count = reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount;
    // The system joins rows of equal runs into taller rectangles.
    outcome = count == 1 ? "unshaped" : "shaped (" + std::to_string(count) + " rectangles kept)";
  }
  DeleteObject(region);
  return outcome;
}

constexpr int kRounds = 3;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

// Arguments: the picture sides to try (default 250 500 1000 2000 4000 8000).
int main(int argc, char** argv) {
  std::vector<int> sides;
  for (int i = 1; i < argc; ++i) sides.push_back(std::max(2, atoi(argv[i])));
  if (sides.empty()) sides = {250, 500, 1000, 2000, 4000, 8000};
  std::string plugins = bench::MakeBenchMailbox("region");
  std::string picture = plugins + "\\Kovinard.bmp";
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::printf("median of %d rounds\n%-12s %14s %12s  %s\n", kRounds, "picture", "opaque runs",
              "start-up s", "popup");
  for (int side : sides) {
    if (!bench::WriteFileBytes(picture, AlternatingPicture(side))) {
      std::printf("popup region bench: could not write the picture\n");
      return 1;
    }
    // Each round loads the plug-in afresh; the median start-up is the figure.
    std::vector<double> seconds;
    std::string outcome;
    int started = 0;
    for (int round = 0; round < kRounds; ++round) {
      if (!standin::LoadPlugin((standin::ExeDirectory() + "\\Kovinard.dll").c_str())) {
        std::printf("popup region bench: the plug-in did not load\n");
        return 1;
      }
      LARGE_INTEGER before, after;
      QueryPerformanceCounter(&before);
      started = standin::StartPlugin();
      QueryPerformanceCounter(&after);
      seconds.push_back(Seconds(before, after, frequency));
      outcome = PopupOutcome();
      standin::UnloadPlugin();
    }
    std::sort(seconds.begin(), seconds.end());
    std::string size = std::to_string(side) + " x " + std::to_string(side);
    long long runs = static_cast<long long>(side) * (side / 2);
    std::printf("%-12s %14lld %12.3f  %s (start-up result %d)\n", size.c_str(), runs,
                seconds[seconds.size() / 2], outcome.c_str(), started);
    std::fflush(stdout);
  }
  DeleteFileA(picture.c_str());
  bench::RemoveBenchMailbox();
  return 0;
}
