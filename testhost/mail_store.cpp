// The stand-in's mailbox on disk: an account directory whose sub-directories
// are folders, one file per mail.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

namespace {

// The marks set on each mail, by entry name, in the order they were first set. They live in memory
// only, and SetUpMailbox clears them.
std::map<std::string, std::vector<std::string>> marks;

// Absolute means a drive letter with a colon or a leading backslash; ImportMailFile puts other
// paths below the account directory.
bool IsAbsolute(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the path's separators stand, read character by character in the
// client's code page: the second byte of 表 or ソ is 0x5C and no separator.
std::vector<size_t> Separators(const std::string& path) {
  std::vector<size_t> separators;
  for (size_t at = 0; at < path.size();) {
    if (path[at] == '\\') separators.push_back(at);
    // Steps over both bytes of a double-byte character, so its second byte is never tested. A lead
    // byte at the very end has no partner and counts as one.
    at += IsDBCSLeadByteEx(932, static_cast<BYTE>(path[at])) && at + 1 < path.size() ? 2 : 1;
  }
  return separators;
}

// The index of the last separator, npos when there is none.
size_t LastSeparator(const std::string& path) {
  std::vector<size_t> separators = Separators(path);
  return separators.empty() ? std::string::npos : separators.back();
}

// Removes all trailing separators, but leaves a final 0x5C that is the second half of a character.
std::string WithoutTrailingBackslash(std::string path) {
  while (!path.empty() && LastSeparator(path) == path.size() - 1) path.pop_back();
  return path;
}

// The directory that holds the account directory: entry names start below it.
std::string AccountParent() {
  std::string account = WithoutTrailingBackslash(Config().accountDir);
  size_t cut = LastSeparator(account);
  return cut == std::string::npos ? std::string() : account.substr(0, cut + 1);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes the lowest free number, so gaps are filled: with 0001.txt and 0003.txt present the result
// is 0002.txt. The file is not created here, so a second call before it exists returns the same
// name.
std::string NextMailFileName(const std::string& directory) {
  for (int number = 1;; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.txt", number);
    std::string candidate = directory + "\\" + name;
    if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
}

}  // namespace

void RemoveDirectoryTree(const std::string& directory) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // These two entries name the directory itself and its parent; following them would leave the
      // tree or never end.
      if (name == "." || name == "..") continue;
      std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveDirectoryTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    // The search handle is closed before the directory is removed, since an open search keeps it
    // in use. The contents go first because only an empty directory can be removed.
    FindClose(search);
  }
  RemoveDirectoryA(directory.c_str());
}

// The root must exist already, as CreateDirectoryA makes a single level. Directories that are
// already there are kept with their mails; only the marks are reset.
void SetUpMailbox(const std::string& root) {
  std::string base = WithoutTrailingBackslash(root);
  Config().mailboxDir = base + "\\";
  Config().accountDir = base + "\\main\\";
  CreateDirectoryA((base + "\\main").c_str(), nullptr);
  CreateDirectoryA((base + "\\main\\inbox").c_str(), nullptr);
  CreateDirectoryA((base + "\\main\\trash").c_str(), nullptr);
  marks.clear();
}

std::string FolderPath(const std::string& folderName) { return Config().accountDir + folderName; }

std::string AddMail(const std::string& folderName, const std::string& fileName,
                    const std::string& content) {
  std::string path = FolderPath(folderName) + "\\" + fileName;
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // lists read its subject. A file of the same name is overwritten.
  std::ofstream(path, std::ios::binary) << content;
  internal::RefreshMailLists();
  return path;
}

std::string EntryNameForPath(const std::string& path) {
  std::string parent = AccountParent();
  std::string entry =
      path.compare(0, parent.size(), parent) == 0 ? path.substr(parent.size()) : path;
  // Cuts the last four characters without looking at them, so file names are expected to end in a
  // three-letter extension.
  return entry.size() > 4 ? entry.substr(0, entry.size() - 4) : entry;
}

// The inverse of EntryNameForPath for mails ending in .txt. It does not check that the file
// exists.
std::string PathForEntryName(const std::string& entry) { return AccountParent() + entry + ".txt"; }

std::vector<std::string> FilesIn(const std::string& folderName) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((FolderPath(folderName) + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The system promises no order for a directory listing; sorting makes list positions repeatable.
  // A folder that cannot be searched gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> MarksOf(const std::string& entry) { return marks[entry]; }

int ReceiveMail(const std::string& mailPath) {
  // The client keeps the mail's text itself: unless the filter says the mail
  // was taken out of the mailbox (4), it files it into the inbox.
  std::string content = ReadWholeFile(mailPath);
  auto filter = STANDIN_PLUGIN_ENTRY(APCRecFilter);
  int result = filter ? filter(mailPath.c_str()) : 0;
  if (result != 4) {
    std::ofstream(NextMailFileName(WithoutTrailingBackslash(FolderPath("inbox"))), std::ios::binary)
        << content;
  }
  // The incoming file is removed whatever the filter decided. If the filter has already taken it
  // away, the call fails without effect.
  DeleteFileA(mailPath.c_str());
  internal::RefreshMailLists();
  return result;
}

namespace internal {

DWORD ImportMailFile(const char* mailFile, const char* folderPath) {
  // A configured result of 0 or more is returned as it is and no file is touched; a negative one
  // lets the real import run.
  if (Config().importResult >= 0) return static_cast<DWORD>(Config().importResult);
  if (!mailFile || !folderPath || !*folderPath) return 0;
  std::string folder = folderPath;
  if (!IsAbsolute(folder)) folder = Config().accountDir + folder;
  folder = WithoutTrailingBackslash(folder);
  if (!IsDirectory(folder)) return 0;
  // The mail is moved, not copied, and gets the next free number in the target folder in place of
  // its own name.
  return MoveFileA(mailFile, NextMailFileName(folder).c_str()) ? 1 : 0;
}

const char* FolderDisplayName(const char* folderPath) {
  static std::string name;
  std::string path = WithoutTrailingBackslash(folderPath ? folderPath : "");
  size_t cut = LastSeparator(path);
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  return name.c_str();
}

void MarkMail(const char* entry, DWORD mark) {
  char value[16];
  // Marks are kept as text with eight hexadecimal digits, so mark 1 becomes 0x00000001.
  std::snprintf(value, sizeof value, "0x%08lX", static_cast<unsigned long>(mark));
  // A mark is a flag of the mail: setting it again changes nothing.
  std::vector<std::string>& set = marks[Text(entry)];
  if (std::find(set.begin(), set.end(), value) == set.end()) set.push_back(value);
}

}  // namespace internal
}  // namespace standin
