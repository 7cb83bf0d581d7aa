/*
 * Reads MD3 model files, checks and repairs their data, and draws the model with its linked child
 * models as one animated tree. Loading parses the bytes into local records, tests each count,
 * offset and value, and commits them to the model when nothing failed; a skin text then gives the
 * surfaces their images. SetFrame picks two key frames and a blend factor, which PrepareSurfaces
 * and InterpolateTag turn into blended vertices and tag matrices. Drawing walks the links from
 * parent to child, placing each child by its tag. The blended arrays are cached per surface and
 * refilled when the frame pair or the blend changes, and the vertex buffers follow them through a
 * stale flag.
 */
#include "models/MD3Model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Report.h"
#include "math/Pi.h"
#include "models/ModelTextures.h"
#include "platform/FileSystem.h"
#include "models/TextTokens.h"
#include "renderer/GLExtensions.h"
#include "renderer/MeshDraw.h"
#include "renderer/Renderer.h"
#include "renderer/TransformScope.h"
#include "resources/ByteReader.h"

namespace {

// Record sizes in the file, in bytes, not the sizes of the C++ structs. They must agree with what
// the readers below consume: a frame is ten floats and a 16-byte name, 40 + 16 = 56; a tag is a
// 64-byte name and twelve floats, 64 + 48 = 112. The bounds checks divide by these sizes, so a
// wrong one would let a read run past the checked range.
constexpr size_t kFrameSize = 56;
constexpr size_t kTagSize = 112;
constexpr size_t kSurfaceHeaderSize = 108;
constexpr size_t kShaderSize = 68;
constexpr size_t kTriangleSize = 12;
constexpr size_t kTexCoordSize = 8;
constexpr size_t kVertexSize = 8;

// A fixed name field may fill all its bytes without a terminator.
std::string FieldString(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// Keeps the bit pattern, so a negative count or offset arrives as a negative number and can be
// refused by the later checks. On a failed read the value is left alone.
bool ReadInt(CByteReader& reader, int32_t& value) {
  uint32_t bits = 0;
  if (!reader.ReadU32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool ReadVector(CByteReader& reader, CVector3& v) {
  return reader.ReadFloat(v.x) && reader.ReadFloat(v.y) && reader.ReadFloat(v.z);
}

// The && chain reads the fields in file order and stops at the first one that fails. Reading field
// by field keeps the result independent of struct padding. A false result still leaves the fields
// before the cut filled in, which LoadFromMemory uses to test the identification first.
bool ReadHeader(CByteReader& reader, CMD3Header& header) {
  return reader.Read(header.ident, 4) && ReadInt(reader, header.version) && reader.Read(header.name, 64) &&
         ReadInt(reader, header.flags) && ReadInt(reader, header.numFrames) &&
         ReadInt(reader, header.numTags) && ReadInt(reader, header.numSurfaces) &&
         ReadInt(reader, header.numSkins) && ReadInt(reader, header.ofsFrames) &&
         ReadInt(reader, header.ofsTags) && ReadInt(reader, header.ofsSurfaces) &&
         ReadInt(reader, header.ofsEnd);
}

bool ReadFrame(CByteReader& reader, CMD3Frame& frame) {
  return ReadVector(reader, frame.boundsMin) && ReadVector(reader, frame.boundsMax) &&
         ReadVector(reader, frame.localOrigin) && reader.ReadFloat(frame.radius) &&
         reader.Read(frame.name, 16);
}

bool ReadTag(CByteReader& reader, CMD3Tag& tag) {
  if (!reader.Read(tag.name, 64) || !ReadVector(reader, tag.origin)) return false;
  // Nine floats, three rows of three, in the order that MatrixToQuaternion takes them as
  // m[row][column].
  for (auto& row : tag.axis) {
    for (float& value : row) {
      if (!reader.ReadFloat(value)) return false;
    }
  }
  return true;
}

bool ReadSurfaceHeader(CByteReader& reader, CMD3SurfaceHeader& header) {
  return reader.Read(header.ident, 4) && reader.Read(header.name, 64) && ReadInt(reader, header.flags) &&
         ReadInt(reader, header.numFrames) && ReadInt(reader, header.numShaders) &&
         ReadInt(reader, header.numVerts) && ReadInt(reader, header.numTriangles) &&
         ReadInt(reader, header.ofsTriangles) && ReadInt(reader, header.ofsShaders) &&
         ReadInt(reader, header.ofsST) && ReadInt(reader, header.ofsXyzNormal) &&
         ReadInt(reader, header.ofsEnd);
}

// True when count records of recordSize bytes starting at offset lie inside a file of fileSize
// bytes. Counts and offsets come from the file, so they are checked before any multiplication.
bool FitsInFile(int64_t offset, int64_t count, int64_t recordSize, int64_t fileSize) {
  // Dividing the remaining bytes avoids the overflow that count * recordSize could cause. With
  // 1000 bytes, offset 900 and 56-byte records, 100 / 56 gives 1, so one record fits and two do
  // not. An offset equal to the size passes when the count is zero. ReadSurface passes the end of
  // a surface as the size to get a tighter limit.
  if (offset < 0 || count < 0 || offset > fileSize) return false;
  return count <= (fileSize - offset) / recordSize;
}

// The surface that starts at surfaceStart; every array is bounded by the file before it is read.
const char* ReadSurface(CByteReader& reader, size_t surfaceStart, int frameCount, CMD3Surface& surface,
                        size_t& nextSurface) {
  // Returns null on success, otherwise the text of the problem. nextSurface is written on success
  // alone, and surfaceStart is taken by value, so the caller may pass one variable for both.
  const int64_t fileSize = static_cast<int64_t>(reader.Size());
  const int64_t start = static_cast<int64_t>(surfaceStart);
  if (!reader.Seek(surfaceStart) || !ReadSurfaceHeader(reader, surface.header))
    return "a surface header is cut off";
  const CMD3SurfaceHeader& header = surface.header;
  // Later code finds a vertex at frame * numVerts + vertex, using the model's frame numbers, so a
  // surface with fewer frames would be read past its end.
  if (header.numFrames != frameCount) return "a surface's frame count differs from the model's";
  if (header.numShaders < 0 || header.numVerts < 0 || header.numTriangles < 0)
    return "a surface count is negative";
  // An end offset of at least the header size makes the next surface start further on in the file,
  // so surfaces cannot overlap or repeat.
  if (header.ofsEnd < static_cast<int32_t>(kSurfaceHeaderSize) ||
      !FitsInFile(start, header.ofsEnd, 1, fileSize)) {
    return "a surface's end lies outside the file";
  }
  // Every array must lie inside the surface's own bytes: surfaces then follow one another without
  // sharing data, so what all of them hold together is bounded by the file's size.
  const int64_t surfaceEnd = start + header.ofsEnd;
  // The product is taken in 64 bits because two 32-bit counts can overflow a 32-bit result.
  const int64_t vertexRecords = static_cast<int64_t>(header.numFrames) * header.numVerts;
  // The sign of each offset is tested by itself because adding the surface's start can hide it: in
  // a surface at byte 500, an offset of -100 gives 400, which FitsInFile would accept although it
  // lies before the surface.
  if (header.ofsShaders < 0 || header.ofsTriangles < 0 || header.ofsST < 0 || header.ofsXyzNormal < 0 ||
      !FitsInFile(start + header.ofsShaders, header.numShaders, kShaderSize, surfaceEnd) ||
      !FitsInFile(start + header.ofsTriangles, header.numTriangles, kTriangleSize, surfaceEnd) ||
      !FitsInFile(start + header.ofsST, header.numVerts, kTexCoordSize, surfaceEnd) ||
      !FitsInFile(start + header.ofsXyzNormal, vertexRecords, kVertexSize, surfaceEnd)) {
    return "a surface's arrays lie outside the surface";
  }

  reader.Seek(static_cast<size_t>(start + header.ofsShaders));
  surface.shaders.resize(static_cast<size_t>(header.numShaders));
  for (CMD3Shader& shader : surface.shaders) {
    if (!reader.Read(shader.name, 64) || !ReadInt(reader, shader.index)) return "a shader record is cut off";
  }

  reader.Seek(static_cast<size_t>(start + header.ofsTriangles));
  // Three vertex indices for each triangle, stored flat, so triangle t starts at index 3 * t.
  surface.triangles.resize(static_cast<size_t>(header.numTriangles) * 3);
  for (int32_t& index : surface.triangles) {
    if (!ReadInt(reader, index)) return "a triangle is cut off";
    // DamagedFrames and PrepareSurfaces index the vertex arrays with these numbers and test
    // nothing again, so this check must stay ahead of them. It also means that a surface without
    // vertices can have no triangles.
    if (index < 0 || index >= header.numVerts) return "a triangle names a vertex that does not exist";
  }

  reader.Seek(static_cast<size_t>(start + header.ofsST));
  surface.texCoords.resize(static_cast<size_t>(header.numVerts) * 2);
  for (float& value : surface.texCoords) {
    if (!reader.ReadFloat(value)) return "a texture coordinate is cut off";
  }

  reader.Seek(static_cast<size_t>(start + header.ofsXyzNormal));
  surface.vertices.resize(static_cast<size_t>(vertexRecords));
  for (CMD3Vertex& vertex : surface.vertices) {
    // The coordinates are read as unsigned words and then reinterpreted as signed: 0xFFC0 becomes
    // -64, which is -1.0 once divided by 64.
    uint16_t bits[3] = {};
    if (!reader.ReadU16(bits[0]) || !reader.ReadU16(bits[1]) || !reader.ReadU16(bits[2]) ||
        !reader.ReadU8(vertex.normal[0]) || !reader.ReadU8(vertex.normal[1])) {
      return "a vertex is cut off";
    }
    for (int c = 0; c < 3; ++c) vertex.xyz[c] = static_cast<int16_t>(bits[c]);
  }
  nextSurface = static_cast<size_t>(start + header.ofsEnd);
  return nullptr;
}

// Vertices are stored in 1/64 units while the frame bounds are exact, so a vertex may lie up to
// half a unit step outside them; anything further out was not written by the tool that wrote the
// bounds.
constexpr float kBoundsTolerance = 1.0f / 32.0f;

bool Finite(const CVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Finiteness is tested along with the order of the corners because a comparison with NaN is false,
// so a NaN bound would slip through the greater-than tests.
const char* CheckFrames(const std::vector<CMD3Frame>& frames) {
  for (const CMD3Frame& frame : frames) {
    if (!Finite(frame.boundsMin) || !Finite(frame.boundsMax) || frame.boundsMin.x > frame.boundsMax.x ||
        frame.boundsMin.y > frame.boundsMax.y || frame.boundsMin.z > frame.boundsMax.z) {
      return "a frame's bounds are not a box";
    }
  }
  return nullptr;
}

const char* CheckTags(const std::vector<CMD3Tag>& tags) {
  for (const CMD3Tag& tag : tags) {
    if (!Finite(tag.origin)) return "a tag's origin is not a number";
    for (const auto& row : tag.axis) {
      for (float value : row) {
        // No element of a rotation matrix exceeds 1 in size. The small tolerance absorbs rounding:
        // 1.03 is accepted and 1.04 is refused. Each element is tested on its own.
        if (!std::isfinite(value) || std::fabs(value) > 1.0f + kBoundsTolerance)
          return "a tag's axes are not a rotation";
      }
    }
  }
  return nullptr;
}

bool InsideBounds(const CMD3Vertex& vertex, const CMD3Frame& frame) {
  const float low[3] = {frame.boundsMin.x, frame.boundsMin.y, frame.boundsMin.z};
  const float high[3] = {frame.boundsMax.x, frame.boundsMax.y, frame.boundsMax.z};
  for (int c = 0; c < 3; ++c) {
    // Brings the stored integer to the units of the bounds before comparing. With an upper bound
    // of 10.0, a stored 642 is 10.03125 and just passes, while 643 is about 10.047 and fails.
    const float value = vertex.xyz[c] / 64.0f;
    if (value < low[c] - kBoundsTolerance || value > high[c] + kBoundsTolerance) return false;
  }
  return true;
}

// The result stays in the file's 1/64 steps and is not divided, which is why kEdgeSlack is scaled
// by 64.
float Distance(const CMD3Vertex& a, const CMD3Vertex& b) {
  const float dx = static_cast<float>(a.xyz[0] - b.xyz[0]);
  const float dy = static_cast<float>(a.xyz[1] - b.xyz[1]);
  const float dz = static_cast<float>(a.xyz[2] - b.xyz[2]);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// An edge that in one frame is longer than twice its usual length plus this (2 units, in 1/64
// steps) has a vertex thrown out of place: animation bends and stretches a mesh, it does not tear
// it. A mirrored or shifted vertex still inside the bounds shows this way.
constexpr float kEdgeSlack = 2.0f * 64.0f;

// The frames of a surface whose vertices were damaged after the file was written: a vertex
// outside its frame's bounds, or an edge far longer than in most frames.
std::vector<bool> DamagedFrames(const CMD3Surface& surface, const std::vector<CMD3Frame>& frames) {
  // Two tests mark frames: one against the frame's own bounds, one comparing each triangle edge
  // with its own length in the other frames. Nothing is changed here; RepairFrames acts on the
  // result.
  const size_t frameCount = frames.size();
  const size_t verts = static_cast<size_t>(surface.header.numVerts);
  std::vector<bool> damaged(frameCount, false);
  // Vertices are stored frame after frame, so i / verts is the frame number. With 100 vertices,
  // index 250 belongs to frame 2. A surface without vertices never enters the loop, so there is no
  // division by zero.
  for (size_t i = 0; i < surface.vertices.size(); ++i) {
    if (!InsideBounds(surface.vertices[i], frames[i / verts])) damaged[i / verts] = true;
  }
  // Two frames give no usual length to compare with.
  if (frameCount < 3) return damaged;
  std::vector<float> lengths(frameCount), sorted(frameCount);
  for (size_t t = 0; t + 2 < surface.triangles.size(); t += 3) {
    for (int corner = 0; corner < 3; ++corner) {
      const size_t a = static_cast<size_t>(surface.triangles[t + corner]);
      const size_t b = static_cast<size_t>(surface.triangles[t + (corner + 1) % 3]);
      for (size_t f = 0; f < frameCount; ++f)
        lengths[f] = Distance(surface.vertices[f * verts + a], surface.vertices[f * verts + b]);
      // nth_element reorders its input, so it works on a copy and lengths stays indexed by frame.
      sorted = lengths;
      std::nth_element(sorted.begin(), sorted.begin() + frameCount / 2, sorted.end());
      // The median is the usual length because a few torn frames hardly move it, as they would an
      // average. For lengths 640, 650, 640, 2000 and 645 the median is 645 and the limit 2 * 645 +
      // 128 = 1418, so only frame 3 is marked. With an even number of frames the upper of the two
      // middle values is taken.
      const float limit = 2.0f * sorted[frameCount / 2] + kEdgeSlack;
      for (size_t f = 0; f < frameCount; ++f) {
        if (lengths[f] > limit) damaged[f] = true;
      }
    }
  }
  return damaged;
}

// Damaged frames take the vertices of the nearest whole frame, the earlier one first, so that the
// part still moves and only a moment of its animation is lost. False when no frame is whole.
bool RepairFrames(CMD3Surface& surface, const std::vector<bool>& damaged, const std::string& fileName) {
  // Copies whole vertex records, packed normals included, so it has to run before LoadFromMemory
  // decodes the normals; otherwise a repaired frame would keep the normals of the damaged one.
  const int frameCount = static_cast<int>(damaged.size());
  const size_t verts = static_cast<size_t>(surface.header.numVerts);
  int damagedCount = 0, firstDamaged = -1;
  for (int f = 0; f < frameCount; ++f) {
    if (!damaged[f]) continue;
    ++damagedCount;
    if (firstDamaged < 0) firstDamaged = f;
  }
  if (damagedCount == 0) return true;
  // This return also guarantees that the search below ends, since it has no limit of its own and
  // needs at least one whole frame to find.
  if (damagedCount == frameCount) return false;
  for (int f = 0; f < frameCount; ++f) {
    if (!damaged[f]) continue;
    int source = -1;
    // Looks one frame back, one ahead, two back and so on. If frames 2 and 3 of 6 are damaged,
    // frame 2 takes frame 1 and frame 3 takes frame 4. The flags are not cleared after a copy, so
    // a repaired frame is never the source for another.
    for (int distance = 1; source < 0; ++distance) {
      if (f - distance >= 0 && !damaged[f - distance])
        source = f - distance;
      else if (f + distance < frameCount && !damaged[f + distance])
        source = f + distance;
    }
    std::copy_n(surface.vertices.begin() + static_cast<std::ptrdiff_t>(source * verts), verts,
                surface.vertices.begin() + static_cast<std::ptrdiff_t>(f * verts));
  }
  Report(
      "models",
      "MD3 file \"%s\": surface \"%s\" has a vertex out of place in %d of its %d frames (the first is frame "
      "%d); those frames show the nearest whole frame.",
      fileName.c_str(), FieldString(surface.header.name, 64).c_str(), damagedCount, frameCount, firstDamaged);
  return true;
}

// Checks and also changes the surface: damaged frames are overwritten here, and the surface is
// refused when no whole frame is left to copy from.
const char* CheckSurface(CMD3Surface& surface, const std::vector<CMD3Frame>& frames,
                         const std::string& fileName) {
  for (float value : surface.texCoords) {
    if (!std::isfinite(value)) return "a texture coordinate is not a number";
  }
  if (!RepairFrames(surface, DamagedFrames(surface, frames), fileName))
    return "a vertex is out of place in every frame";
  return nullptr;
}

// Rotation matrix (rows) to quaternion (x, y, z, w) and back, for the tag interpolation.
void MatrixToQuaternion(const float m[3][3], float q[4]) {
  // Each branch divides by s, which is four times one quaternion component, and the branches
  // choose a component that is well away from zero. The identity has trace 3, so s = 4 and w = 1.
  // A half turn about X has the diagonal 1, -1, -1 and trace -1; there w is 0, so the second
  // branch is used and gives s = 4 and x = 1.
  const float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q[3] = 0.25f * s;
    q[0] = (m[2][1] - m[1][2]) / s;
    q[1] = (m[0][2] - m[2][0]) / s;
    q[2] = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
    q[3] = (m[2][1] - m[1][2]) / s;
    q[0] = 0.25f * s;
    q[1] = (m[0][1] + m[1][0]) / s;
    q[2] = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
    q[3] = (m[0][2] - m[2][0]) / s;
    q[0] = (m[0][1] + m[1][0]) / s;
    q[1] = 0.25f * s;
    q[2] = (m[1][2] + m[2][1]) / s;
  } else {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
    q[3] = (m[1][0] - m[0][1]) / s;
    q[0] = (m[0][2] + m[2][0]) / s;
    q[1] = (m[1][2] + m[2][1]) / s;
    q[2] = 0.25f * s;
  }
}

// The formula holds for a quaternion of unit length; the length is not corrected here.
void QuaternionToMatrix(const float q[4], float m[3][3]) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  m[0][1] = 2.0f * (x * y - z * w);
  m[0][2] = 2.0f * (x * z + y * w);
  m[1][0] = 2.0f * (x * y + z * w);
  m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  m[1][2] = 2.0f * (y * z - x * w);
  m[2][0] = 2.0f * (x * z - y * w);
  m[2][1] = 2.0f * (y * z + x * w);
  m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// Spherical interpolation taking the shorter way; close quaternions are blended linearly, where
// the sine of the angle would be too small to divide by.
void Slerp(const float from[4], const float toIn[4], float t, float out[4]) {
  // Works on a copy because the target may be negated. A quaternion and its negative are the same
  // rotation, and a negative dot product means that the negated one is nearer.
  float to[4] = {toIn[0], toIn[1], toIn[2], toIn[3]};
  float dot = from[0] * to[0] + from[1] * to[1] + from[2] * to[2] + from[3] * to[3];
  if (dot < 0.0f) {
    for (float& value : to) value = -value;
    dot = -dot;
  }
  float fromWeight = 1.0f - t;
  float toWeight = t;
  // The sines are used when the dot product is below 0.9. As it is not negative by now, theta lies
  // between about 26 and 90 degrees, so acos stays in its domain and sinTheta is at least about
  // 0.43. For a dot product of 0 and t = 0.5, both weights are sin(45 degrees) = 0.707.
  if (1.0f - dot > 0.1f) {
    const float theta = std::acos(dot);
    const float sinTheta = std::sin(theta);
    fromWeight = std::sin((1.0f - t) * theta) / sinTheta;
    toWeight = std::sin(t * theta) / sinTheta;
  }
  for (int i = 0; i < 4; ++i) out[i] = fromWeight * from[i] + toWeight * to[i];
}

// kNormalTableSize x kNormalTableSize normals, built once for the program.
const std::vector<CVector3>& NormalTable() {
  // Built on the first call and shared by all models. The first index is the angle from the Z axis
  // and the second the angle around it, both in steps of k, so that a = 0 gives (0, 0, 1) for
  // every b.
  static const std::vector<CVector3> table = [] {
    // k from the single-precision pi, as the stored normal bytes were made with it.
    const double k = 2.0 * static_cast<double>(kPi) / 255.0;
    std::vector<CVector3> normals(CMD3Model::kNormalTableSize * CMD3Model::kNormalTableSize);
    for (int a = 0; a < CMD3Model::kNormalTableSize; ++a) {
      for (int b = 0; b < CMD3Model::kNormalTableSize; ++b) {
        normals[a * CMD3Model::kNormalTableSize + b].Set(
            static_cast<float>(std::cos(b * k) * std::sin(a * k)),
            static_cast<float>(std::sin(b * k) * std::sin(a * k)), static_cast<float>(std::cos(a * k)));
      }
    }
    return normals;
  }();
  return table;
}

}  // namespace

CMD3Model::CMD3Model() = default;

// The indices are not checked. The loader passes the two normal bytes of a vertex in the order
// they are stored.
const CVector3& CMD3Model::NormalTableEntry(int a, int b) { return NormalTable()[a * kNormalTableSize + b]; }

// Brings the model back to having no geometry, which both load functions rely on before they
// report a failure. The links are plain pointers, so forgetting them does not touch the children.
// Resetting prepared matters: otherwise a new file shown at the same frames and blend would be
// taken as already blended.
void CMD3Model::Clear() {
  header = CMD3Header();
  frames.clear();
  tags.clear();
  surfaces.clear();
  links.clear();
  for (CMD3RenderData& data : renderData) {
    data.fixedBuffer.Delete();
    data.indexBuffer.Delete();
    data.blendedBuffer.Delete();
  }
  renderData.clear();
  currentFrame = nextFrame = 0;
  blend = 0.0f;
  prepared = false;
  loadProblem.clear();
}

// Returns one of the load codes and leaves the reason for a failure in loadProblem. An unreadable
// file also discards the model that was loaded before.
int CMD3Model::Load(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) {
    Clear();
    fileName = path;
    loadProblem = "cannot be read";
    return kCannotOpen;
  }
  return LoadFromMemory(bytes.data(), bytes.size(), path);
}

// Everything is read into locals and moved into the members after the last check, so a failure
// leaves an empty model with loadProblem set, never a half-filled one.
int CMD3Model::LoadFromMemory(const uint8_t* data, size_t size, const char* path) {
  Clear();
  fileName = path ? path : "";
  CByteReader reader(data, size);
  CMD3Header read;
  const bool headerComplete = ReadHeader(reader, read);
  // The identification is judged before the completeness of the header, so a short file of another
  // kind is reported as the wrong format and not as a damaged model. Eight bytes cover the
  // identifier and the version; the size test comes first so that neither is compared before it
  // was read.
  if (size < 8 || std::memcmp(read.ident, "IDP3", 4) != 0 || read.version != 15) {
    loadProblem = size == 0 ? "is empty" : "is not an MD3 file (it does not begin with \"IDP3\" version 15)";
    return kWrongFormat;
  }

  // Each section is read where the header says it is: other tools order them differently.
  const int64_t fileSize = static_cast<int64_t>(size);
  const char* problem = nullptr;
  if (!headerComplete) {
    problem = "the header is cut off";
  } else if (read.numFrames < 1 || !FitsInFile(read.ofsFrames, read.numFrames, kFrameSize, fileSize)) {
    problem = "the frames do not fit the file";
  } else if (read.numTags < 0 || read.numSurfaces < 0 ||
             !FitsInFile(read.ofsTags, static_cast<int64_t>(read.numFrames) * read.numTags, kTagSize,
                         fileSize)) {
    problem = "the tags do not fit the file";
  } else if (!FitsInFile(read.ofsSurfaces, read.numSurfaces, kSurfaceHeaderSize, fileSize)) {
    // Each surface takes at least its header, which bounds how many the file can hold.
    problem = "the surfaces do not fit the file";
  }

  std::vector<CMD3Frame> readFrames;
  std::vector<CMD3Tag> readTags;
  std::vector<CMD3Surface> readSurfaces;
  if (!problem) {
    // The section checks above have proved that these records lie inside the file, so the sizes
    // are bounded by it and the results of the reads need no test.
    readFrames.resize(static_cast<size_t>(read.numFrames));
    reader.Seek(static_cast<size_t>(read.ofsFrames));
    for (CMD3Frame& frame : readFrames) ReadFrame(reader, frame);
    readTags.resize(static_cast<size_t>(read.numFrames) * static_cast<size_t>(read.numTags));
    reader.Seek(static_cast<size_t>(read.ofsTags));
    for (CMD3Tag& tag : readTags) ReadTag(reader, tag);
  }
  if (!problem) problem = CheckFrames(readFrames);
  size_t surfaceStart = problem ? 0 : static_cast<size_t>(read.ofsSurfaces);
  // Surfaces are found by following each one's end offset, not by a fixed step. The repair inside
  // CheckSurface needs frames that have passed CheckFrames, which is why that check runs first.
  for (int32_t s = 0; !problem && s < read.numSurfaces; ++s) {
    readSurfaces.emplace_back();
    problem = ReadSurface(reader, surfaceStart, read.numFrames, readSurfaces.back(), surfaceStart);
    if (!problem) problem = CheckSurface(readSurfaces.back(), readFrames, fileName);
  }
  if (!problem) problem = CheckTags(readTags);
  if (problem) {
    loadProblem = std::string("is damaged: ") + problem;
    return kDamaged;
  }

  header = read;
  frames = std::move(readFrames);
  tags = std::move(readTags);
  surfaces = std::move(readSurfaces);
  // One slot for each tag, at the same index as the tag within a frame, empty until Link fills it.
  links.assign(static_cast<size_t>(header.numTags), nullptr);
  // From here on numFrames + 1 frames exist: firstFrame + numFrames names the last one.
  header.numFrames -= 1;
  renderData.resize(surfaces.size());
  for (size_t s = 0; s < surfaces.size(); ++s) {
    CMD3Surface& surface = surfaces[s];
    // Normals are decoded for every vertex of every frame in the same order as the vertices, so
    // one index serves both arrays.
    surface.normals.resize(surface.vertices.size());
    for (size_t v = 0; v < surface.vertices.size(); ++v) {
      surface.normals[v] = NormalTableEntry(surface.vertices[v].normal[0], surface.vertices[v].normal[1]);
    }
    // These arrays hold a single blended frame and get their final size here; PrepareSurfaces
    // writes into them by index and does not resize them.
    CMD3RenderData& data = renderData[s];
    data.numVerts = surfaces[s].header.numVerts;
    data.numTriangles = surfaces[s].header.numTriangles;
    data.positions.resize(static_cast<size_t>(data.numVerts));
    data.texCoords.resize(static_cast<size_t>(data.numVerts) * 2);
    data.normals.resize(static_cast<size_t>(data.numVerts));
    data.tangents.resize(static_cast<size_t>(data.numVerts));
    data.binormals.resize(static_cast<size_t>(data.numVerts));
    // The triangles never change, so their index list is made once.
    data.indices.assign(surfaces[s].triangles.begin(), surfaces[s].triangles.end());
  }
  return kLoaded;
}

// A skin file that cannot be opened is passed over without a message and the surfaces keep the
// images they have.
void CMD3Model::LoadSkin(const char* path, const char* folder) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) return;
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  LoadSkinText(text, folder);
  // A skin cut short or naming other surfaces leaves a surface without its colour image.
  for (const CMD3Surface& surface : surfaces) {
    if (!surface.images[MD3_IMAGE_COLOR].present)
      Report("models", "Skin file \"%s\" gives surface \"%s\" of \"%s\" no image; it is drawn untextured.",
             path, FieldString(surface.header.name, 64).c_str(), fileName.c_str());
  }
}

// Returns false only when the image table is full. An image that cannot be decoded still takes a
// place in the table and returns true, so the surface counts as having that image.
bool CMD3Model::LoadSkinImage(const std::string& path, CTexture& slotCopy, unsigned& glName) {
  if (textureCount >= kTextureCapacity) {
    Report("models", "MD3 model \"%s\": more than %d skin images, \"%s\" is not loaded.", fileName.c_str(),
           kTextureCapacity, path.c_str());
    return false;
  }
  CTexture& record = textures[textureCount];
  // The record describes the image the surface draws with; the shared texture is its only GL copy,
  // so the decoded pixels are not needed once read.
  if (record.LoadImageFile(path.c_str()))
    record.SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, 16.0f);
  record.ReleaseImage();
  // The name must be stored in the record before the record is copied to the caller, because the
  // copy carries the id.
  textureNames[textureCount] = LoadModelTexture(path.c_str());
  record.id = textureNames[textureCount];
  slotCopy = record;
  glName = textureNames[textureCount];
  ++textureCount;
  return true;
}

// Each word of the text assigns an image to a surface: its first token is the surface name, and
// the last token containing .tga or .jpg is the image. Words that name a tag or no image are
// passed over. A surface name the model does not have still loads its images, which then take up
// table places without being attached.
void CMD3Model::LoadSkinText(const std::string& text, const char* folder) {
  size_t position = 0;
  while (position < text.size()) {
    // One white-space separated word, as "%s" reads it.
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) ++position;
    const size_t start = position;
    while (position < text.size() && !std::isspace(static_cast<unsigned char>(text[position]))) ++position;
    if (position == start) break;
    // The word is kept in its own string because rest goes on pointing into it while the tokens
    // are read.
    const std::string word = text.substr(start, position - start);

    const char* rest = NextToken(word.c_str());
    if (Token()[0] == '\0' || std::strstr(Token(), "tag_")) continue;
    // Copied at once, since the next call to NextToken replaces what Token returns.
    const std::string surfaceName = Token();
    std::string imageName;
    for (rest = NextToken(rest); Token()[0] != '\0'; rest = NextToken(rest)) {
      if (std::strstr(Token(), ".tga") || std::strstr(Token(), ".jpg")) imageName = Token();
    }
    if (imageName.empty()) continue;

    CMD3Surface* target = nullptr;
    CMD3RenderData* targetData = nullptr;
    for (size_t s = 0; s < surfaces.size(); ++s) {
      if (FieldString(surfaces[s].header.name, 64) == surfaceName) {
        target = &surfaces[s];
        targetData = &renderData[s];
        break;
      }
    }
    static const char* const kPrefixes[MD3_IMAGE_COUNT] = {"", "normal_", "height_", "gloss_"};
    // The slot number indexes the prefixes, so their order must follow the image constants. For
    // folder "models" and image "head.tga", slot 2 loads "models\height_head.tga".
    for (int slot = 0; slot < MD3_IMAGE_COUNT; ++slot) {
      const std::string path = std::string(folder) + "\\" + kPrefixes[slot] + imageName;
      CTexture loaded;
      unsigned glName = 0;
      // The table is full, so no later word could load anything either and the rest of the text is
      // dropped.
      if (!LoadSkinImage(path, loaded, glName)) return;
      if (target) {
        target->images[slot].texture = loaded;
        target->images[slot].present = true;
        targetData->textureNames[slot] = glName;
      }
    }
  }
}

// Searches the tags of the first frame, whose index then stands for the same tag in every frame.
// Returns that index, or -1 if the name is unknown. The child is not owned and must outlive the
// link; a null child removes the link.
int CMD3Model::Link(const char* tagName, CMD3Model* child) {
  for (int i = 0; i < header.numTags && i < static_cast<int>(tags.size()); ++i) {
    if (FieldString(tags[i].name, 64) == tagName) {
      links[i] = child;
      return i;
    }
  }
  return -1;
}

// A blend outside 0 to 1, or NaN, which fails both comparisons, becomes 0 and shows the current
// frame alone. Frame numbers are stored unchecked; InterpolateTag and PrepareSurfaces replace
// those out of range with 0.
void CMD3Model::SetFrame(int current, int next, float newBlend) {
  currentFrame = current;
  nextFrame = next;
  blend = (newBlend >= 0.0f && newBlend <= 1.0f) ? newBlend : 0.0f;
}

// Builds the matrix from the tag's space to this model's space for the current frame pair. On
// false, out is left unchanged.
bool CMD3Model::InterpolateTag(int tagIndex, CMatrix4& out) const {
  if (tagIndex < 0 || tagIndex >= header.numTags || frames.empty()) return false;
  // A frame this part does not have (an animation range longer than the file) shows frame 0.
  const int count = FrameCount();
  const int from = (currentFrame >= 0 && currentFrame < count) ? currentFrame : 0;
  const int to = (nextFrame >= 0 && nextFrame < count) ? nextFrame : 0;
  // Tags are stored frame after frame: with 3 tags per frame, tag 1 of frame 2 is record 2 * 3 + 1
  // = 7.
  const CMD3Tag& a = tags[static_cast<size_t>(from) * header.numTags + tagIndex];
  const CMD3Tag& b = tags[static_cast<size_t>(to) * header.numTags + tagIndex];

  float qa[4], qb[4], q[4];
  MatrixToQuaternion(a.axis, qa);
  MatrixToQuaternion(b.axis, qb);
  Slerp(qa, qb, blend, q);
  float rotation[3][3];
  QuaternionToMatrix(q, rotation);

  for (int r = 0; r < 3; ++r) {
    // The rotation is held by rows and the matrix by columns, so row r and column c go to index 4c
    // + r. The line after the inner loop clears elements 3, 7 and 11, the bottom row.
    for (int c = 0; c < 3; ++c) out.m[c * 4 + r] = rotation[r][c];
    out.m[r * 4 + 3] = 0.0f;
  }
  out.m[12] = a.origin.x + blend * (b.origin.x - a.origin.x);
  out.m[13] = a.origin.y + blend * (b.origin.y - a.origin.y);
  out.m[14] = a.origin.z + blend * (b.origin.z - a.origin.z);
  out.m[15] = 1.0f;
  return true;
}

// Blends the two key frames vertex by vertex, then builds the tangent frame triangle by triangle.
// The tangent and binormal carry over from one triangle (and surface) to the next: an axis whose
// texture mapping is degenerate in one triangle keeps the previous triangle's value rather than
// dividing by nothing.
void CMD3Model::PrepareSurfaces() {
  const int count = FrameCount();
  const int from = (currentFrame >= 0 && currentFrame < count) ? currentFrame : 0;
  const int to = (nextFrame >= 0 && nextFrame < count) ? nextFrame : 0;
  // The blend is compared by its bits, so the cached result is reused for exactly the same value.
  // Drawing and EncloseTree can both call this in one frame and the blending is done once.
  uint32_t blendBits = 0;
  std::memcpy(&blendBits, &blend, sizeof blendBits);
  if (prepared && from == preparedFrom && to == preparedTo && blendBits == preparedBlendBits) return;
  prepared = true;
  preparedFrom = from;
  preparedTo = to;
  preparedBlendBits = blendBits;
  for (CMD3RenderData& data : renderData) data.buffersStale = true;

  CVector3 tangent;
  CVector3 binormal;
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const CMD3Surface& surface = surfaces[s];
    CMD3RenderData& data = renderData[s];
    const int numVerts = surface.header.numVerts;
    // Frames lie one after another, so frame f starts at f * numVerts. The multiplication is done
    // in size_t to keep it from overflowing an int.
    const CMD3Vertex* fromVertices = surface.vertices.data() + static_cast<size_t>(from) * numVerts;
    const CMD3Vertex* toVertices = surface.vertices.data() + static_cast<size_t>(to) * numVerts;
    const CVector3* fromNormals = surface.normals.data() + static_cast<size_t>(from) * numVerts;
    const CVector3* toNormals = surface.normals.data() + static_cast<size_t>(to) * numVerts;
    for (int v = 0; v < numVerts; ++v) {
      const CMD3Vertex& a = fromVertices[v];
      const CMD3Vertex& b = toVertices[v];
      CVector3& position = data.positions[v];
      // Indexing from x reaches y and z because CVector3 is three packed floats. Stored values 640
      // and 704 are 10.0 and 11.0, and a blend of 0.25 gives 10.25.
      for (int c = 0; c < 3; ++c) {
        const float pa = a.xyz[c] / 64.0f;
        const float pb = b.xyz[c] / 64.0f;
        (&position.x)[c] = pa + blend * (pb - pa);
      }
      const CVector3& na = fromNormals[v];
      const CVector3& nb = toNormals[v];
      data.normals[v].Set(na.x + blend * (nb.x - na.x), na.y + blend * (nb.y - na.y),
                          na.z + blend * (nb.z - na.z));
    }
    std::copy(surface.texCoords.begin(), surface.texCoords.end(), data.texCoords.begin());
    for (int t = 0; t < surface.header.numTriangles; ++t) {
      const int32_t* corner = &surface.triangles[static_cast<size_t>(t) * 3];
      const CVector3* p[3] = {&data.positions[corner[0]], &data.positions[corner[1]],
                              &data.positions[corner[2]]};
      const float* st[3] = {&surface.texCoords[static_cast<size_t>(corner[0]) * 2],
                            &surface.texCoords[static_cast<size_t>(corner[1]) * 2],
                            &surface.texCoords[static_cast<size_t>(corner[2]) * 2]};
      for (int c = 0; c < 3; ++c) {
        // For one axis, the coordinate is treated as a plane over the texture coordinates s and t.
        // The cross product is that plane's normal, and -y/x and -z/x are the change of the
        // coordinate along s and t. Edges (2, 1, 0) and (0, 0, 1) give (1, -2, 0), so the tangent
        // component is 2. The divisor contains texture differences alone and is therefore the same
        // for all three axes.
        const CVector3 edgeA((&p[1]->x)[c] - (&p[0]->x)[c], st[1][0] - st[0][0], st[1][1] - st[0][1]);
        const CVector3 edgeB((&p[2]->x)[c] - (&p[0]->x)[c], st[2][0] - st[0][0], st[2][1] - st[0][1]);
        CVector3 cross;
        edgeA.Cross(cross, edgeB);
        if (std::fabs(cross.x) > 0.001f) {
          (&tangent.x)[c] = -cross.y / cross.x;
          (&binormal.x)[c] = -cross.z / cross.x;
        }
      }
      tangent.Normalize();
      binormal.Normalize();
      // Makes the three vectors perpendicular while keeping the tangent. The second cross product
      // reverses the binormal: for tangent X and binormal Y the normal is Z, and X x Z is -Y. That
      // is why the binormal is stored negated below.
      CVector3 normal;
      tangent.Cross(normal, binormal);
      normal.Normalize();
      tangent.Cross(binormal, normal);
      binormal.Normalize();
      for (int k = 0; k < 3; ++k) {
        const int v = corner[k];
        // Nothing is averaged: a vertex shared by several triangles keeps the values of the last
        // one in the list.
        data.tangents[v] = tangent;
        data.binormals[v].Set(-binormal.x, -binormal.y, -binormal.z);
      }
    }
  }
}

void CMD3Model::UploadBuffers() {
  std::vector<CVector3> blended;
  for (CMD3RenderData& data : renderData) {
    // A buffer that did not fill is tried again on the next call even though its stale flag was
    // cleared.
    if (!data.buffersStale && data.blendedBuffer.Filled()) continue;
    const size_t n = data.positions.size();
    // The four arrays must have equal lengths because DrawSurfaces works out the offsets of all
    // parts from the number of positions.
    if (n == 0 || data.normals.size() != n || data.tangents.size() != n || data.binormals.size() != n)
      continue;
    // Texture coordinates and indices do not depend on the animation, so they are uploaded once
    // and kept until Clear.
    if (!data.fixedBuffer.Filled()) {
      data.fixedBuffer.Fill(GL_ARRAY_BUFFER_ARB, data.texCoords.data(), data.texCoords.size() * sizeof(float),
                            GL_STATIC_DRAW_ARB);
      data.indexBuffer.Fill(GL_ELEMENT_ARRAY_BUFFER_ARB, data.indices.data(),
                            data.indices.size() * sizeof(uint32_t), GL_STATIC_DRAW_ARB);
    }
    blended.clear();
    // The order of the parts is fixed by the offsets in DrawSurfaces. With 100 vertices each part
    // is 1200 bytes, so normals start at 1200, tangents at 2400 and binormals at 3600.
    for (const std::vector<CVector3>* part :
         {&data.positions, &data.normals, &data.tangents, &data.binormals})
      blended.insert(blended.end(), part->begin(), part->end());
    data.blendedBuffer.Fill(GL_ARRAY_BUFFER_ARB, blended.data(), blended.size() * sizeof(CVector3),
                            GL_STREAM_DRAW_ARB);
    data.buffersStale = false;
  }
}

// Each surface's skin images make its material for the pass; the arrays are the blended positions,
// normals and tangent frame with the fixed texture coordinates, from buffers where they can be.
void CMD3Model::DrawSurfaces(CMaterialPass& materials, const CMaterial& programs) {
  // Comes before the blending, so a model out of view costs nothing here. DrawTreeAtDepth still
  // follows its links, and each child goes by its own flag.
  if (!inView) return;
  CRenderer* renderer = CRenderer::Instance();
  PrepareSurfaces();
  // The reference drawing keeps the client arrays the buffers are checked against.
  const bool buffered = !renderer->referenceDrawing && CBufferObject::Available();
  if (buffered) UploadBuffers();
  // A copy, because the maps are replaced for each surface while the caller's programs stay as
  // they are. Every unit is set again each time, so a surface without an image does not inherit
  // the previous one's.
  CMaterial material = programs;
  const int images[CMaterialPass::kMaterialUnits] = {MD3_IMAGE_COLOR, MD3_IMAGE_NORMAL, MD3_IMAGE_HEIGHT};
  for (const CMD3RenderData& data : renderData) {
    for (int unit = 0; unit < CMaterialPass::kMaterialUnits; ++unit) {
      CMaterialMap& map = material.maps[unit];
      map.texture = data.textureNames[images[unit]];
      map.used = map.texture != 0;
    }
    materials.Apply(material);
    // Decided for each surface: one whose buffer did not fill is drawn from the client arrays
    // while the others use buffers.
    const bool fromBuffers = buffered && data.blendedBuffer.Filled() && !data.buffersStale;
    // In the blended buffer: positions, normals, tangents, binormals, numVerts of each.
    const size_t part = data.positions.size() * sizeof(CVector3);
    CMeshDraw mesh;
    if (fromBuffers) {
      // The offsets that follow are relative to the buffer named last, so each UseBuffer call has
      // to come before the arrays that live in it.
      mesh.UseBuffer(&data.fixedBuffer);
      mesh.TexCoords(0, 2, 8, CBufferObject::Offset(0));
      mesh.UseBuffer(&data.blendedBuffer);
      mesh.TexCoords(1, 3, 12, CBufferObject::Offset(2 * part));
      mesh.TexCoords(2, 3, 12, CBufferObject::Offset(3 * part));
      mesh.Normals(12, CBufferObject::Offset(part));
      mesh.Positions(12, CBufferObject::Offset(0));
      mesh.DrawElements(GL_TRIANGLES, 3 * data.numTriangles, GL_UNSIGNED_INT, data.indexBuffer, 0);
    } else {
      mesh.TexCoords(0, 2, 8, data.texCoords.data());
      mesh.TexCoords(1, 3, 12, data.tangents.data());
      mesh.TexCoords(2, 3, 12, data.binormals.data());
      mesh.Normals(12, data.normals.data());
      mesh.Positions(12, data.positions.data());
      mesh.DrawElements(GL_TRIANGLES, 3 * data.numTriangles, GL_UNSIGNED_INT, data.indices.data());
    }
  }
}

void CMD3Model::DrawTree(CMaterialPass& materials, const CMaterial& programs) {
  DrawTreeAtDepth(0, materials, programs);
}

// Grows the box by the blended vertices of this model and its linked children, after placing them
// by the matrix. The depth limit ends the walk if links form a loop. The matrix is the caller's
// own: each followed link multiplies it in place, so it comes back changed and a later link starts
// from what the earlier ones left.
void CMD3Model::EncloseTree(CMatrix4& placement, CBoundingBox& box, bool& found, int depth) {
  if (depth >= kMaxTreeDepth) return;
  PrepareSurfaces();
  for (const CMD3RenderData& data : renderData) {
    for (const CVector3& position : data.positions) {
      CVector3 placed;
      CMatrix4::TransformPoint(placed, placement, position);
      box.Enclose(placed, found);
    }
  }
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    if (!links[i]) continue;
    CMatrix4 tag;
    if (!InterpolateTag(i, tag)) continue;
    placement.PostMultiply(tag);
    links[i]->EncloseTree(placement, box, found, depth + 1);
  }
}

// Draws the model before its children and uses the same depth limit and link order as EncloseTree,
// so a change to one walk has to be made in the other for the box to match the drawing.
void CMD3Model::DrawTreeAtDepth(int depth, CMaterialPass& materials, const CMaterial& programs) {
  if (depth >= kMaxTreeDepth) return;
  DrawSurfaces(materials, programs);
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    if (!links[i]) continue;
    CMatrix4 placement;
    if (!InterpolateTag(i, placement)) continue;
    // Applied before the child is drawn, because the child's vertices are given relative to the
    // tag.
    CModelView::Multiply(placement.m);
    links[i]->DrawTreeAtDepth(depth + 1, materials, programs);
  }
}
