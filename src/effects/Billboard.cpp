#include "effects/Billboard.h"

#include "renderer/GLExtensions.h"

void EmitBillboard(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth) {
  const float s = halfWidth;
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(centre.x + (up.x - right.x) * s, centre.y + (up.y - right.y) * s,
             centre.z + (up.z - right.z) * s);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(centre.x + (up.x + right.x) * s, centre.y + (up.y + right.y) * s,
             centre.z + (up.z + right.z) * s);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(centre.x + (right.x - up.x) * s, centre.y + (right.y - up.y) * s,
             centre.z + (right.z - up.z) * s);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(centre.x - (up.x + right.x) * s, centre.y - (up.y + right.y) * s,
             centre.z - (up.z + right.z) * s);
}
