/*
 * Finds the executable's folder by resolving the /proc/self/exe link and cutting the path at its
 * last slash.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  const std::string file(path, static_cast<size_t>(length));
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/game" gives "/", not an empty string.
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace platform
