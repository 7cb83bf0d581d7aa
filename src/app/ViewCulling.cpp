/*
 * Decides visibility by handing the frustum a widened copy of the box's extents.
 */
#include "app/ViewCulling.h"

// With the margin of 1, x from 2 to 3 is tested as 1 to 4.
bool PlacedBoxInView(const CFrustum& frustum, const CBoundingBox& box) {
  return frustum.BoxInside(box.minX - kCullingMargin, box.maxX + kCullingMargin, box.minY - kCullingMargin,
                           box.maxY + kCullingMargin, box.minZ - kCullingMargin, box.maxZ + kCullingMargin);
}
