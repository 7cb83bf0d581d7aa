/*
 * Serialises a model into an MD3 file image in memory. BuildMD3 builds the frames, tags and
 * surfaces as separate byte sections, derives the offsets from their sizes, then writes the header
 * and joins the sections in the chosen order; BuildSurface does the same one level down. Readers
 * find the sections through those offsets, so the order used for the offsets and the order used
 * for joining have to change together. Counts come from particular arrays, and gaps in the others
 * are filled with defaults so that the record sizes hold.
 */
#include "writers/MD3Writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "writers/WAVWriter.h"

namespace writers {
namespace {

// Writes the lowest byte first; the unsigned copy keeps the shifts free of sign extension for
// negative values.
void AppendInt(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

void AppendShort(std::vector<uint8_t>& out, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(bits));
  out.push_back(static_cast<uint8_t>(bits >> 8));
}

// Copies the bit pattern rather than the numeric value: 1.0 is 0x3F800000 and is written as 00 00
// 80 3F.
void AppendFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendInt(out, static_cast<int32_t>(bits));
}

// A fixed-size, zero-padded name field; longer names are cut to leave the terminator.
void AppendName(std::vector<uint8_t>& out, const std::string& name, size_t width) {
  const size_t length = name.size() < width ? name.size() : width - 1;
  out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
  out.insert(out.end(), width - length, 0);
}

// Stores 1/64 units, so 1.5 becomes 96. The limits are applied before the cast, because converting
// an out-of-range float is undefined: 600 scales to 38400 and is stored as 32767, just under 512
// units.
int16_t ToFixed(float value) {
  const float scaled = std::round(value * 64.0f);
  if (scaled > 32767.0f) return 32767;
  if (scaled < -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);
}

// The texture coordinates set the vertex count and so decide how many positions and normals are
// written. Indices that don't make up a whole triangle are dropped.
std::vector<uint8_t> BuildSurface(const MD3Surface& surface, int frameCount, bool reversed) {
  const int vertexCount = static_cast<int>(surface.texCoords.size() / 2);
  const int triangleCount = static_cast<int>(surface.indices.size() / 3);
  const int shaderCount = static_cast<int>(surface.shaders.size());
  const int shaderBytes = shaderCount * kMD3ShaderSize;
  const int triangleBytes = triangleCount * 12;
  const int texCoordBytes = vertexCount * 8;
  const int vertexBytes = frameCount * vertexCount * 8;
  // With 1 shader, 2 triangles, 4 vertices and 1 frame, the shaders start at 108, triangles at
  // 176, texture coordinates at 200, vertices at 232, and the end is 264. Reversed, the vertices
  // start at 108, texture coordinates at 140, triangles at 172 and shaders at 196, with the same
  // end.
  int ofsShaders = kMD3SurfaceHeaderSize;
  int ofsTriangles = ofsShaders + shaderBytes;
  int ofsST = ofsTriangles + triangleBytes;
  int ofsXyzNormal = ofsST + texCoordBytes;
  if (reversed) {
    ofsXyzNormal = kMD3SurfaceHeaderSize;
    ofsST = ofsXyzNormal + vertexBytes;
    ofsTriangles = ofsST + texCoordBytes;
    ofsShaders = ofsTriangles + triangleBytes;
  }
  const int ofsEnd = kMD3SurfaceHeaderSize + shaderBytes + triangleBytes + texCoordBytes + vertexBytes;

  std::vector<uint8_t> out;
  out.insert(out.end(), {'I', 'D', 'P', '3'});
  AppendName(out, surface.name, 64);
  AppendInt(out, 0);
  AppendInt(out, frameCount);
  AppendInt(out, shaderCount);
  AppendInt(out, vertexCount);
  AppendInt(out, triangleCount);
  // The offset fields keep this order in both layouts; only their values differ.
  AppendInt(out, ofsTriangles);
  AppendInt(out, ofsShaders);
  AppendInt(out, ofsST);
  AppendInt(out, ofsXyzNormal);
  AppendInt(out, ofsEnd);

  std::vector<uint8_t> shaders, triangles, texCoords, vertices;
  for (int i = 0; i < shaderCount; ++i) {
    AppendName(shaders, surface.shaders[i], 64);
    AppendInt(shaders, i);
  }
  for (int i = 0; i < triangleCount * 3; ++i) AppendInt(triangles, surface.indices[i]);
  for (int i = 0; i < vertexCount * 2; ++i) AppendFloat(texCoords, surface.texCoords[i]);
  for (int frame = 0; frame < frameCount; ++frame) {
    // Missing frames or short arrays are filled in below rather than skipped, since each frame has
    // to take vertexCount * 8 bytes for the offsets to hold.
    const bool hasPositions = frame < static_cast<int>(surface.framePositions.size());
    const bool hasNormals = frame < static_cast<int>(surface.frameNormals.size());
    for (int v = 0; v < vertexCount; ++v) {
      for (int c = 0; c < 3; ++c) {
        const size_t index = static_cast<size_t>(v) * 3 + c;
        const bool present = hasPositions && index < surface.framePositions[frame].size();
        AppendShort(vertices, ToFixed(present ? surface.framePositions[frame][index] : 0.0f));
      }
      // Two zero bytes stand for +Z, the normal used when none is given.
      uint8_t latitude = 0;
      uint8_t longitude = 0;
      if (hasNormals && static_cast<size_t>(v) * 3 + 2 < surface.frameNormals[frame].size()) {
        const float* n = &surface.frameNormals[frame][static_cast<size_t>(v) * 3];
        EncodeMD3Normal(n[0], n[1], n[2], latitude, longitude);
      }
      vertices.push_back(latitude);
      vertices.push_back(longitude);
    }
  }
  // Has to match the offsets worked out above, in both layouts.
  const std::vector<uint8_t>* order[4] = {&shaders, &triangles, &texCoords, &vertices};
  if (reversed) {
    order[0] = &vertices;
    order[1] = &texCoords;
    order[2] = &triangles;
    order[3] = &shaders;
  }
  for (const std::vector<uint8_t>* section : order) out.insert(out.end(), section->begin(), section->end());
  return out;
}

}  // namespace

// The first byte holds the angle away from +Z and the second the angle around Z, in steps of k.
// For (0, -1, 0) the first is 63.75, stored as 64, and the second is -63.75 + 255 = 191.25, stored
// as 191.
void EncodeMD3Normal(float nx, float ny, float nz, uint8_t& latitude, uint8_t& longitude) {
  const double k = 2.0 * static_cast<double>(3.14159265358979f) / 255.0;
  const double length = std::sqrt(double(nx) * nx + double(ny) * ny + double(nz) * nz);
  // A zero vector has no direction; it gets the bytes of +Z and avoids the division.
  if (length == 0.0) {
    latitude = longitude = 0;
    return;
  }
  double z = nz / length;
  // Rounding in the division could leave z just outside -1 to 1, where acos gives no number.
  if (z > 1.0) z = 1.0;
  if (z < -1.0) z = -1.0;
  const double a = std::acos(z) / k;
  double b = std::atan2(double(ny), double(nx)) / k;
  if (b < 0.0) b += 255.0;
  latitude = static_cast<uint8_t>(std::lround(a) & 0xFF);
  // An angle just short of a full turn can round to 255, which is the same direction as 0.
  longitude = static_cast<uint8_t>(std::lround(b) % 255);
}

// Repeats the layout arithmetic of BuildMD3 without building the file, so the two have to agree.
// For 2 frames of 3 tags it gives 108 + 2 * 56 + 6 * 112 = 892.
size_t MD3FirstSurfaceOffset(const MD3Model& model) {
  if (model.reversedSections) return kMD3HeaderSize;
  size_t tagCount = model.frameTags.empty() ? 0 : model.frameTags[0].size();
  return kMD3HeaderSize + static_cast<size_t>(model.frameCount) * kMD3FrameSize +
         static_cast<size_t>(model.frameCount) * tagCount * kMD3TagSize;
}

std::vector<uint8_t> BuildMD3(const MD3Model& model) {
  const int tagCount = model.frameTags.empty() ? 0 : static_cast<int>(model.frameTags[0].size());

  // Frame bounds enclose every surface's vertices of that frame.
  std::vector<uint8_t> frames;
  for (int frame = 0; frame < model.frameCount; ++frame) {
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    // The first vertex seeds both corners; starting from the zeros alone would stretch each box to
    // include the origin. A frame without positions keeps the zeros.
    bool first = true;
    for (const MD3Surface& surface : model.surfaces) {
      if (frame >= static_cast<int>(surface.framePositions.size())) continue;
      const std::vector<float>& positions = surface.framePositions[frame];
      for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
          if (first || positions[i + c] < low[c]) low[c] = positions[i + c];
          if (first || positions[i + c] > high[c]) high[c] = positions[i + c];
        }
        // Cleared only after all three components, so that y and z are seeded as well as x.
        first = false;
      }
    }
    // The radius reaches the farthest corner from the origin, taking the larger magnitude on each
    // axis: a box from (-3, 0, 0) to (1, 4, 0) gives sqrt(9 + 16) = 5. The three zeros written
    // before it are the centre it is measured from.
    float radius = 0.0f;
    for (int c = 0; c < 3; ++c) {
      const float extent = std::fabs(low[c]) > std::fabs(high[c]) ? std::fabs(low[c]) : std::fabs(high[c]);
      radius += extent * extent;
    }
    for (float value : low) AppendFloat(frames, value);
    for (float value : high) AppendFloat(frames, value);
    for (int c = 0; c < 3; ++c) AppendFloat(frames, 0.0f);
    AppendFloat(frames, std::sqrt(radius));
    char name[16] = {};
    std::snprintf(name, sizeof name, "frame%d", frame);
    AppendName(frames, name, 16);
  }

  std::vector<uint8_t> tags;
  for (int frame = 0; frame < model.frameCount; ++frame) {
    for (int tag = 0; tag < tagCount; ++tag) {
      // Frame 0 sets the number of tags. A later frame that lacks one repeats frame 0's tag, so
      // the table stays frameCount * tagCount records long; extra tags in later frames are not
      // written.
      const bool present = frame < static_cast<int>(model.frameTags.size()) &&
                           tag < static_cast<int>(model.frameTags[frame].size());
      const MD3Tag fallback = model.frameTags[0][tag];
      const MD3Tag& written = present ? model.frameTags[frame][tag] : fallback;
      AppendName(tags, written.name, 64);
      for (float value : written.origin) AppendFloat(tags, value);
      for (float value : written.axis) AppendFloat(tags, value);
    }
  }

  std::vector<uint8_t> surfaces;
  for (const MD3Surface& surface : model.surfaces) {
    const std::vector<uint8_t> bytes = BuildSurface(surface, model.frameCount, model.reversedSections);
    surfaces.insert(surfaces.end(), bytes.begin(), bytes.end());
  }

  // These count from the start of the file, while the offsets inside a surface count from that
  // surface.
  int32_t ofsFrames = kMD3HeaderSize;
  int32_t ofsTags = ofsFrames + static_cast<int32_t>(frames.size());
  int32_t ofsSurfaces = ofsTags + static_cast<int32_t>(tags.size());
  if (model.reversedSections) {
    ofsSurfaces = kMD3HeaderSize;
    ofsTags = ofsSurfaces + static_cast<int32_t>(surfaces.size());
    ofsFrames = ofsTags + static_cast<int32_t>(tags.size());
  }
  std::vector<uint8_t> out;
  out.insert(out.end(), {'I', 'D', 'P', '3'});
  AppendInt(out, 15);
  AppendName(out, model.name, 64);
  AppendInt(out, 0);
  AppendInt(out, model.frameCount);
  AppendInt(out, tagCount);
  AppendInt(out, static_cast<int32_t>(model.surfaces.size()));
  AppendInt(out, 0);
  AppendInt(out, ofsFrames);
  AppendInt(out, ofsTags);
  AppendInt(out, ofsSurfaces);
  // The total is the same in either order, since only the positions of the sections change.
  AppendInt(out, static_cast<int32_t>(kMD3HeaderSize + frames.size() + tags.size() + surfaces.size()));
  const std::vector<uint8_t>* order[3] = {&frames, &tags, &surfaces};
  if (model.reversedSections) {
    // The tags are in the middle either way, so swapping the two ends is enough.
    order[0] = &surfaces;
    order[2] = &frames;
  }
  for (const std::vector<uint8_t>* section : order) out.insert(out.end(), section->begin(), section->end());
  return out;
}

bool WriteMD3(const char* path, const MD3Model& model) { return WriteFileBytes(path, BuildMD3(model)); }

}  // namespace writers
