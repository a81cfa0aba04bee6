/*
 * Gives each test a disposable mailbox and a host to load the plug-in into, reads the tables of a
 * loaded module, and answers message boxes while the test's own thread is blocked in them. The
 * fixture resets the host's configuration and points it at a new scratch directory before a test
 * loads the DLL; at the end it unloads the DLL before it deletes that directory. The readers of
 * exports and imports and the import replacement reach their tables by the same route, through the
 * PE headers at the module's load address. The box answerer shares its fields with the thread it
 * starts, so its destructor waits for that thread.
 */
#include "tests/wine_support/wine_test_support.h"

#include <richedit.h>
#include <shlwapi.h>

#include <fstream>
#include <sstream>

namespace wine_test {

std::string PluginPath() { return standin::ExeDirectory() + "\\Kovinard.dll"; }
std::string PicturePath() { return standin::ExeDirectory() + "\\assets\\Kovinard.bmp"; }

// A file that cannot be opened gives an empty string, just as an empty file does; FileExists tells
// the two apart.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// True for a directory as well, since only the presence of attributes is checked.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteIni(const std::string& file, const char* section, const char* key,
              const std::string& value) {
  // The file needs its full path: Windows looks for a bare INI name in its own directory, not in
  // the current one.
  WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

void CopyPictureTo(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  // Makes only the last folder of the path, so its parent must exist. A folder that is already
  // there makes the call fail, which does no harm; if the folder is really lacking, the copy below
  // reports it.
  if (cut != std::string::npos) CreateDirectoryA(path.substr(0, cut).c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(PicturePath().c_str(), path.c_str(), FALSE)) << path;
}

// The command line is taken by value because CreateProcessA wants a buffer that it may write to.
long RunProgram(std::string commandLine, const std::string& workingDirectory,
                DWORD timeoutMilliseconds) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                      &process))
    return -1;
  // Stays at -1 unless the program ends in time. After a timeout the program is left running, and
  // only the handles to it are closed.
  DWORD exitCode = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, timeoutMilliseconds) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(exitCode);
}

ScratchDirectory::ScratchDirectory() {
  char base[MAX_PATH] = "";
  GetTempPathA(sizeof base, base);
  static unsigned counter = 0;
  for (;;) {
    char name[MAX_PATH];
    // The process id keeps test programs that run at once apart, and the counter keeps the
    // directories of one program apart. The temporary path already ends in a backslash. If a name
    // such as kovinard-312-0 is taken, the next round tries kovinard-312-1.
    wsprintfA(name, "%skovinard-%lu-%u", base, GetCurrentProcessId(), counter++);
    if (CreateDirectoryA(name, nullptr)) {
      path_ = name;
      return;
    }
  }
}

ScratchDirectory::~ScratchDirectory() { standin::RemoveDirectoryTree(path_); }

// A second call is recognised by scratch_ still being set. The qualified call to TearDown runs
// this class's version only, not the override of a derived fixture.
void PluginTest::SetUp() {
  // A test that gives each of its cases a fixture of its own calls SetUp
  // again: the last case's mailbox goes first.
  if (scratch_ != nullptr) PluginTest::TearDown();
  char current[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof current, current);
  previousDirectory_ = current;
  scratch_ = new ScratchDirectory();
  // Drops what an earlier test left in the host's configuration; it comes before the mailbox is
  // set up so that it cannot undo that.
  standin::Config() = standin::HostConfig();
  // The current directory stands for the client's program folder; the
  // mailbox lies apart from it.
  std::string mailbox = scratch_->path() + "\\box";
  CreateDirectoryA(mailbox.c_str(), nullptr);
  standin::SetUpMailbox(mailbox);
  SetCurrentDirectoryA(scratch_->path().c_str());
  standin::ClearCalls();
}

void PluginTest::TearDown() {
  // The DLL goes first, while its mailbox still exists. The current directory is then moved away,
  // because Windows does not remove a directory that is a process's current one.
  standin::UnloadPlugin();
  SetCurrentDirectoryA(previousDirectory_.c_str());
  delete scratch_;
  scratch_ = nullptr;
}

void PluginTest::LoadPlugin() {
  ASSERT_TRUE(standin::LoadPlugin(PluginPath().c_str())) << "the plug-in refused to load";
}

void PluginTest::LoadAndStartPlugin() {
  // The picture is in place before the DLL loads and starts. The mailbox path ends in a backslash,
  // and CopyPictureTo makes the plugins folder.
  CopyPictureTo(standin::Config().mailboxDir + "plugins\\Kovinard.bmp");
  LoadPlugin();
  ASSERT_EQ(standin::StartPlugin(), 1);
}

namespace {

// The offset is relative to the load address, as in a mapped module; offsets into the file on disk
// would not fit.
template <typename T>
const T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + offset);
}

// Reads the 32-bit header layout, so the module must be a 32-bit one.
const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int index) {
  auto dos = At<IMAGE_DOS_HEADER>(module, 0);
  auto nt = At<IMAGE_NT_HEADERS32>(module, dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[index];
}

}  // namespace

std::string EditorText(HWND editor) {
  GETTEXTLENGTHEX length = {GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
  LRESULT size = SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  // The size is in bytes, without the terminator that EM_GETTEXTEX also writes, hence one more.
  // For "あ", CR and "b" in code page 932 that is 4 bytes and a buffer of 5; the resize below drops
  // the terminator again.
  std::string text(size + 1, '\0');
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>(text.size());
  get.flags = GT_DEFAULT;
  get.codepage = CP_ACP;
  LRESULT copied = SendMessageA(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied);
  return text;
}

std::vector<ExportEntry> ExportsOf(HMODULE module) {
  std::vector<ExportEntry> entries;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (!directory.VirtualAddress) return entries;
  auto exports = At<IMAGE_EXPORT_DIRECTORY>(module, directory.VirtualAddress);
  auto names = At<DWORD>(module, exports->AddressOfNames);
  auto ordinals = At<WORD>(module, exports->AddressOfNameOrdinals);
  // The ordinals table holds indexes into the function table, and the base turns them into public
  // ordinals: index 2 with base 1 is ordinal 3.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    entries.push_back({At<char>(module, names[i]), ordinals[i] + exports->Base});
  // Functions reachable by ordinal only would show as unnamed entries.
  auto functions = At<DWORD>(module, exports->AddressOfFunctions);
  for (DWORD i = 0; i < exports->NumberOfFunctions; ++i) {
    // A zero address is a gap in the ordinal range, not an export.
    if (!functions[i]) continue;
    bool named = false;
    for (DWORD j = 0; j < exports->NumberOfNames; ++j) named = named || ordinals[j] == i;
    if (!named) entries.push_back({"", i + exports->Base});
  }
  return entries;
}

std::vector<std::string> ImportedDllsOf(HMODULE module) {
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!directory.VirtualAddress) return names;
  for (auto entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress); entry->Name;
       ++entry)
    names.push_back(At<char>(module, entry->Name));
  return names;
}

ImportReplacement::ImportReplacement(HMODULE module, const char* dll, const char* function,
                                     const void* replacement) {
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!directory.VirtualAddress) return;
  for (auto entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress); entry->Name;
       ++entry) {
    // The loader overwrites the FirstThunk table with addresses, so names can be read only from
    // the original table. Both run in parallel, and the index of a name is that of its slot. If
    // nothing matches, slot_ stays null and active() is false.
    if (lstrcmpiA(At<char>(module, entry->Name), dll) != 0 || !entry->OriginalFirstThunk) continue;
    auto names = At<IMAGE_THUNK_DATA32>(module, entry->OriginalFirstThunk);
    auto slots = const_cast<IMAGE_THUNK_DATA32*>(At<IMAGE_THUNK_DATA32>(module, entry->FirstThunk));
    for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
      if (names[i].u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
      auto byName = At<IMAGE_IMPORT_BY_NAME>(module, names[i].u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      slot_ = &slots[i].u1.Function;
      original_ = *slot_;
      Put(reinterpret_cast<DWORD>(replacement));
      return;
    }
  }
}

// Writes into the module's table, so the module must still be loaded when this object goes.
ImportReplacement::~ImportReplacement() {
  if (slot_) Put(original_);
}

void ImportReplacement::Put(DWORD address) {
  DWORD protection = 0;
  // The table may lie in a read-only page, so it is opened for the write and then given its old
  // protection back.
  VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
  *slot_ = address;
  VirtualProtect(slot_, sizeof *slot_, protection, &protection);
}

BoxAnswerer::BoxAnswerer(std::string caption, int command)
    : caption_(std::move(caption)), command_(command) {
  // Started last, when the fields that the thread reads are set.
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

BoxAnswerer::~BoxAnswerer() {
  // The thread reads this object: it is stopped before the object goes.
  stopped_ = true;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

// Read text() only after this has returned true: the thread fills the text before it sets
// answered_.
bool BoxAnswerer::Wait(DWORD milliseconds) {
  WaitForSingleObject(thread_, milliseconds);
  return answered_;
}

namespace {

struct Search {
  const std::string* caption;
  HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM lParam) {
  Search& search = *reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char caption[512] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (*search.caption != caption) return TRUE;
  search.found = window;
  return FALSE;
}

// Keeps the first static control that has text and passes over empty ones.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM lParam) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextLengthA(child) > 0) {
    std::string& text = *reinterpret_cast<std::string*>(lParam);
    char buffer[2048] = "";
    GetWindowTextA(child, buffer, sizeof buffer);
    if (text.empty()) text = buffer;
  }
  return TRUE;
}

}  // namespace

DWORD WINAPI BoxAnswerer::Run(LPVOID self) {
  auto& answerer = *static_cast<BoxAnswerer*>(self);
  // 400 tries, 25 ms apart, give the box about 10 seconds to appear.
  for (int attempt = 0; attempt < 400 && !answerer.stopped_; ++attempt) {
    Search search = {&answerer.caption_, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      EnumChildWindows(search.found, CollectStaticText, reinterpret_cast<LPARAM>(&answerer.text_));
      // The text is collected first, since the command may close the box. Posting returns at once,
      // without waiting for the box to handle it.
      PostMessageA(search.found, WM_COMMAND, answerer.command_, 0);
      answerer.answered_ = true;
      return 0;
    }
    Sleep(25);
  }
  return 1;
}

}  // namespace wine_test
