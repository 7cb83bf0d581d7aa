#include "platform/ThreadTimes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The thread's name and its user and system time in clock ticks, from /proc/self/task/<id>/stat.
bool ReadTaskStat(const char* task, std::string& name, unsigned long long& ticks) {
  const std::string path = std::string("/proc/self/task/") + task + "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!read) return false;
  // "id (name) state ...": the name may hold spaces and parentheses, so it ends at the last ')'.
  const char* open = std::strchr(line, '(');
  const char* close = std::strrchr(line, ')');
  if (open == nullptr || close == nullptr || close < open) return false;
  name.assign(open + 1, close);
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  const char* field = close + 1;
  unsigned long long values[2] = {0, 0};
  for (int index = 3; index <= 15; ++index) {
    while (*field == ' ') ++field;
    if (*field == '\0') return false;
    if (index >= 14) values[index - 14] = std::strtoull(field, nullptr, 10);
    while (*field != ' ' && *field != '\0') ++field;
  }
  ticks = values[0] + values[1];
  return true;
}

}  // namespace

bool ReadThreadTimes(ThreadTimes& times) {
  times = ThreadTimes();
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr || ticksPerSecond <= 0) {
    if (tasks) closedir(tasks);
    return false;
  }
  const std::string mainTask = std::to_string(getpid());
  bool any = false;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::string name;
    unsigned long long ticks = 0;
    if (!ReadTaskStat(entry->d_name, name, ticks)) continue;
    any = true;
    const double seconds = static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
    if (mainTask == entry->d_name) {
      times.mainSeconds += seconds;
    } else if (name.compare(0, 8, "llvmpipe") == 0) {
      // Mesa's software rasterizer names its threads llvmpipe-0, llvmpipe-1, ...
      times.rasterizerSeconds += seconds;
      ++times.rasterizerThreads;
    } else {
      times.otherSeconds += seconds;
    }
  }
  closedir(tasks);
  return any;
}

}  // namespace platform
