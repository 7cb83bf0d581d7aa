// Feeds arbitrary bytes to the start-up settings reader through a real "config.cfg".

#include "FuzzFile.h"
#include "base/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "config.cfg");
  g_settings = CSettings();
  fuzz::Require(ReadConfig(path.c_str()), "a file that exists is always read");
  // The flags are stored as 0 or 1 whatever integer the file holds.
  fuzz::Require(g_settings.fullscreen <= 1 && g_settings.demoPath <= 1 && g_settings.sound <= 1,
                "the three flags are 0 or 1");
  return 0;
}
