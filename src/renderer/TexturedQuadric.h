#pragma once
// Round solids tessellated by GLU with texture coordinates: a cylinder (or a cone, with a top
// radius of 0) along +z from the origin, and a disk in the plane z = 0. Their faces look outward,
// or inward once turned. Without memory for the quadric nothing is drawn.

#include "renderer/GLExtensions.h"

class CTexturedQuadric {
 public:
  CTexturedQuadric() : quadric(gluNewQuadric()) {
    if (quadric) gluQuadricTexture(quadric, GL_TRUE);
  }
  ~CTexturedQuadric() {
    if (quadric) gluDeleteQuadric(quadric);
  }
  CTexturedQuadric(const CTexturedQuadric&) = delete;
  CTexturedQuadric& operator=(const CTexturedQuadric&) = delete;

  bool Made() const { return quadric != nullptr; }
  void FaceInward(bool inward) { gluQuadricOrientation(quadric, inward ? GLU_INSIDE : GLU_OUTSIDE); }
  void Cylinder(double baseRadius, double topRadius, double height, int slices, int stacks) {
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
  }
  void Disk(double innerRadius, double outerRadius, int slices, int loops) {
    gluDisk(quadric, innerRadius, outerRadius, slices, loops);
  }

 private:
  GLUquadric* quadric = nullptr;
};
