// Shared pieces of the Wine tests: a scratch mailbox per test, the plug-in
// loaded into the stand-in host, INI and file helpers, a reader of the DLL's
// export and import tables, and a watcher that answers message boxes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testhost/standin_host.h"

namespace wine_test {

std::string PluginPath();   // Kovinard.dll beside the test program
std::string PicturePath();  // the default Kovinard.bmp beside it

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void WriteIni(const std::string& file, const char* section, const char* key,
              const std::string& value);
void CopyPictureTo(const std::string& path);

// A fresh directory under the temporary folder, removed with its contents.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Each test gets its own mailbox (current directory = the mailbox directory)
// and the real Kovinard.dll loaded fresh, so that no state carries over.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the DLL (without starting it); fails the test when refused.
  void LoadPlugin();
  // Loads it, with the default picture under the mailbox's plugins folder, and
  // runs APCStartUp; expects it to succeed.
  void LoadAndStartPlugin();
  std::string MailboxIni() const { return standin::Config().mailboxDir + "Mailbox.ini"; }
  std::string AccountIni() const { return standin::Config().accountDir + "Account.ini"; }
  const std::string& Root() const { return scratch_->path(); }

 private:
  ScratchDirectory* scratch_ = nullptr;
  std::string previousDirectory_;
};

// A rich-edit control's whole text in the ANSI code page, each paragraph
// end as one CR, as the control's character indexes count them.
std::string EditorText(HWND editor);

// Runs a program to its end; its exit code, or -1 when it could not be
// started or did not end within the time.
long RunProgram(std::string commandLine, const std::string& workingDirectory,
                DWORD timeoutMilliseconds = 60000);

struct ExportEntry {
  std::string name;
  unsigned ordinal;
};
std::vector<ExportEntry> ExportsOf(HMODULE module);
std::vector<std::string> ImportedDllsOf(HMODULE module);

// Puts `replacement` in the place of a function that `module` imports by
// name from `dll`, until the object goes: a test scripts the failure of a
// system call for the real DLL this way.
class ImportReplacement {
 public:
  ImportReplacement(HMODULE module, const char* dll, const char* function, const void* replacement);
  ~ImportReplacement();
  ImportReplacement(const ImportReplacement&) = delete;
  ImportReplacement& operator=(const ImportReplacement&) = delete;
  bool active() const { return slot_ != nullptr; }
  // The function the module called before.
  template <typename F>
  F original() const {
    return reinterpret_cast<F>(original_);
  }

 private:
  void Put(DWORD address);
  DWORD* slot_ = nullptr;
  DWORD original_ = 0;
};

// Answers the next message box (or dialog) of this process whose caption is
// `caption`, with `command`, from a thread of its own; the box's texts are kept.
class BoxAnswerer {
 public:
  BoxAnswerer(std::string caption, int command);
  ~BoxAnswerer();
  // Waits for the answer; false when no such box appeared in time.
  bool Wait(DWORD milliseconds = 10000);
  const std::string& text() const { return text_; }

 private:
  static DWORD WINAPI Run(LPVOID self);
  std::string caption_;
  int command_;
  std::string text_;
  HANDLE thread_ = nullptr;
  volatile bool answered_ = false;
  volatile bool stopped_ = false;
};

}  // namespace wine_test
