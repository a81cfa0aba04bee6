/*
 * Runs a modal dialog or message box with a list of steps played into it from a thread timer. The
 * dialog's own message loop delivers the timer, so each tick runs one step while the opening call
 * is still blocked. Steps can find a box by its caption or owner and answer it. A dialog left open
 * after the last step is told to cancel after a while, so it does not hold up the test. Everything
 * happens on the opening thread, and a nested run puts its script in place of the outer one until
 * it ends.
 */
#include "tests/wine_support/dialog_driver.h"

namespace wine_test {

namespace {

constexpr UINT kTickMilliseconds = 40;
// At 40 ms a tick, 200 ticks give the dialog about 8 seconds after the last step.
constexpr int kIdleTicksBeforeCancel = 200;

struct Script {
  std::vector<DialogStep> steps;
  size_t next = 0;
  int idleTicks = 0;
  bool cancelled = false;
};
Script* running;

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, "#32770") == 0) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Script& script = *running;
  if (script.next < script.steps.size()) {
    // Taken before it runs: a step may block in a nested loop, where the
    // next ticks run the steps after it.
    DialogStep step = script.steps[script.next++];
    step();
    return;
  }
  if (++script.idleTicks < kIdleTicksBeforeCancel) return;
  script.cancelled = true;
  EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
}

struct DialogSearch {
  const std::string* caption;
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<DialogSearch*>(lParam);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, "#32770") != 0) return TRUE;
  if (search.caption) {
    char caption[512] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (*search.caption != caption) return TRUE;
  } else if (GetWindow(window, GW_OWNER) != search.owner) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM lParam) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  // Static children without text, such as a box's icon, are passed over.
  if (lstrcmpiA(className, "Static") != 0 || GetWindowTextLengthA(child) == 0) return TRUE;
  char text[2048] = "";
  GetWindowTextA(child, text, sizeof text);
  *reinterpret_cast<std::string*>(lParam) = text;
  return FALSE;
}

}  // namespace

ModalRun RunModal(const std::function<INT_PTR()>& open, std::vector<DialogStep> steps) {
  Script script;
  script.steps = std::move(steps);
  Script* outer = running;
  running = &script;
  UINT_PTR timer = SetTimer(nullptr, 0, kTickMilliseconds, Tick);
  ModalRun run;
  run.result = open();
  KillTimer(nullptr, timer);
  // The outer run's ticks need its own script again once this one is over.
  running = outer;
  run.closedByScript = !script.cancelled && script.next == script.steps.size();
  return run;
}

HWND FindDialog(const std::string& caption) {
  DialogSearch search = {&caption, nullptr, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindOwnedDialog(HWND owner) {
  DialogSearch search = {nullptr, owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string AnswerBox(const std::string& caption, int command) {
  HWND box = FindDialog(caption);
  if (!box) return "(none)";
  std::string text;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&text));
  // The text is read first, since the command closes the box.
  SendMessageA(box, WM_COMMAND, command, 0);
  return text;
}

}  // namespace wine_test
