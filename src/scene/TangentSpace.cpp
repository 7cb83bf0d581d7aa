#include "scene/TangentSpace.h"

#include <cmath>

namespace {

float Component(const CVector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The sine of the angle between the triangle's two texture edges below which its mapping counts
// as a line. The bound is relative: the pieces the level tree cuts from a triangle keep its
// mapping at any size, and an absolute bound on the texture area (0.001) left every small piece
// of uneven ground without a frame, drawn dark in both passes.
constexpr float kFlatMapping = 1e-5f;

}  // namespace

// Per axis, the plane through the three points (position component, s, t) gives how that
// component changes with s and with t; those rates, over all three axes, are T and B.
void ComputeTangentSpace(const CVector3* vertices, const CVector3* texCoords, const CVector3& normal,
                         CVector3& tangent, CVector3& binormal, CVector3& outNormal) {
  tangent.Zero();
  binormal.Zero();
  float* tangentAxes[3] = {&tangent.x, &tangent.y, &tangent.z};
  float* binormalAxes[3] = {&binormal.x, &binormal.y, &binormal.z};
  const float s1 = texCoords[1].x - texCoords[0].x, t1 = texCoords[1].y - texCoords[0].y;
  const float s2 = texCoords[2].x - texCoords[0].x, t2 = texCoords[2].y - texCoords[0].y;
  const float edgeLengths = std::sqrt(s1 * s1 + t1 * t1) * std::sqrt(s2 * s2 + t2 * t2);
  for (int axis = 0; axis < 3; ++axis) {
    const float p0 = Component(vertices[0], axis);
    const CVector3 e1(Component(vertices[1], axis) - p0, s1, t1);
    const CVector3 e2(Component(vertices[2], axis) - p0, s2, t2);
    CVector3 c;
    e1.Cross(c, e2);
    // c.x is twice the texture area, the same for every axis.
    if (std::fabs(c.x) > kFlatMapping * edgeLengths) {
      *tangentAxes[axis] = -c.y / c.x;
      *binormalAxes[axis] = -c.z / c.x;
    }
  }
  tangent.Normalize();
  binormal.Normalize();
  tangent.Cross(outNormal, binormal);
  outNormal.Normalize();
  tangent.Cross(binormal, outNormal);
  binormal.Normalize();
  if (outNormal.Dot(normal) < 0.0f) outNormal.Set(-outNormal.x, -outNormal.y, -outNormal.z);
}
