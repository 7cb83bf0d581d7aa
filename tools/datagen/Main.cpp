// orvel_datagen <output folder>: writes the demo's Data tree and config.cfg into the folder.

#include <cstdio>

#include "datagen/Generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvel_datagen <output folder>\n");
    return 2;
  }
  datagen::CDataTree tree(argv[1]);
  const bool ok = datagen::GenerateAll(tree);
  std::printf("orvel_datagen: %zu files written to %s\n", tree.Written().size(), argv[1]);
  if (!ok) {
    std::fprintf(stderr, "orvel_datagen: %zu files could not be written\n", tree.Failed().size());
    return 1;
  }
  return 0;
}
