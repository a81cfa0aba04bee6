#include "bench/wine/soak/soak.h"

#include <windows.h>

#include <richedit.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/wine/bench_files.h"
#include "testhost/standin_host.h"

namespace bench::soak {

namespace {

constexpr char kHoneyAddress[] = "honey@example.jp";
constexpr char kDarlingAddress[] = "darling@example.com";
constexpr int kRuleCount = 500;
constexpr int kRuleFolders = 10;
// Subjects run over more topics than there are rules: some mails match none.
constexpr int kTopics = 600;
constexpr char kSeparateCaption[] = "別ウィンドウで表示(&/)";
constexpr char kRecolourCaption[] = "引用文の色を付け直す";

std::string SortFolder(int rule) { return "sort" + std::to_string(rule % kRuleFolders); }

std::string Topic(int topic) { return "topic-" + std::to_string(1000 + topic); }

// A mail of a thread: quotes of four levels among Japanese and ASCII lines.
std::string QuotedLines(int lines, int seed) {
  static const char* const kMarks[] = {"", "> ", ">> ", "> > > ", "|>>> ", "  >"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += kMarks[(i * 7 + seed) % 6];
    text += i % 3 ? "引用された本文の一行です。ソフトの表示" : "and a line of the reply, number ";
    text += std::to_string(i) + "\r\n";
  }
  return text;
}

std::string MailText(const std::string& from, const std::string& subject, int seed) {
  return "From: " + from + "\r\nSubject: " + subject + "\r\nTo: someone@example.net\r\n\r\n" +
         QuotedLines(40, seed);
}

// The 500 rules, written in one go: Subject: topic-N: sortM.
std::string AccountIniText() {
  std::string text = "[WEXORIM]\r\nRuleNumber=" + std::to_string(kRuleCount) + "\r\n";
  for (int rule = 0; rule < kRuleCount; ++rule)
    text += "Rule" + std::to_string(rule + 1) + "=Subject: " + Topic(rule) + ": " +
            SortFolder(rule) + "\r\n";
  return text;
}

std::string MailboxIniText(bool separateWindows) {
  return std::string("[WEXORIM]\r\nHname=Hanako\r\nHaddr=") + kHoneyAddress +
         "\r\nDname=Taro\r\nDaddr=" + kDarlingAddress +
         "\r\nanother=" + (separateWindows ? "1" : "0") + "\r\n[Editor]\r\nTextColor=8421504\r\n";
}

// Every timer the plug-in asked for has fired (the popup's hide, the send
// window's re-colouring), so that no pending one counts as growth.
void LetTimersFire() {
  standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 5000);
  standin::PumpMessages(0);
}

void PressWithControl(HWND editor, WPARAM key) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved[256];
  CopyMemory(saved, keys, sizeof saved);
  keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(editor, WM_KEYDOWN, key, 1);
  SendMessageA(editor, WM_KEYUP, key, 0xC0000001);
  SetKeyboardState(saved);
}

// The mailbox of one activity: settings, 500 rules and their folders, the
// picture, and three mails in the inbox.
class SoakMailbox {
 public:
  SoakMailbox(const std::string& root, bool separateWindows) : root_(root) {
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    previousDirectory_ = current;
    standin::Config() = standin::HostConfig();
    const std::string mailbox = root + "\\box";
    CreateDirectoryA(mailbox.c_str(), nullptr);
    standin::SetUpMailbox(mailbox);
    const std::string& box = standin::Config().mailboxDir;
    bench::WriteFileBytes(box + "Mailbox.ini", MailboxIniText(separateWindows));
    bench::WriteFileBytes(standin::Config().accountDir + "Account.ini", AccountIniText());
    for (int folder = 0; folder < kRuleFolders; ++folder)
      CreateDirectoryA(standin::FolderPath(SortFolder(folder)).c_str(), nullptr);
    CreateDirectoryA((box + "plugins").c_str(), nullptr);
    CopyFileA((standin::ExeDirectory() + "\\assets\\Kovinard.bmp").c_str(),
              (box + "plugins\\Kovinard.bmp").c_str(), FALSE);
    incoming_ = root + "\\incoming";
    CreateDirectoryA(incoming_.c_str(), nullptr);
    for (int i = 0; i < 3; ++i) {
      const std::string text = MailText("someone@example.net", "a thread", i);
      mails_.push_back(standin::AddMail("inbox", "00" + std::to_string(91 + i) + ".txt", text));
      rtf_.push_back(standin::MailRtfChunks(standin::MailBody(text)));
    }
    // The client's own folder is not the mailbox: a picture is found under
    // the mailbox only.
    SetCurrentDirectoryA(root.c_str());
  }

  ~SoakMailbox() {
    standin::UnloadPlugin();
    SetCurrentDirectoryA(previousDirectory_.c_str());
    standin::RemoveDirectoryTree(root_ + "\\box");
    standin::RemoveDirectoryTree(incoming_);
  }

  const std::string& Mail(int i) const { return mails_[i % mails_.size()]; }
  // The RTF the host streams for that mail.
  const std::vector<std::string>& MailRtf(int i) const { return rtf_[i % rtf_.size()]; }

  // A mail as it comes in from the server, not yet in any folder.
  std::string IncomingMail(const std::string& text) const {
    std::string path = incoming_ + "\\received.txt";
    bench::WriteFileBytes(path, text);
    return path;
  }

  // A received mail goes to the inbox (as its first file) or to a rule's
  // folder; either is taken away again, as a user deletes what was read.
  void DeleteReceived() const {
    DeleteFileA((standin::FolderPath("inbox") + "\\0001.txt").c_str());
    for (int folder = 0; folder < kRuleFolders; ++folder)
      DeleteFileA((standin::FolderPath(SortFolder(folder)) + "\\0001.txt").c_str());
  }

 private:
  std::string root_;
  std::string previousDirectory_;
  std::string incoming_;
  std::vector<std::string> mails_;
  std::vector<std::vector<std::string>> rtf_;
};

bool LoadAndStart() {
  return standin::LoadPlugin((standin::ExeDirectory() + "\\Kovinard.dll").c_str()) &&
         standin::StartPlugin() == 1;
}

// One activity: an operation by number, and the windows it keeps open put
// away, so that the counts before and after are taken in the same state.
class Operations {
 public:
  virtual ~Operations() = default;
  virtual bool Ready() const { return true; }
  // False when the operation did not do what it was to do.
  virtual bool Run(int number) = 0;
  virtual void PutAway() {}
  // RTF reads of Wine's rich-edit control that operations `first` to
  // `first + count - 1` make: the host's stream-ins into a view, and the
  // plug-in's coloured RTF when the host sets a send editor's text.
  virtual int RtfReadsIn(int first, int count) const {
    (void)first;
    return count * StreamInsEach();
  }
  virtual int StreamInsEach() const { return 0; }
};

class ViewStreamIns : public Operations {
 public:
  explicit ViewStreamIns(const SoakMailbox& mailbox) : mailbox_(mailbox), ready_(LoadAndStart()) {}
  bool Ready() const override { return ready_; }
  bool Run(int number) override {
    if (number % kMailsPerView == 0) {
      PutAway();
      view_ = standin::CreateViewWindow(number % 2 == 0);
    }
    standin::LoadMailIntoView(view_, mailbox_.Mail(number));
    standin::PumpMessages(0);
    return GetWindowTextLengthA(standin::ViewEditor(view_)) > 0;
  }
  void PutAway() override {
    if (view_) standin::CloseViewWindow(view_);
    view_ = nullptr;
  }
  int StreamInsEach() const override { return 1; }

 private:
  static constexpr int kMailsPerView = 50;
  const SoakMailbox& mailbox_;
  bool ready_;
  HWND view_ = nullptr;
};

class Recolourings : public Operations {
 public:
  Recolourings() : ready_(LoadAndStart()), texts_{QuotedLines(30, 1), QuotedLines(30, 4)} {}
  bool Ready() const override { return ready_; }
  bool Run(int number) override {
    if (number % kRecolouringsPerWindow == 0) {
      PutAway();
      send_ = standin::CreateSendWindow("someone@example.net", texts_[0]);
      menuCommand_ = standin::FindMenuCommand(send_, kRecolourCaption);
    }
    HWND editor = standin::SendEditor(send_);
    switch (number % 4) {
      case 0:
        SendMessageA(editor, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(texts_[number / 4 % 2].c_str()));
        break;
      case 1:
        standin::ChooseMenuItem(send_, menuCommand_);
        break;
      case 2:
        PressWithControl(editor, VK_DOWN);
        break;
      case 3: {
        // The host sets the default format; the re-colouring follows on a timer.
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_COLOR;
        format.crTextColor = RGB(64, 64, 64);
        SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
        LetTimersFire();
        break;
      }
    }
    standin::PumpMessages(0);
    return menuCommand_ != 0;
  }
  void PutAway() override {
    if (send_) standin::CloseSendWindow(send_);
    send_ = nullptr;
    LetTimersFire();
  }
  // The text a new window starts with and each text the host sets.
  int RtfReadsIn(int first, int count) const override {
    int reads = 0;
    for (int number = first; number < first + count; ++number)
      reads += (number % kRecolouringsPerWindow == 0) + (number % 4 == 0);
    return reads;
  }

 private:
  static constexpr int kRecolouringsPerWindow = 50;
  bool ready_;
  std::string texts_[2];
  HWND send_ = nullptr;
  UINT menuCommand_ = 0;
};

class ReceivedMails : public Operations {
 public:
  explicit ReceivedMails(const SoakMailbox& mailbox) : mailbox_(mailbox), ready_(LoadAndStart()) {
    // The folder window's creation loads the rules.
    if (ready_) folder_ = standin::CreateFolderWindow();
    popup_ = standin::OwnWindowOfClass("child01");
  }
  bool Ready() const override { return ready_ && folder_ && popup_; }
  bool Run(int number) override {
    const bool fromPartner = number % 2 == 0;
    const char* from = !fromPartner ? "someone@example.net"
                       : number % 4 ? kDarlingAddress
                                    : kHoneyAddress;
    const int topic = number * 7 % kTopics;
    int result = standin::ReceiveMail(mailbox_.IncomingMail(
        MailText(std::string("Hanako <") + from + ">", Topic(topic), number)));
    bool done = result == (topic < kRuleCount ? 4 : 0);
    if (fromPartner) {
      // Painted, then clicked away, so that the next one is painted again.
      done = done && IsWindowVisible(popup_);
      standin::PumpMessages(0);
      SendMessageA(popup_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
      done = done && !IsWindowVisible(popup_);
    }
    mailbox_.DeleteReceived();
    return done;
  }
  void PutAway() override { LetTimersFire(); }

 private:
  const SoakMailbox& mailbox_;
  bool ready_;
  HWND folder_ = nullptr;
  HWND popup_ = nullptr;
};

class SeparateOpens : public Operations {
 public:
  explicit SeparateOpens(const SoakMailbox& mailbox) : mailbox_(mailbox), ready_(LoadAndStart()) {
    if (!ready_) return;
    folder_ = standin::CreateFolderWindow();
    menuCommand_ = standin::FindMenuCommand(folder_, kSeparateCaption);
  }
  bool Ready() const override { return ready_ && menuCommand_ != 0; }
  bool Run(int number) override {
    // A double click and the menu item take turns.
    if (number % 2 == 0) {
      standin::OpenMailFromFolder(folder_, mailbox_.Mail(number));
    } else {
      standin::SetCurrentMail(folder_, mailbox_.Mail(number));
      standin::ChooseMenuItem(folder_, menuCommand_);
    }
    std::vector<HWND> views = standin::ViewWindows();
    standin::PumpMessages(0);
    for (HWND view : views) standin::CloseViewWindow(view);
    return views.size() == 1;
  }
  int StreamInsEach() const override { return 1; }

 private:
  const SoakMailbox& mailbox_;
  bool ready_;
  HWND folder_ = nullptr;
  UINT menuCommand_ = 0;
};

// The client unloads its plug-ins with its windows still open, and closes
// them afterwards. It uses the common dialogs itself, so the plug-in's unload
// leaves them loaded (Wine's winspool.drv, which they bring, leaves a mutex
// behind each time it is unloaded).
class PluginCycles : public Operations {
 public:
  explicit PluginCycles(const SoakMailbox& mailbox)
      : mailbox_(mailbox),
        compose_(QuotedLines(30, 2)),
        commonDialogs_(LoadLibraryA("comdlg32.dll")) {}
  ~PluginCycles() override { FreeLibrary(commonDialogs_); }
  bool Run(int number) override {
    if (!LoadAndStart()) {
      standin::UnloadPlugin();
      return false;
    }
    standin::CreateFolderWindow();
    HWND view = standin::CreateViewWindow(false);
    standin::LoadMailIntoView(view, mailbox_.Mail(number));
    standin::CreateSendWindow("someone@example.net", compose_);
    standin::ReceiveMail(mailbox_.IncomingMail(MailText(kHoneyAddress, "hello", number)));
    HWND popup = standin::OwnWindowOfClass("child01");
    bool shown = popup && IsWindowVisible(popup);
    standin::PumpMessages(0);
    standin::UnloadPluginLeavingWindowsOpen();
    standin::CloseAllWindows();
    standin::PumpMessages(0);
    mailbox_.DeleteReceived();
    return shown && !IsWindow(popup);
  }
  int StreamInsEach() const override { return 1; }

 private:
  const SoakMailbox& mailbox_;
  std::string compose_;
  HMODULE commonDialogs_;
};

std::unique_ptr<Operations> OperationsOf(Activity activity, const SoakMailbox& mailbox) {
  switch (activity) {
    case Activity::ViewStreamIns:
      return std::make_unique<ViewStreamIns>(mailbox);
    case Activity::Recolourings:
      return std::make_unique<Recolourings>();
    case Activity::ReceivedMails:
      return std::make_unique<ReceivedMails>(mailbox);
    case Activity::SeparateOpens:
      return std::make_unique<SeparateOpens>(mailbox);
    case Activity::PluginCycles:
      return std::make_unique<PluginCycles>(mailbox);
  }
  return nullptr;
}

const char* NameOf(Activity activity) {
  switch (activity) {
    case Activity::ViewStreamIns:
      return "view stream-ins";
    case Activity::Recolourings:
      return "send-window re-colourings";
    case Activity::ReceivedMails:
      return "received mails (500 rules, half from a partner)";
    case Activity::SeparateOpens:
      return "separate-window opens";
    case Activity::PluginCycles:
      return "load / start-up / clean-up / unload cycles, windows open";
  }
  return "";
}

// Enough to reach every cache of Wine's and the stand-in's that keeps its
// size afterwards; two windows' worth where an activity replaces its window.
int WarmUpOf(Activity activity) {
  switch (activity) {
    case Activity::ViewStreamIns:
      return 100;
    case Activity::Recolourings:
      return 100;
    case Activity::ReceivedMails:
      return 100;
    case Activity::SeparateOpens:
      return 30;
    case Activity::PluginCycles:
      return 3;
  }
  return 0;
}

// What Wine's control keeps per stream-in of the host's RTF, in a control
// that the plug-in never sees.
void MeasureWineStreamInCost(const SoakMailbox& mailbox, Result& result) {
  constexpr int kWarmUp = 20;
  constexpr int kStreamIns = 150;
  LoadLibraryA("riched20.dll");
  HWND control = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE | ES_READONLY, 0,
                                 0, 600, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, EM_EXLIMITTEXT, 0, 16 * 1024 * 1024);
  for (int i = 0; i < kWarmUp; ++i) standin::StreamRtfInto(control, mailbox.MailRtf(i));
  const ProcessFigures before = TakeHeapFigures();
  for (int i = 0; i < kStreamIns; ++i) standin::StreamRtfInto(control, mailbox.MailRtf(i));
  const ProcessFigures after = TakeHeapFigures();
  DestroyWindow(control);
  const FigureGrowth growth = GrowthBetween(before, after);
  result.wineBytesPerStreamIn = static_cast<double>(growth.heapBytes) / kStreamIns;
  result.wineBlocksPerStreamIn = static_cast<double>(growth.heapBlocks) / kStreamIns;
  result.wineFootprintPerStreamIn =
      (static_cast<double>(after.heapFootprint) - static_cast<double>(before.heapFootprint)) /
      kStreamIns;
}

double Seconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

// Bytes: a heap keeps what it has once committed in steps of pages, and
// Wine's own allocations wander by a few kilobytes; handles: none may be left.
const Bound kBound = {256 * 1024, 16 * 1024, 32, 0, 0, 0};

Result Run(Activity activity, int count, const std::string& root) {
  Result result = {NameOf(activity), WarmUpOf(activity), count, 0, 0, {}, {}, 0, 0, 0, 0};
  SoakMailbox mailbox(root, activity == Activity::SeparateOpens);
  std::unique_ptr<Operations> operations = OperationsOf(activity, mailbox);
  if (!operations->Ready()) {
    result.missed = count;
    return result;
  }
  result.streamIns = operations->RtfReadsIn(result.warmUp, count);
  if (result.streamIns) MeasureWineStreamInCost(mailbox, result);
  // The host's call log would grow with every call: it is emptied before each
  // operation, so that it never holds more than the warm-up's.
  for (int number = 0; number < result.warmUp; ++number) {
    standin::ClearCalls();
    operations->Run(number);
  }
  operations->PutAway();
  standin::ClearCalls();
  result.before = TakeProcessFigures();
  const double start = Seconds();
  for (int number = 0; number < count; ++number) {
    standin::ClearCalls();
    if (!operations->Run(result.warmUp + number)) ++result.missed;
  }
  operations->PutAway();
  result.seconds = Seconds() - start;
  standin::ClearCalls();
  result.after = TakeProcessFigures();
  return result;
}

FigureGrowth PluginGrowth(const Result& result) {
  FigureGrowth growth = GrowthBetween(result.before, result.after);
  growth.heapBytes -= static_cast<long long>(result.streamIns * result.wineBytesPerStreamIn);
  growth.heapBlocks -= static_cast<int>(result.streamIns * result.wineBlocksPerStreamIn + 0.5);
  // The heap's pages, block overhead and all, come out of the private bytes.
  growth.privateBytes -= static_cast<long long>(result.streamIns * result.wineFootprintPerStreamIn);
  return growth;
}

bool WithinBound(const Result& result) {
  const FigureGrowth growth = PluginGrowth(result);
  return result.missed == 0 && growth.privateBytes <= kBound.privateBytes &&
         growth.heapBytes <= kBound.heapBytes && growth.heapBlocks <= kBound.heapBlocks &&
         growth.gdiObjects <= kBound.gdiObjects && growth.userObjects <= kBound.userObjects &&
         growth.kernelHandles <= kBound.kernelHandles;
}

void PrintResult(std::FILE* out, const Result& result) {
  std::fprintf(out, "%s: %d after %d of warm-up, %.1f s (%.2f ms each), %d missed: %s\n",
               result.name, result.count, result.warmUp, result.seconds,
               result.count ? 1000.0 * result.seconds / result.count : 0.0, result.missed,
               WithinBound(result) ? "within the bound" : "BEYOND THE BOUND");
  PrintFigures(out, result.before, result.after);
  if (result.streamIns == 0) return;
  const FigureGrowth growth = PluginGrowth(result);
  std::fprintf(
      out,
      "    Wine's rich-edit control keeps %.0f bytes in %.1f heap blocks (%.0f with their "
      "overhead) of each stream-in itself; less that for %d stream-ins: private bytes %+lld, "
      "heap bytes %+lld (blocks %+d)\n",
      result.wineBytesPerStreamIn, result.wineBlocksPerStreamIn, result.wineFootprintPerStreamIn,
      result.streamIns, growth.privateBytes, growth.heapBytes, growth.heapBlocks);
}

void PrintBound(std::FILE* out) {
  std::fprintf(
      out,
      "bound on the growth after the warm-up: private bytes %lld KB, heap bytes %lld KB in "
      "%d blocks, GDI objects %d, USER objects %d, kernel handles %d\n",
      kBound.privateBytes / 1024, kBound.heapBytes / 1024, kBound.heapBlocks, kBound.gdiObjects,
      kBound.userObjects, kBound.kernelHandles);
}

}  // namespace bench::soak
