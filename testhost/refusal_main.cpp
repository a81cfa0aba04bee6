// Loads a variant of the stand-in client that lacks one of the client's
// service functions (Almail.exe beside this program, as a library), then tries
// to load the plug-in, answers the error box the plug-in shows, and writes
// what it saw to the file named on its command line: "refused" or "loaded",
// whether the plug-in stays mapped, the box's caption and text, and the
// client module's reference count before and after the attempt.
#include <windows.h>
#include <winternl.h>

#include <fstream>
#include <string>

namespace {

std::string boxCaption, boxText;

BOOL CALLBACK ReadStatic(HWND child, LPARAM) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextLengthA(child) > 0) {
    char text[1024] = "";
    GetWindowTextA(child, text, sizeof text);
    boxText = text;
  }
  return TRUE;
}

BOOL CALLBACK FindErrorBox(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (process != GetCurrentProcessId() || lstrcmpA(className, "#32770") != 0) return TRUE;
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  boxCaption = caption;
  EnumChildWindows(window, ReadStatic, 0);
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

DWORD WINAPI AnswerErrorBox(LPVOID started) {
  // Touch the window functions once, so that nothing they load lazily has to
  // wait for the loader lock while the plug-in's box is up.
  HWND probe = nullptr;
  EnumWindows(FindErrorBox, reinterpret_cast<LPARAM>(&probe));
  SetEvent(started);
  for (int attempt = 0; attempt < 200; ++attempt) {
    HWND box = nullptr;
    EnumWindows(FindErrorBox, reinterpret_cast<LPARAM>(&box));
    if (box) {
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(50);
  }
  return 1;
}

// The loader's reference count of a module, from its entry in the process's
// list of modules (the field that stands after the flags, as on every Windows
// that the client runs on); -1 when the module is not listed.
struct LoaderEntry {
  LIST_ENTRY inLoadOrder, inMemoryOrder, inInitializationOrder;
  void* base;
  void* entryPoint;
  ULONG imageSize;
  UNICODE_STRING fullName, baseName;
  ULONG flags;
  SHORT loadCount;
};

int ReferenceCount(HMODULE module) {
  PROCESS_BASIC_INFORMATION process = {};
  if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process,
                                sizeof process, nullptr) != 0)
    return -1;
  const PEB* peb = process.PebBaseAddress;
  const LIST_ENTRY* head = &peb->Ldr->InMemoryOrderModuleList;
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    const LoaderEntry* entry = CONTAINING_RECORD(link, LoaderEntry, inMemoryOrder);
    if (entry->base == module) return entry->loadCount;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The watcher must be running before the load: the plug-in shows its box
  // under the loader lock, which a starting thread would wait for.
  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The same for this thread: a first window brings in the input method
  // libraries before the load rather than inside it.
  DestroyWindow(
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  HANDLE watcher = CreateThread(nullptr, 0, AnswerErrorBox, started, 0, nullptr);
  WaitForSingleObject(started, 5000);
  HMODULE client = LoadLibraryA("Almail.exe");
  int referencesBefore = ReferenceCount(client);
  HMODULE plugin = LoadLibraryA("Kovinard.dll");
  WaitForSingleObject(watcher, 15000);
  int referencesAfter = ReferenceCount(client);
  std::ofstream report(argv[1], std::ios::binary);
  report << (plugin ? "loaded" : "refused") << "\n"
         << (GetModuleHandleA("Kovinard.dll") ? "still mapped" : "not mapped") << "\n"
         << boxCaption << "\n"
         << boxText << "\n"
         << "client references " << referencesBefore << " before, " << referencesAfter
         << " after\n";
  return plugin ? 1 : 0;
}
