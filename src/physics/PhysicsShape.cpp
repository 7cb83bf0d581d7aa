// Debug drawing of the collision shapes, in the shape's own coordinates.

#include "physics/PhysicsShape.h"

#include "renderer/GLExtensions.h"

namespace {

// Walls and disks are cut into the same number of slices, so the rim points of a wall and its disk
// coincide and no gap shows between them.
constexpr int kQuadricSlices = 20;
constexpr int kCylinderStacks = 2;

}  // namespace

void CBoxShape::Draw() {
  glMultMatrixf(matrix.m);
  const float x = halfExtents.x, y = halfExtents.y, z = halfExtents.z;
  // Each face: its axis normal and four corners in the order of the texture corners
  // (0,0), (1,0), (1,1), (0,1).
  struct Face {
    float normal[3];
    float corners[4][3];
  };
  // Corners run counter-clockwise seen from outside, in agreement with the normals, so a changed
  // row must keep that winding or back-face culling would drop the face.
  const Face faces[6] = {
      {{0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}},
      {{0, 0, -1}, {{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}}},
      {{1, 0, 0}, {{x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}}},
      {{-1, 0, 0}, {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}},
      {{0, 1, 0}, {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}},
      {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}},
  };
  const float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (const Face& face : faces) {
    glNormal3fv(face.normal);
    for (int corner = 0; corner < 4; ++corner) {
      glTexCoord2fv(texCoords[corner]);
      glVertex3fv(face.corners[corner]);
    }
  }
  glEnd();
}

void CCylinderShape::Draw() {
  glMultMatrixf(matrix.m);
  GLUquadric* quadric = gluNewQuadric();
  if (!quadric) return;
  gluQuadricTexture(quadric, GL_TRUE);
  glPushMatrix();
  // gluCylinder grows from z = 0 towards +Z, so half the height is taken off first: a height of 4
  // then spans -2 to 2.
  glTranslatef(0.0f, 0.0f, -height / 2);
  gluCylinder(quadric, radius, radius, height, kQuadricSlices, kCylinderStacks);
  // gluDisk faces +Z by default; the bottom disk is flipped to face outward. The setting stays
  // with the quadric, hence the switch back before the top disk.
  gluQuadricOrientation(quadric, GLU_INSIDE);
  gluDisk(quadric, 0.0, radius, kQuadricSlices, 1);
  glTranslatef(0.0f, 0.0f, height);
  gluQuadricOrientation(quadric, GLU_OUTSIDE);
  gluDisk(quadric, 0.0, radius, kQuadricSlices, 1);
  glPopMatrix();
  gluDeleteQuadric(quadric);
}

void CConeShape::Draw() {
  CMatrix4 turned;
  turned.Identity();
  turned.RotateY(45);
  // The turn goes into a local matrix, so the shape's own matrix, which the physics writes, stays
  // unturned.
  CMatrix4::Multiply(turned, turned, matrix);
  glMultMatrixf(turned.m);
  GLUquadric* quadric = gluNewQuadric();
  if (!quadric) return;
  gluQuadricTexture(quadric, GL_TRUE);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -height / 2);
  // A top radius of 0 closes the cone at +height/2, so only the base needs a disk.
  gluCylinder(quadric, radius, 0.0, height, kQuadricSlices, kCylinderStacks);
  gluQuadricOrientation(quadric, GLU_INSIDE);
  gluDisk(quadric, 0.0, radius, kQuadricSlices, 1);
  glPopMatrix();
  gluDeleteQuadric(quadric);
}
