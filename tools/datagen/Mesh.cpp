/*
 * Builds triangle meshes from quads and boxes and converts them for the 3DS writer. Boxes and
 * rooms are split into faces, each face goes through AddQuad, and that appends to the shared
 * vertex and index lists, so one mesh can collect many shapes. Corner order decides which way a
 * face looks, and texture coordinates come from world positions.
 */
#include "datagen/Mesh.h"

namespace datagen {

int CMesh::AddVertex(Vec3 position, float u, float v) {
  positions.push_back(position);
  // Two texture values per vertex, kept in step with positions; the returned index is what
  // AddTriangle expects.
  texCoords.push_back(u);
  texCoords.push_back(v);
  return static_cast<int>(positions.size()) - 1;
}

void CMesh::AddTriangle(int a, int b, int c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void CMesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float texelScale) {
  // The corners must run counter-clockwise seen from the front, as the normal is taken from the
  // first three.
  const Vec3 normal = Normalised(Cross(b - a, c - a));
  // Walls take v up the world's Y axis; floors and ceilings take v along -Z or +Z. The tangent
  // completes the frame: tangent x binormal = normal.
  Vec3 binormal =
      std::fabs(normal.y) > 0.7f ? Vec3{0.0f, 0.0f, normal.y > 0.0f ? -1.0f : 1.0f} : Vec3{0.0f, 1.0f, 0.0f};
  const Vec3 tangent = Normalised(Cross(binormal, normal));
  binormal = Cross(normal, tangent);
  const Vec3 corners[4] = {a, b, c, d};
  int first = -1;
  for (int i = 0; i < 4; ++i) {
    // Projecting the world position makes neighbouring quads in one plane continue the same
    // pattern. On a floor with scale 128, the point (256, 0, -128) gets u = 2 and v = 1.
    const int index =
        AddVertex(corners[i], Dot(corners[i], tangent) / texelScale, Dot(corners[i], binormal) / texelScale);
    if (i == 0) first = index;
  }
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
}

namespace {

// Corners of box face f, counter-clockwise seen from outside.
void BoxFace(int face, Vec3 l, Vec3 h, Vec3 out[4]) {
  switch (face) {
    case 0:  // -x
      out[0] = {l.x, l.y, l.z}, out[1] = {l.x, l.y, h.z}, out[2] = {l.x, h.y, h.z}, out[3] = {l.x, h.y, l.z};
      break;
    case 1:  // +x
      out[0] = {h.x, l.y, h.z}, out[1] = {h.x, l.y, l.z}, out[2] = {h.x, h.y, l.z}, out[3] = {h.x, h.y, h.z};
      break;
    case 2:  // -y
      out[0] = {l.x, l.y, l.z}, out[1] = {h.x, l.y, l.z}, out[2] = {h.x, l.y, h.z}, out[3] = {l.x, l.y, h.z};
      break;
    case 3:  // +y
      out[0] = {l.x, h.y, h.z}, out[1] = {h.x, h.y, h.z}, out[2] = {h.x, h.y, l.z}, out[3] = {l.x, h.y, l.z};
      break;
    case 4:  // -z
      out[0] = {h.x, l.y, l.z}, out[1] = {l.x, l.y, l.z}, out[2] = {l.x, h.y, l.z}, out[3] = {h.x, h.y, l.z};
      break;
    default:  // +z
      out[0] = {l.x, l.y, h.z}, out[1] = {h.x, l.y, h.z}, out[2] = {h.x, h.y, h.z}, out[3] = {l.x, h.y, h.z};
      break;
  }
}

}  // namespace

void CMesh::AddBox(Vec3 low, Vec3 high, float texelScale, int faces) {
  for (int face = 0; face < 6; ++face) {
    // Bit n selects face n of BoxFace: 1 and 2 are -x and +x, 4 and 8 are -y and +y, 16 and 32 are
    // -z and +z. So 1 | 2 | 8 | 16 | 32 leaves out the underside.
    if (!(faces & (1 << face))) continue;
    Vec3 c[4];
    BoxFace(face, low, high, c);
    AddQuad(c[0], c[1], c[2], c[3], texelScale);
  }
}

void CMesh::AddRoom(Vec3 low, Vec3 high, float texelScale, int faces) {
  for (int face = 0; face < 6; ++face) {
    if (!(faces & (1 << face))) continue;
    Vec3 c[4];
    BoxFace(face, low, high, c);
    // The reversed corner order turns each face inwards. The bits still name the box's sides, so 4
    // is the room's floor.
    AddQuad(c[3], c[2], c[1], c[0], texelScale);
  }
}

writers::ThreeDSMesh CMesh::ToThreeDS(const std::string& name, const std::string& material) const {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  for (const Vec3& p : positions) {
    mesh.positions.push_back(p.x);
    // Turns Y-up into Z-up: (1, 2, 3) becomes (1, -3, 2). This is a rotation, not a mirroring, so
    // the triangles keep their winding.
    mesh.positions.push_back(-p.z);
    mesh.positions.push_back(p.y);
  }
  mesh.texCoords = texCoords;
  writers::ThreeDSFaceGroup group;
  group.materialName = material;
  // Indices are narrowed to 16 bits, so a mesh may hold at most 65536 vertices.
  for (size_t i = 0; i < indices.size(); ++i) mesh.indices.push_back(static_cast<uint16_t>(indices[i]));
  for (size_t face = 0; face < indices.size() / 3; ++face) group.faces.push_back(static_cast<uint16_t>(face));
  mesh.groups.push_back(group);
  return mesh;
}

}  // namespace datagen
