#include "base/Settings.h"

#include "platform/FileSystem.h"

#include <cstdio>

CSettings g_settings;

bool ReadConfig(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (!file) return false;
  int fields[7] = {};
  const int read = fscanf(file, "%d %d %d %d %d %d %d", &fields[0], &fields[1], &fields[2], &fields[3],
                          &fields[4], &fields[5], &fields[6]);
  fclose(file);
  if (read >= 1) g_settings.width = fields[0];
  if (read >= 2) g_settings.height = fields[1];
  if (read >= 3) g_settings.bits = fields[2];
  if (read >= 4) g_settings.fullscreen = fields[3] != 0;
  if (read >= 5) g_settings.anisotropy = static_cast<float>(fields[4]);
  if (read >= 6) g_settings.demoPath = fields[5] != 0;
  if (read >= 7) g_settings.sound = fields[6] != 0;
  return true;
}
