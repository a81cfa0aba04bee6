// The plug-in frame through the real DLL in the stand-in host: the export and
// import tables, the refused load, the about box, start-up and clean-up.
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <map>
#include <set>

#include "host/host_contract.h"
#include "frame/plugin_texts.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using wine_test::PluginTest;

// Every entry point of the contract table, with its ordinal: the DLL's
// export table must be the one the build wrote from it.
#define KOVINARD_EXPORT_ROW(name, ordinal, bytes, result, params) {#name, ordinal},
const std::map<std::string, unsigned> kExportTable = {KOVINARD_ENTRY_POINTS(KOVINARD_EXPORT_ROW)};
#undef KOVINARD_EXPORT_ROW

class FrameTest : public PluginTest {};

TEST_F(FrameTest, ExportsOnlyTheEntryPointsWithTheirOrdinals) {
  LoadPlugin();
  std::set<std::string> seen;
  for (const wine_test::ExportEntry& entry : wine_test::ExportsOf(standin::PluginModule())) {
    auto expected = kExportTable.find(entry.name);
    ASSERT_NE(expected, kExportTable.end()) << "unexpected export '" << entry.name << "'";
    EXPECT_EQ(entry.ordinal, expected->second) << entry.name;
    seen.insert(entry.name);
  }
  for (const auto& [name, ordinal] : kExportTable)
    EXPECT_TRUE(seen.count(name)) << name << " @" << ordinal;
}

TEST_F(FrameTest, ImportsOnlyWindowsSystemLibraries) {
  LoadPlugin();
  // OLEAUT32 frees the strings that the rich-edit control's text object model hands back.
  const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL",
                                         "COMCTL32.DLL", "COMDLG32.DLL", "OLEAUT32.DLL",
                                         "MSVCRT.DLL"};
  std::vector<std::string> imports = wine_test::ImportedDllsOf(standin::PluginModule());
  EXPECT_FALSE(imports.empty());
  for (std::string name : imports) {
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    EXPECT_TRUE(allowed.count(name)) << "imports " << name;
  }
}

TEST_F(FrameTest, HostWithoutOneFunctionGetsTheErrorBoxAndNoPlugin) {
  std::string report = Root() + "\\refusal.txt";
  std::string command =
      "\"" + standin::ExeDirectory() + "\\..\\nojis\\refusal.exe\" \"" + report + "\"";
  std::string workDir = standin::ExeDirectory() + "\\..\\nojis";
  EXPECT_EQ(wine_test::RunProgram(command, workDir, 30000), 0);
  EXPECT_EQ(wine_test::ReadFileBytes(report),
            "refused\nnot mapped\nプラグインエラー\n"
            "プラグイン「Kovinard plugin ver1.06b」でエラーが発生しました。\r\n"
            "AL-Mail32とプラグインのバージョンを確認してください\n"
            // The refused binding gave the client module's reference back.
            "client references 1 before, 1 after\n");
}

TEST_F(FrameTest, PlugNameIsOneConstantString) {
  LoadPlugin();
  auto name = STANDIN_PLUGIN_ENTRY(APCGetPlugName);
  ASSERT_NE(name, nullptr);
  LPCSTR first = name();
  EXPECT_STREQ(first, "Kovinard plugin ver1.06b");
  EXPECT_EQ(name(), first);
}

TEST_F(FrameTest, AboutBoxShowsTheVersionText) {
  LoadPlugin();
  HWND owner = standin::CreateFolderWindow();
  auto about = STANDIN_PLUGIN_ENTRY(APCVersionInfo);
  ASSERT_NE(about, nullptr);
  wine_test::BoxAnswerer answerer(kovinard::kAboutCaption, IDOK);
  EXPECT_EQ(about(owner), IDOK);
  ASSERT_TRUE(answerer.Wait());
  // The text's own bytes are checked with the texts (frame_texts_test.cpp).
  EXPECT_EQ(answerer.text(), kovinard::kAboutText);
}

TEST_F(FrameTest, StartUpLooksForThePictureAtThreePlacesInOrder) {
  // The current directory stands for the client's folder; the mailbox lies apart.
  struct Place {
    std::string picture;  // empty: no picture anywhere
    int result;
    size_t mailboxQueries;  // the third place asks for the mailbox; reading the settings once more
  };
  const Place places[] = {
      {"plugins\\Kovinard.bmp", 1, 1},
      {"Kovinard.bmp", 1, 1},
      {"box\\plugins\\Kovinard.bmp", 1, 2},
      {"", 0, 1},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.picture);
    standin::UnloadPlugin();
    DeleteFileA("plugins\\Kovinard.bmp");
    DeleteFileA("Kovinard.bmp");
    DeleteFileA("box\\plugins\\Kovinard.bmp");
    if (!place.picture.empty()) wine_test::CopyPictureTo(place.picture);
    LoadPlugin();
    standin::ClearCalls();
    EXPECT_EQ(standin::StartPlugin(), place.result);
    EXPECT_EQ(standin::CallsTo("APAGetMailbox").size(), place.mailboxQueries);
  }
}

TEST_F(FrameTest, MailboxPathTooLongForThePicturesPathIsToldOnceAtStartUp) {
  // "plugins\\Kovinard.bmp" is 20 bytes: after a mailbox path of 240 bytes
  // the picture's path does not fit in 260.
  auto mailboxOfLength = [&](size_t length) {
    std::string mailbox = Root() + "\\";
    mailbox += std::string(length - mailbox.size() - 1, 'm') + "\\";
    CreateDirectoryA(mailbox.c_str(), nullptr);
    return mailbox;
  };
  char text[1024];
  wsprintfA(text, kovinard::kMailboxPathTooLongFormat, kovinard::kPluginName);
  standin::Config().mailboxDir = mailboxOfLength(240);
  LoadPlugin();
  for (int startUp = 0; startUp < 2; ++startUp) {
    SCOPED_TRACE(startUp);
    wine_test::BoxAnswerer answerer(kovinard::kLoadErrorCaption, IDOK);
    EXPECT_EQ(standin::StartPlugin(), 0);
    if (startUp == 0) {
      ASSERT_TRUE(answerer.Wait());
      EXPECT_EQ(answerer.text(), text);
    } else {
      EXPECT_FALSE(answerer.Wait(500)) << "told again";
    }
  }
  // One byte shorter, the picture is found there, and nothing is told.
  standin::UnloadPlugin();
  standin::Config().mailboxDir = mailboxOfLength(239);
  wine_test::CopyPictureTo(standin::Config().mailboxDir + "plugins\\Kovinard.bmp");
  LoadPlugin();
  wine_test::BoxAnswerer answerer(kovinard::kLoadErrorCaption, IDOK);
  EXPECT_EQ(standin::StartPlugin(), 1);
  EXPECT_FALSE(answerer.Wait(500));
}

DWORD WINAPI DoNothing(LPVOID) { return 7; }

TEST_F(FrameTest, CleanUpAfterFailedStartUpAndThreadNotificationsAreHarmless) {
  LoadPlugin();
  EXPECT_EQ(standin::StartPlugin(), 0);
  HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD threadResult = 0;
  GetExitCodeThread(thread, &threadResult);
  CloseHandle(thread);
  EXPECT_EQ(threadResult, 7u);  // the thread ran through its attach and detach
  auto name = STANDIN_PLUGIN_ENTRY(APCGetPlugName);
  EXPECT_STREQ(name(), "Kovinard plugin ver1.06b");
  standin::UnloadPlugin();  // APCCleanUp with nothing to destroy
  // The host carries on as before: it loads and starts the plug-in again,
  // and its windows get the plug-in's menu items.
  LoadAndStartPlugin();
  HWND folder = standin::CreateFolderWindow();
  ASSERT_NE(folder, nullptr);
  EXPECT_NE(standin::FindMenuCommand(folder, "ハニー(&O)"), 0u);
}

// A partner's mail as the client receives it; the popup shows for it.
void ReceivePartnersMail(const std::string& root) {
  std::string path = root + "\\incoming.txt";
  wine_test::WriteFileBytes(path, "From: honey@example.com\r\nSubject: hi\r\n\r\nbody\r\n");
  EXPECT_EQ(standin::ReceiveMail(path), 0);
}

HWND Popup() { return standin::OwnWindowOfClass("child01"); }

TEST_F(FrameTest, CleanUpCancelsThePendingTimersAndNoneThatFired) {
  LoadAndStartPlugin();
  ReceivePartnersMail(Root());
  ASSERT_NE(Popup(), nullptr);
  // This one fires: its number may be the host's for another timer later.
  ASSERT_TRUE(standin::PumpUntil([] { return standin::PendingHostTimers() == 0; }, 10000));
  ReceivePartnersMail(Root());
  HWND send = standin::CreateSendWindow("someone@example.com", "> quoted\r\n");
  HWND editor = standin::SendEditor(send);
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  size_t pending = standin::PendingHostTimers();
  EXPECT_GE(pending, 2u) << "the popup's timer and the re-colouring's";
  standin::ClearCalls();
  standin::CloseSendWindow(send);
  STANDIN_PLUGIN_ENTRY(APCCleanUp)();
  EXPECT_EQ(standin::PendingHostTimers(), 0u);
  EXPECT_EQ(standin::CallsTo("APAKillTimer").size(), pending);
  // With the library gone, the client's loop runs on past the timers' time,
  // and the plug-in loads and starts again.
  standin::UnloadPlugin();
  standin::PumpMessages(2500);
  LoadAndStartPlugin();
  EXPECT_NE(Popup(), nullptr);
}

TEST_F(FrameTest, CleanUpUnregistersThePopupClass) {
  LoadAndStartPlugin();
  HMODULE plugin = standin::PluginModule();
  WNDCLASSEXA found = {};
  found.cbSize = sizeof found;
  EXPECT_TRUE(GetClassInfoExA(plugin, "child01", &found));
  STANDIN_PLUGIN_ENTRY(APCCleanUp)();
  EXPECT_FALSE(GetClassInfoExA(plugin, "child01", &found));
  EXPECT_FALSE(GetClassInfoExA(nullptr, "child01", &found));
  EXPECT_EQ(Popup(), nullptr);
}

DWORD ImageSize(HMODULE module) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)
      ->OptionalHeader.SizeOfImage;
}

TEST_F(FrameTest, ReloadAtAnotherAddressGetsAWorkingPopup) {
  LoadAndStartPlugin();
  HMODULE first = standin::PluginModule();
  DWORD size = ImageSize(first);
  standin::UnloadPlugin();
  // The old copy's place stays taken, so the next copy lands elsewhere and
  // anything still pointing into the old one would fault.
  void* held = VirtualAlloc(first, size, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_EQ(held, static_cast<void*>(first));
  LoadAndStartPlugin();
  EXPECT_NE(standin::PluginModule(), first);
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  ReceivePartnersMail(Root());
  EXPECT_TRUE(IsWindowVisible(popup));
  RECT place;
  GetWindowRect(popup, &place);
  EXPECT_GT(place.right - place.left, 0) << "shaped by the new copy's window procedure";
  standin::UnloadPlugin();
  VirtualFree(held, 0, MEM_RELEASE);
}

}  // namespace
