/*
 * Sums the resident pages that the kernel lists per mapping in /proc/self/smaps into driver,
 * allocated and other, then reads the process totals from /proc/self/status. The smaps loop
 * carries state between lines: a header sets the current mapping, and the Rss line below it is
 * charged to that mapping. The kernel counts in kB, so sums are divided by 1024 at the end.
 */
#include "platform/MemoryUse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// Libraries of Mesa's GL driver and the compiler it generates code with.
bool IsDriverLibrary(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.compare(0, 7, "libLLVM") == 0 || name.find("_dri.so") != std::string::npos ||
         name.compare(0, 11, "libgallium") == 0 || name.compare(0, 9, "libGLX_me") == 0 ||
         name.compare(0, 8, "libglapi") == 0;
}

// Gives 0 when the file cannot be opened or lacks the field, so a zero may mean "unknown".
double StatusMiB(const char* field) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return 0.0;
  char line[256] = {};
  double kiB = 0.0;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file)) {
    // The colon test stops a field from matching a longer name that begins with it.
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      kiB = std::strtod(line + length + 1, nullptr);
      break;
    }
  }
  std::fclose(file);
  return kiB / 1024.0;
}

}  // namespace

bool ReadMemoryUse(MemoryUse& use) {
  use = MemoryUse();
  FILE* maps = std::fopen("/proc/self/smaps", "r");
  if (maps == nullptr) return false;
  char line[4096] = {};
  std::string mapping;
  double driver = 0.0, allocated = 0.0, other = 0.0;
  while (std::fgets(line, sizeof line, maps)) {
    // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow it.
    const char* dash = std::strchr(line, '-');
    const char* space = std::strchr(line, ' ');
    // Field lines such as "Rss: 12 kB" have no dash before their first space, which tells them
    // from headers.
    if (dash != nullptr && space != nullptr && dash < space && std::strchr("0123456789abcdef", line[0])) {
      int field = 0;
      const char* cursor = line;
      // Skipping five fields, not splitting at the last space, keeps a path with spaces whole; an
      // anonymous mapping ends up with an empty name.
      while (*cursor != '\0' && field < 5) {
        while (*cursor != ' ' && *cursor != '\0') ++cursor;
        while (*cursor == ' ') ++cursor;
        ++field;
      }
      mapping.assign(cursor);
      while (!mapping.empty() && (mapping.back() == '\n' || mapping.back() == ' ')) mapping.pop_back();
      continue;
    }
    if (std::strncmp(line, "Rss:", 4) != 0) continue;
    const double kiB = std::strtod(line + 4, nullptr);
    if (mapping.empty() || mapping == "[heap]")
      allocated += kiB;
    else if (IsDriverLibrary(mapping))
      driver += kiB;
    else
      other += kiB;
  }
  std::fclose(maps);
  use.driverLibrariesMiB = driver / 1024.0;
  use.allocatedMiB = allocated / 1024.0;
  use.otherMiB = other / 1024.0;
  use.residentMiB = StatusMiB("VmRSS");
  use.peakMiB = StatusMiB("VmHWM");
  return true;
}

}  // namespace platform
