// What a process holds, counted the way Wine lets it be counted: Wine answers
// 0 to GetGuiResources, GetProcessHandleCount and the private-usage field of
// GetProcessMemoryInfo, so each figure is found by walking or probing.
#pragma once

#include <cstddef>
#include <cstdio>

namespace bench {

struct ProcessFigures {
  size_t privateBytes;   // committed private memory, from a VirtualQuery walk
  size_t heapBytes;      // bytes handed out and not freed, over every heap (HeapWalk)
  int heapBlocks;        // blocks handed out and not freed
  size_t heapFootprint;  // those bytes with each block's own overhead
  int gdiObjects;        // every GDI handle value that GetObjectType knows
  int deviceContexts;    // of them: display and memory device contexts
  int bitmaps;           // of them: bitmaps
  int windows;           // window handles of this process (IsWindow)
  int menus;             // menu handles (IsMenu)
  int kernelHandles;     // handle values that GetHandleInformation knows
};

ProcessFigures TakeProcessFigures();
// Only the heap figures, which cost next to nothing to take.
ProcessFigures TakeHeapFigures();

// How much each figure grew from `before` to `after` (negative: shrank).
struct FigureGrowth {
  long long privateBytes;
  long long heapBytes;
  int heapBlocks;
  int gdiObjects;
  int deviceContexts;
  int bitmaps;
  int userObjects;  // windows and menus
  int kernelHandles;
};
FigureGrowth GrowthBetween(const ProcessFigures& before, const ProcessFigures& after);

// One line of each figure, before and after and the growth.
void PrintFigures(std::FILE* out, const ProcessFigures& before, const ProcessFigures& after);

}  // namespace bench
