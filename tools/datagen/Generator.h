#pragma once
// The whole content of the demo: every file the program loads, written below one output folder
// ("Data/..." and "config.cfg"). The same call always writes the same bytes.

#include <string>
#include <vector>

#include "datagen/DataTree.h"

namespace datagen {

// Writes everything; false when any file could not be written (the tree lists which).
bool GenerateAll(CDataTree& tree);

// The parts, in the order GenerateAll runs them.
void WriteConfiguration(CDataTree& tree);
void WriteSurfaceTextures(CDataTree& tree);
void WriteEffectImages(CDataTree& tree);
void WriteTextImages(CDataTree& tree);
void WriteGUISkin(CDataTree& tree);
void WritePrograms(CDataTree& tree);
void WriteDefinitions(CDataTree& tree);
void WriteCollisionPairs(CDataTree& tree);
void WriteLevel(CDataTree& tree);
void WriteExampleLevel(CDataTree& tree);  // the level guide's example
void WritePrimitives(CDataTree& tree);
void WritePlayerCharacter(CDataTree& tree);
void WriteCreature(CDataTree& tree);
void WriteMusic(CDataTree& tree);

// The help page's lines, "key<TAB>action" each, as the help image shows them.
std::vector<std::string> HelpPageLines();

}  // namespace datagen
