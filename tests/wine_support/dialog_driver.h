// Driving a modal dialog from inside its own message loop: the steps of a
// script run one by one from a timer of the test thread, as the dialog's
// loop (or a nested one, such as a colour chooser's) dispatches it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wine_test {

using DialogStep = std::function<void()>;

struct ModalRun {
  INT_PTR result = 0;
  // False when the dialogs were still open well after the last step and the
  // driver cancelled them.
  bool closedByScript = false;
};

// Calls `open`, which blocks in a modal loop (APCSetup), and runs the steps
// from a timer meanwhile. A step that opens a nested modal window returns
// only once a later step has closed it.
ModalRun RunModal(const std::function<INT_PTR()>& open, std::vector<DialogStep> steps);

// A dialog window (class "#32770") of this thread with this caption; null if none.
HWND FindDialog(const std::string& caption);
// A dialog window of this thread owned by `owner`; null if none.
HWND FindOwnedDialog(HWND owner);
// Answers a message box of this thread with `command`; its text, or "(none)"
// when there is no box with that caption.
std::string AnswerBox(const std::string& caption, int command);

}  // namespace wine_test
