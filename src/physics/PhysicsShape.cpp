// Debug drawing of the collision shapes, in the shape's own coordinates.

#include "physics/PhysicsShape.h"

#include "renderer/ImmediateBatch.h"
#include "renderer/TexturedQuadric.h"
#include "renderer/TransformScope.h"

namespace {

// Draws box, cylinder and cone outlines as solid textured surfaces. Each Draw first multiplies the
// current model-view matrix by its shape's placement, then emits geometry centred on the origin.
// The round shapes also need a quadric, and draw nothing if it could not be made.
constexpr int kQuadricSlices = 20;
constexpr int kCylinderStacks = 2;

}  // namespace

void CBoxShape::Draw() {
  CModelView::Multiply(matrix.m);
  const float x = halfExtents.x, y = halfExtents.y, z = halfExtents.z;
  // Each face: its axis normal and four corners in the order of the texture corners
  // (0,0), (1,0), (1,1), (0,1).
  struct Face {
    float normal[3];
    float corners[4][3];
  };
  // Corners run counter-clockwise seen from outside, so the winding agrees with the stated normal;
  // keep both in step when editing a face.
  const Face faces[6] = {
      {{0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}},
      {{0, 0, -1}, {{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}}},
      {{1, 0, 0}, {{x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}}},
      {{-1, 0, 0}, {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}},
      {{0, 1, 0}, {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}},
      {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}},
  };
  const float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  CImmediateBatch quads(BATCH_QUADS);
  for (const Face& face : faces) {
    quads.Normal(face.normal[0], face.normal[1], face.normal[2]);
    for (int corner = 0; corner < 4; ++corner) {
      quads.TexCoord(texCoords[corner][0], texCoords[corner][1]);
      const float* p = face.corners[corner];
      quads.Vertex(p[0], p[1], p[2]);
    }
  }
}

void CCylinderShape::Draw() {
  CModelView::Multiply(matrix.m);
  CTexturedQuadric quadric;
  if (!quadric.Made()) return;
  CTransformScope scope;
  // A GLU cylinder starts at z = 0, so this shift centres it: height 4 spans -2 to 2.
  CModelView::Translate(0.0f, 0.0f, -height / 2);
  quadric.Cylinder(radius, radius, height, kQuadricSlices, kCylinderStacks);
  // A GLU disk faces +Z; the base must face the other way, out of the solid.
  quadric.FaceInward(true);
  quadric.Disk(0.0, radius, kQuadricSlices, 1);
  // Adds to the earlier shift: -2 + 4 puts the top cap at 2.
  CModelView::Translate(0.0f, 0.0f, height);
  quadric.FaceInward(false);
  quadric.Disk(0.0, radius, kQuadricSlices, 1);
}

void CConeShape::Draw() {
  CMatrix4 turned;
  turned.Identity();
  turned.RotateY(45);
  // The turn stays in a local matrix, leaving the one physics writes back untouched.
  CMatrix4::Multiply(turned, turned, matrix);
  CModelView::Multiply(turned.m);
  CTexturedQuadric quadric;
  if (!quadric.Made()) return;
  CTransformScope scope;
  CModelView::Translate(0.0f, 0.0f, -height / 2);
  quadric.Cylinder(radius, 0.0, height, kQuadricSlices, kCylinderStacks);
  quadric.FaceInward(true);
  quadric.Disk(0.0, radius, kQuadricSlices, 1);
}
