// Subclassing of host windows: one place that swaps window procedures, and
// the one shape of the records that a hook keeps of its windows.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kovinard {

// Puts `procedure` in place of the window's procedure and returns the one it
// replaced. A window that already runs `procedure` is left alone and null is
// returned: saving our own procedure would make every message call itself.
WNDPROC InstallWindowProc(HWND window, WNDPROC procedure);

// Gives the window `previous` back, provided it still runs `procedure`: a
// procedure installed later by someone else stays in place. Returns 1 when the
// window got `previous` back.
int RestoreWindowProc(HWND window, WNDPROC procedure, WNDPROC previous);

// For a table whose records keep nothing beside the procedure.
struct NothingKept {};

// The windows that one hook has subclassed with its procedure, each with the
// procedure it ran before and what the hook keeps of it. A table that is full
// once windows that are gone have been forgotten takes no more: the window is
// left as it was.
template <typename Kept, size_t Capacity>
class SubclassTable {
 public:
  struct Record {
    HWND window;
    WNDPROC previous;
    Kept kept;
  };

  Record* Find(HWND window) {
    if (window == nullptr) return nullptr;
    for (size_t i = 0; i < count_; ++i)
      if (records_[i].window == window) return &records_[i];
    return nullptr;
  }

  // Where the window's messages go on: DefWindowProcA for a window not held.
  WNDPROC PreviousOf(HWND window) {
    Record* record = Find(window);
    return record ? record->previous : DefWindowProcA;
  }

  // Subclasses the window and keeps its record; null when the window is held
  // already, runs the procedure already, or finds no room.
  Record* Subclass(HWND window, WNDPROC procedure, const Kept& kept) {
    if (window == nullptr || Find(window)) return nullptr;
    ForgetGoneWindows();
    if (count_ == Capacity) return nullptr;
    WNDPROC previous = InstallWindowProc(window, procedure);
    if (previous == nullptr) return nullptr;
    records_[count_] = Record{window, previous, kept};
    return &records_[count_++];
  }

  // Gives the window its previous procedure back and forgets it. One that
  // runs a procedure put in after ours keeps its record, so that its messages
  // still find their way. 1 when given back.
  int Release(HWND window, WNDPROC procedure) {
    Record* record = Find(window);
    if (record == nullptr || !RestoreWindowProc(window, procedure, record->previous)) return 0;
    Forget(*record);
    return 1;
  }

  void ReleaseAll(WNDPROC procedure) {
    VisitFromLast([this, procedure](HWND window) { Release(window, procedure); });
  }

  // Calls visit(window) for each window held; visit may release the window.
  template <typename Visit>
  void VisitFromLast(Visit visit) {
    for (size_t i = count_; i-- > 0;) visit(records_[i].window);
  }

  // For the window's last message, after which its handle may name another.
  void Forget(HWND window) {
    if (Record* record = Find(window)) Forget(*record);
  }

 private:
  void Forget(Record& record) { record = records_[--count_]; }

  void ForgetGoneWindows() {
    for (size_t i = count_; i-- > 0;)
      if (!IsWindow(records_[i].window)) Forget(records_[i]);
  }

  Record records_[Capacity] = {};
  size_t count_ = 0;
};

}  // namespace kovinard
