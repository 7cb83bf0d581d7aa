#pragma once
// The definition file of a quad marker (an "MR" object), named by the object's material: the
// keyword USERDEFINE, a texture path or NONE, a scalar and a vector, both in thousandths.

#include "math/Vector3.h"

#include <string>

struct CQuadMarkerDefinition {
  std::string texture;  // empty for NONE or when it was not read
  float scalar = 0.0f;
  CVector3 vector;
};

// Reads the file into definition, which keeps its values from the first entry that cannot be read
// on; what could not be read is reported with the record's name.
void ReadQuadMarker(const char* path, const char* recordName, CQuadMarkerDefinition& definition);
