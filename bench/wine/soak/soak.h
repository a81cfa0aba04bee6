// The soak: a day of a mail client's use, run through the real plug-in DLL in
// the stand-in host, one activity at a time. Each activity runs a warm-up,
// then its count of operations between two counts of what the process holds;
// what the operations leave behind shows as growth between the two.
#pragma once

#include <cstdio>
#include <string>

#include "bench/wine/soak/process_figures.h"

namespace bench::soak {

enum class Activity {
  ViewStreamIns,  // mails streamed into view windows, a fresh view every few mails
  Recolourings,   // send-window re-colourings: set text, menu command, Ctrl+Down, default format
  ReceivedMails,  // received mails against 500 rules; half from a partner raise the popup
  SeparateOpens,  // mails opened in separate view windows, by double click and by menu
  PluginCycles,   // load, start-up, windows opened, clean-up and unload with them open
};

inline constexpr Activity kActivities[] = {Activity::ViewStreamIns, Activity::Recolourings,
                                           Activity::ReceivedMails, Activity::SeparateOpens,
                                           Activity::PluginCycles};

struct Result {
  const char* name;
  int warmUp;
  int count;
  int missed;  // operations that did not do what they were to do (a soak that did nothing passes
               // nothing)
  double seconds;
  ProcessFigures before;
  ProcessFigures after;
  // Wine's rich-edit control keeps a little of every RTF it reads for good,
  // with or without the plug-in: measured per stream-in in a control of the
  // soak's own, and that much per RTF read (a host's stream-in, or the
  // plug-in's coloured text when the host sets a send editor's) is not
  // counted as growth.
  int streamIns;
  double wineBytesPerStreamIn;
  double wineBlocksPerStreamIn;
  double wineFootprintPerStreamIn;  // the bytes with the heap's overhead of their blocks
};

// The growth after the warm-up, less Wine's own share.
FigureGrowth PluginGrowth(const Result& result);

// Runs the activity in a mailbox made under `root` (an existing folder of the
// caller's own) and takes the mailbox away again. Kovinard.dll is the one
// beside the running program.
Result Run(Activity activity, int count, const std::string& root);

// The growth that counts as none, after the warm-up.
struct Bound {
  long long privateBytes;
  long long heapBytes;
  int heapBlocks;
  int gdiObjects;
  int userObjects;
  int kernelHandles;
};
extern const Bound kBound;

bool WithinBound(const Result& result);
void PrintResult(std::FILE* out, const Result& result);
void PrintBound(std::FILE* out);

}  // namespace bench::soak
