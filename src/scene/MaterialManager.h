#pragma once
// The one material table: each material file is read once, and every request for the same path
// gets a copy of the same record, so two users of one file share its programs and textures. The
// table reserves its whole capacity at once and touches only the slots it fills.

#include <vector>

#include "scene/Material.h"

class CMaterialManager {
 public:
  static constexpr int MATERIAL_TABLE_SIZE = 4096;

  static CMaterialManager* Instance();

  // A copy of the material read from `path` ("Data//Materials//name"). A file that cannot be opened
  // still takes a slot, with only its name or, with defaultWhenMissing (the level's geometry), with
  // the default material of ApplyDefaultMaterial, and is found again. With the table full, a new path
  // gets a reset material with a message and takes no slot.
  CMaterial LoadMaterial(const char* path, bool defaultWhenMissing = false);

  int count = 0;
  std::vector<CMaterial> materials;

 private:
  CMaterialManager() { materials.reserve(MATERIAL_TABLE_SIZE); }
};
