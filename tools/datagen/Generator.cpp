/*
 * Runs the writers in turn on one shared tree; they return nothing, so success is judged at the
 * end from the tree's list of failed files.
 */
#include "datagen/Generator.h"

#include "datagen/SurfaceTextures.h"

namespace datagen {

bool GenerateAll(CDataTree& tree) {
  WriteConfiguration(tree);
  WriteSurfaceTextures(tree);
  WriteEffectImages(tree);
  WriteTextImages(tree);
  WriteGUISkin(tree);
  WritePrograms(tree);
  WriteDefinitions(tree);
  WriteCollisionPairs(tree);
  WriteLevel(tree);
  WriteExampleLevel(tree);
  WritePrimitives(tree);
  WritePlayerCharacter(tree);
  WriteCreature(tree);
  WriteMusic(tree);
  return tree.Failed().empty();
}

}  // namespace datagen
