/*
 * Grows axis-aligned boxes from points, one at a time in Enclose or over whole vertex arrays in
 * FromMeshes. In both, the first point replaces the old extents, so a previous box or the zero
 * default does not widen the result.
 */
#include "math/BoundingBox.h"

void CBoundingBox::Set(float newMinX, float newMinY, float newMinZ, float newMaxX, float newMaxY,
                       float newMaxZ) {
  minX = newMinX;
  maxX = newMaxX;
  minY = newMinY;
  maxY = newMaxY;
  minZ = newMinZ;
  maxZ = newMaxZ;
}

void CBoundingBox::Enclose(const CVector3& point, bool& started) {
  if (!started) {
    Set(point.x, point.y, point.z, point.x, point.y, point.z);
    started = true;
    return;
  }
  // A NaN coordinate fails both comparisons and leaves the extents alone, but one in the starting
  // point stays there, since nothing compares below or above it.
  if (point.x < minX) minX = point.x;
  if (point.x > maxX) maxX = point.x;
  if (point.y < minY) minY = point.y;
  if (point.y > maxY) maxY = point.y;
  if (point.z < minZ) minZ = point.z;
  if (point.z > maxZ) maxZ = point.z;
}

bool CBoundingBox::FromMeshes(std::vector<CMeshVertices> meshes) {
  bool started = false;
  for (const CMeshVertices& mesh : meshes) {
    if (mesh.vertices == nullptr) continue;
    for (int i = 0; i < mesh.vertexCount; ++i) {
      const float x = mesh.vertices[3 * i], y = mesh.vertices[3 * i + 1], z = mesh.vertices[3 * i + 2];
      if (!started) {
        minX = maxX = x;
        minY = maxY = y;
        minZ = maxZ = z;
        started = true;
        continue;
      }
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
      if (z < minZ) minZ = z;
      if (z > maxZ) maxZ = z;
    }
  }
  return started;
}
