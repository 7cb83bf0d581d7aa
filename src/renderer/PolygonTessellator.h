#pragma once
// Flat polygons with holes, made of contours whose crossings are resolved by the non-zero winding
// rule, cut into triangles and sent at once (into the display list being recorded, if any). The
// normal of the vertices is the caller's to set.

#include <vector>

struct GLUtesselator;

class CPolygonTessellator {
 public:
  CPolygonTessellator();
  ~CPolygonTessellator();
  CPolygonTessellator(const CPolygonTessellator&) = delete;
  CPolygonTessellator& operator=(const CPolygonTessellator&) = delete;

  // False when GLU could not make a tessellator; Draw then sends nothing.
  bool Valid() const { return tessellator != nullptr; }

  // Each contour is a flat list x, y, z, x, y, z, ...; the polygon lies in the plane whose normal
  // is (0, 0, normalZ).
  void Draw(std::vector<std::vector<double>>& contours, double normalZ);

 private:
  GLUtesselator* tessellator = nullptr;
};
