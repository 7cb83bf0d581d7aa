/*
 * Turns paths written the Windows way into names that exist on a case-sensitive disk, then opens,
 * measures, reads or lists what they name. ResolvePath is the hub for reading and listing, while
 * MakeDirectories only normalises its path. The shared g_dataRoot steers ResolvePath for relative
 * Data paths, so LocateDataFolder has to run before such files are loaded if Data is not in the
 * working directory.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/ProgramFolder.h"

namespace platform {
namespace {

// Where "Data/..." paths are found when the working directory has no Data folder; empty: there.
std::string g_dataRoot;

// Needs a non-null path. A trailing slash is kept, and ListFiles relies on the result having only
// forward slashes when it splits off the mask.
std::string Normalise(const char* path) {
  std::string out;
  for (const char* p = path; *p; ++p) {
    char c = (*p == '\\') ? '/' : *p;
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True for "Data" and paths below it, spelt in any case.
bool InDataFolder(const std::string& normal) {
  // The fifth character decides: "data/x" is inside, "Database" is not. Absolute paths never
  // match, so ResolvePath does not prefix them twice.
  return normal.size() >= 4 && strncasecmp(normal.c_str(), "Data", 4) == 0 &&
         (normal.size() == 4 || normal[4] == '/');
}

// Finds an entry of folder whose name equals component without regard to case.
bool MatchComponent(const std::string& folder, const std::string& component, std::string& found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  // readdir gives no fixed order, so all matches are gathered and the first by byte value wins:
  // for "WALL.TGA", "Wall.tga" is taken before "wall.tga" on every machine.
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) matches.push_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return false;
  std::sort(matches.begin(), matches.end());
  found = matches.front();
  return true;
}

bool WildcardMatch(const char* mask, const char* name) {
  if (*mask == '\0') return *name == '\0';
  if (*mask == '*') {
    // The star tries every tail of the name, the empty one too, which is why the end test comes
    // after the recursive call: "walk*" matches "walk".
    for (const char* n = name;; ++n) {
      if (WildcardMatch(mask + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*mask == '?' ||
      tolower(static_cast<unsigned char>(*mask)) == tolower(static_cast<unsigned char>(*name)))
    return WildcardMatch(mask + 1, name + 1);
  return false;
}

}  // namespace

std::string ResolvePath(const char* path) {
  if (!path) return std::string();
  std::string normal = Normalise(path);
  // g_dataRoot ends in a slash, so plain concatenation gives a valid path.
  if (!g_dataRoot.empty() && InDataFolder(normal)) normal = g_dataRoot + normal;
  // An exact spelling wins and spares the folder scans below.
  if (normal.empty() || Exists(normal)) return normal;

  // Walk the components, keeping the real spelling of every one that exists.
  std::string resolved;
  size_t start = 0;
  if (normal[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= normal.size()) {
    size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    std::string component = normal.substr(start, end - start);
    if (!component.empty()) {
      std::string folder = resolved;
      std::string candidate = folder + component;
      std::string found;
      // A component without a match keeps the spelling it was given, so a file yet to be created
      // still lands in the existing folder whose case differs.
      if (!Exists(candidate) && component != "." && component != ".." &&
          MatchComponent(folder.empty() ? std::string() : folder, component, found)) {
        candidate = folder + found;
      }
      resolved = candidate;
      if (end < normal.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

FILE* OpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  std::string resolved = ResolvePath(path);
  // fopen opens a folder for reading, and its size then reads as LONG_MAX: a folder where a file
  // is expected is treated as a missing file. Writers may still name a device such as /dev/null.
  struct stat info;
  if (mode[0] == 'r' && stat(resolved.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  return fopen(resolved.c_str(), mode);
}

bool FileExists(const char* path) {
  if (!path) return false;
  struct stat info;
  std::string resolved = ResolvePath(path);
  return stat(resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

long FileSize(FILE* file) {
  if (!file) return -1;
  long position = ftell(file);
  // A stream that cannot seek, such as a pipe, ends here with -1.
  if (position < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
  long size = ftell(file);
  fseek(file, position, SEEK_SET);
  return size;
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes) {
  bytes.clear();
  FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  long size = FileSize(file);
  // An empty file is a success with no bytes; a short read below is a failure and leaves nothing
  // partial behind.
  bool ok = size >= 0;
  if (ok && size > 0) {
    bytes.resize(static_cast<size_t>(size));
    ok = fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

bool LocateDataFolder(std::string& programFolder) {
  // Cleared first so that this test looks in the working directory alone. The second test needs
  // the root already set, because ResolvePath applies it, and a failure clears it again.
  g_dataRoot.clear();
  programFolder.clear();
  if (IsFolder(ResolvePath("Data"))) return true;
  programFolder = ProgramFolder();
  if (programFolder.back() != '/') programFolder += '/';
  g_dataRoot = programFolder;
  if (IsFolder(ResolvePath("Data"))) return true;
  g_dataRoot.clear();
  return false;
}

std::vector<std::string> ListFiles(const char* folderAndMask) {
  std::vector<std::string> names;
  if (!folderAndMask) return names;
  std::string normal = Normalise(folderAndMask);
  size_t slash = normal.rfind('/');
  std::string folder = (slash == std::string::npos) ? std::string(".") : normal.substr(0, slash);
  std::string mask = (slash == std::string::npos) ? normal : normal.substr(slash + 1);
  if (folder.empty()) folder = "/";
  std::string realFolder = ResolvePath(folder.c_str());
  DIR* dir = opendir(realFolder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (stat((realFolder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (WildcardMatch(mask.c_str(), name.c_str())) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeDirectories(const char* path) {
  std::string normal = Normalise(path);
  // Starting at 1 keeps a leading slash from yielding an empty name. "a/b/c" makes "a", "a/b" and
  // "a/b/c" in turn, parents first, and folders already there are passed over.
  for (size_t i = 1; i <= normal.size(); ++i) {
    if (i == normal.size() || normal[i] == '/') {
      std::string part = normal.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace platform
