/*
 * Measures what the current process holds at one moment (private memory, heap blocks, GDI and USER
 * objects, kernel handles) by walking or probing the system's own tables, and works out the growth
 * between two such snapshots. The heap, GDI and USER helpers add to the figures they are given, so
 * both snapshot functions start from a zeroed struct. GrowthBetween and PrintFigures expect the
 * earlier snapshot first; a negative result means that something was released.
 */
#include "bench/wine/soak/process_figures.h"

#include <windows.h>

namespace bench {

namespace {

size_t CommittedPrivateBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* address = nullptr;
  // VirtualQuery returns 0 once the address is past the range a process can use, which ends the
  // walk.
  while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    // Stops if the next address wraps round at the top of the address space; without this the walk
    // would start over.
    if (next <= address) break;
    address = next;
  }
  return total;
}

void CountHeapInUse(ProcessFigures& figures) {
  HANDLE heaps[256];
  DWORD count = GetProcessHeaps(256, heaps);
  if (count > 256) count = 256;
  for (DWORD i = 0; i < count; ++i) {
    // The lock keeps other threads from changing the heap during the walk. A heap that cannot be
    // locked adds nothing to the figures.
    if (!HeapLock(heaps[i])) continue;
    // HeapWalk starts at the first entry only when lpData is null, hence the zeroed entry for each
    // heap.
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
        figures.heapBytes += entry.cbData;
        // A 100-byte block with 16 bytes of overhead adds 100 to heapBytes and 116 here.
        figures.heapFootprint += entry.cbData + entry.cbOverhead;
        ++figures.heapBlocks;
      }
    HeapUnlock(heaps[i]);
  }
}

// Wine takes a GDI handle value whose upper half is 0 for the object at that
// index, so every object is found once by probing the low 16 bits.
void CountGdiObjects(ProcessFigures& figures) {
  for (UINT_PTR index = 1; index < 0x10000; ++index) {
    DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
    if (type == 0) continue;
    ++figures.gdiObjects;
    // Device contexts and bitmaps are subsets, already included in gdiObjects.
    if (type == OBJ_DC || type == OBJ_MEMDC) ++figures.deviceContexts;
    if (type == OBJ_BITMAP) ++figures.bitmaps;
  }
}

// USER handle values run from 0x20 in steps of 2 (an odd value names the same
// entry as the even one below it); an upper half of 0 matches any generation.
// Windows are system-wide, so only this process's count.
void CountUserObjects(ProcessFigures& figures) {
  const DWORD self = GetCurrentProcessId();
  for (UINT_PTR value = 0x20; value < 0x10000; value += 2) {
    HWND window = reinterpret_cast<HWND>(value);
    if (IsWindow(window)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == self) ++figures.windows;
    }
    if (IsMenu(reinterpret_cast<HMENU>(value))) ++figures.menus;
  }
}

// Kernel handles are multiples of 4, handed out lowest first: the probe ends
// well past the highest one in use.
int CountKernelHandles() {
  constexpr UINT_PTR kProbePast = 4 * 4096;
  int count = 0;
  UINT_PTR highest = 0;
  // Each open handle found moves the end of the probe: with 400 as the highest so far, it runs on
  // to 400 + 16384 = 16784.
  for (UINT_PTR value = 4; value <= highest + kProbePast; value += 4) {
    DWORD flags = 0;
    if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) continue;
    ++count;
    highest = value;
  }
  return count;
}

}  // namespace

ProcessFigures TakeProcessFigures() {
  ProcessFigures figures = {};
  figures.privateBytes = CommittedPrivateBytes();
  CountHeapInUse(figures);
  CountGdiObjects(figures);
  CountUserObjects(figures);
  figures.kernelHandles = CountKernelHandles();
  return figures;
}

// Fills only the heap fields and leaves the others zero, so compare the result only with another
// from this function.
ProcessFigures TakeHeapFigures() {
  ProcessFigures figures = {};
  CountHeapInUse(figures);
  return figures;
}

FigureGrowth GrowthBetween(const ProcessFigures& before, const ProcessFigures& after) {
  auto bytes = [](size_t from, size_t to) {
    // Converts before subtracting, because size_t would wrap on a decrease: 5000 to 4000 must give
    // -1000.
    return static_cast<long long>(to) - static_cast<long long>(from);
  };
  // The values are matched to FigureGrowth's fields by position, so the order here must follow its
  // declaration. Windows and menus merge into one figure.
  return {bytes(before.privateBytes, after.privateBytes),
          bytes(before.heapBytes, after.heapBytes),
          after.heapBlocks - before.heapBlocks,
          after.gdiObjects - before.gdiObjects,
          after.deviceContexts - before.deviceContexts,
          after.bitmaps - before.bitmaps,
          after.windows + after.menus - before.windows - before.menus,
          after.kernelHandles - before.kernelHandles};
}

void PrintFigures(std::FILE* out, const ProcessFigures& before, const ProcessFigures& after) {
  const FigureGrowth growth = GrowthBetween(before, after);
  std::fprintf(out, "    private bytes   %10zu -> %10zu  %+lld\n", before.privateBytes,
               after.privateBytes, growth.privateBytes);
  std::fprintf(out, "    heap bytes      %10zu -> %10zu  %+lld (blocks %d -> %d, %+d)\n",
               before.heapBytes, after.heapBytes, growth.heapBytes, before.heapBlocks,
               after.heapBlocks, growth.heapBlocks);
  std::fprintf(out, "    GDI objects     %10d -> %10d  %+d (device contexts %+d, bitmaps %+d)\n",
               before.gdiObjects, after.gdiObjects, growth.gdiObjects, growth.deviceContexts,
               growth.bitmaps);
  std::fprintf(out, "    USER objects    %10d -> %10d  %+d (windows %d -> %d, menus %d -> %d)\n",
               before.windows + before.menus, after.windows + after.menus, growth.userObjects,
               before.windows, after.windows, before.menus, after.menus);
  std::fprintf(out, "    kernel handles  %10d -> %10d  %+d\n", before.kernelHandles,
               after.kernelHandles, growth.kernelHandles);
}

}  // namespace bench
