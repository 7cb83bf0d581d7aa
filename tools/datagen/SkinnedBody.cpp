/*
 * Builds closed character surfaces in bind pose and deforms them by linear blend skinning. A limb
 * starts as a width and depth curve from Profile, becomes weighted cross-sections in ChainRings,
 * and is stitched into a capped tube by AddLoft; AddSphere makes rounded pieces that share one set
 * of weights. Both append to the shared vertex and index lists, then have OrientOutwards settle
 * the winding of the piece just added. Pose reads these lists without changing them, so one body
 * can be posed repeatedly with the same vertex order.
 */
#include "datagen/SkinnedBody.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

float kTwoPiOver(int count) { return 2.0f * kPi / static_cast<float>(count); }

// Input outside 0..1 is held at the nearer end. The slope is zero at both ends, so widths and
// weights eased with it meet their neighbours without a kink.
float SmoothStep01(float t) {
  const float x = std::min(1.0f, std::max(0.0f, t));
  return x * x * (3.0f - 2.0f * x);
}

// Superellipse-style rounding: exponents below 1 push the ring towards a box.
float Rounded(float value, float exponent) {
  // The sign is put back afterwards, because pow of a negative base with a fractional exponent is
  // NaN. At exponent 0.4 the 45-degree value 0.707 becomes 0.87, out towards the box's corner.
  const float magnitude = std::pow(std::fabs(value), exponent);
  return value < 0.0f ? -magnitude : magnitude;
}

void AddWeight(SkinWeights& skin, int bone, float weight) {
  if (bone < 0 || weight <= 1e-4f) return;
  // A bone added twice keeps one slot with the summed weight; ChainRings relies on this when an
  // end bone stands in for a missing parent or child.
  for (int i = 0; i < skin.count; ++i)
    if (skin.bones[i] == bone) {
      skin.weights[i] += weight;
      return;
    }
  if (skin.count < kMaxBoneWeights) {
    skin.bones[skin.count] = bone;
    skin.weights[skin.count] = weight;
    ++skin.count;
    return;
  }
  // Full: replace the lightest if this one is heavier.
  int lightest = 0;
  for (int i = 1; i < kMaxBoneWeights; ++i)
    if (skin.weights[i] < skin.weights[lightest]) lightest = i;
  if (skin.weights[lightest] < weight) skin.bones[lightest] = bone, skin.weights[lightest] = weight;
}

void Normalise(SkinWeights& skin) {
  float total = 0.0f;
  for (int i = 0; i < skin.count; ++i) total += skin.weights[i];
  if (total <= 0.0f) return;
  for (int i = 0; i < skin.count; ++i) skin.weights[i] /= total;
}

}  // namespace

SkinWeights SingleBone(int bone) {
  SkinWeights skin;
  skin.bones[0] = bone;
  skin.weights[0] = 1.0f;
  skin.count = 1;
  return skin;
}

// Needs at least two keys in ascending t, since keys[k + 1] is read unconditionally. The returned
// function owns a copy of the keys, so it may outlive the caller's list.
std::function<void(float, float&, float&)> Profile(std::vector<ProfileKey> keys) {
  return [keys](float t, float& width, float& depth) {
    size_t k = 0;
    while (k + 2 < keys.size() && t > keys[k + 1].t) ++k;
    const float span = keys[k + 1].t - keys[k].t;
    const float f = SmoothStep01(span > 0.0f ? (t - keys[k].t) / span : 0.0f);
    width = keys[k].width + (keys[k + 1].width - keys[k].width) * f;
    depth = keys[k].depth + (keys[k + 1].depth - keys[k].depth) * f;
  };
}

// Needs at least two joints, one more joint than bones, and a blend above zero, because the ramps
// divide by it.
std::vector<LoftRing> ChainRings(const LimbChain& chain, int count,
                                 const std::function<void(float t, float& width, float& depth)>& profile,
                                 float v0, float v1) {
  // arc[k] is the distance along the chain to joint k: joints 4 and then 6 apart give 0, 4, 10.
  // Rings are therefore spaced by length, not by bone.
  std::vector<float> arc = {0.0f};
  for (size_t k = 1; k < chain.joints.size(); ++k) {
    const Vec3 step = chain.joints[k] - chain.joints[k - 1];
    arc.push_back(arc.back() + std::sqrt(Dot(step, step)));
  }
  const float length = arc.back();
  // Each bone's weight is its stretch of the chain, smoothed over ±blend at the joints; the weights
  // of neighbouring bones sum to one because the ramps telescope.
  const auto ramp = [&](float s, float at) {
    // With blend 2 and a joint at 10, s = 8 gives 0, s = 10 gives 0.5 and s = 12 gives 1.
    return SmoothStep01((s - at + chain.blend) / (2.0f * chain.blend));
  };
  std::vector<LoftRing> rings;
  for (int i = 0; i < count; ++i) {
    const float t = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
    const float s = t * length;
    size_t segment = 0;
    while (segment + 2 < arc.size() && s > arc[segment + 1]) ++segment;
    const float local =
        arc[segment + 1] > arc[segment] ? (s - arc[segment]) / (arc[segment + 1] - arc[segment]) : 0.0f;
    LoftRing ring;
    ring.centre = chain.joints[segment] + (chain.joints[segment + 1] - chain.joints[segment]) * local;
    profile(t, ring.width, ring.depth);
    ring.v = v0 + (v1 - v0) * t;
    SkinWeights skin;
    // At s = 0 the ramp is one half, so the parent holds half of the first ring. Without a parent
    // that share goes to the first bone, which keeps the sum at one.
    AddWeight(skin, chain.parentBone >= 0 ? chain.parentBone : chain.bones.front(), 1.0f - ramp(s, 0.0f));
    for (size_t k = 0; k < chain.bones.size(); ++k)
      AddWeight(skin, chain.bones[k], ramp(s, arc[k]) - ramp(s, arc[k + 1]));
    AddWeight(skin, chain.childBone >= 0 ? chain.childBone : chain.bones.back(), ramp(s, length));
    // AddWeight may have dropped a tiny or surplus share, so the rest are scaled back to a sum of
    // one.
    Normalise(skin);
    ring.skin = skin;
    rings.push_back(ring);
  }
  return rings;
}

void CSkinnedBody::OrientOutwards(size_t firstIndex) {
  // The piece's triangles share one winding; a closed surface encloses a positive volume when
  // that winding is counter-clockwise seen from outside.
  float volume = 0.0f;
  // Each term is six times the signed volume of the tetrahedron between the origin and a triangle.
  // The sum is independent of the piece's position only if the surface is closed, so both ends
  // must be in place before this runs.
  for (size_t i = firstIndex; i < indices.size(); i += 3)
    volume += Dot(vertices[indices[i]].position,
                  Cross(vertices[indices[i + 1]].position, vertices[indices[i + 2]].position));
  if (volume >= 0.0f) return;
  for (size_t i = firstIndex; i < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

void CSkinnedBody::AddLoft(const std::vector<LoftRing>& given, int segments, Vec3 facing, float startCap,
                           float endCap, float squareness) {
  if (given.size() < 2 || segments < 4) return;
  segments += segments % 2;  // the mirror line of u runs through vertices, never across a triangle
  const auto tangentAt = [&](size_t i) {
    const Vec3 ahead = given[std::min(i + 1, given.size() - 1)].centre;
    const Vec3 behind = given[i > 0 ? i - 1 : 0].centre;
    return Normalised(ahead - behind);
  };
  // Rounded caps: a shrinking ring and a pole beyond each end ring.
  std::vector<LoftRing> rings;
  std::vector<Vec3> tangents;
  constexpr float kCapAngle = 0.95f;
  // Puts a ring 0.95 radians round a quarter ellipse: a cap 2 long gets it 1.63 beyond the end, at
  // 0.58 of the end ring's size. The copied weights make the cap move with that end.
  const auto capRing = [&](size_t end, float length, float direction) {
    LoftRing ring = given[end];
    ring.centre = ring.centre + tangentAt(end) * (direction * length * std::sin(kCapAngle));
    ring.width *= std::cos(kCapAngle), ring.depth *= std::cos(kCapAngle);
    rings.push_back(ring);
    tangents.push_back(tangentAt(end));
  };
  // The order matters: rings and tangents are parallel lists running from start to end, and the
  // stitching below joins consecutive entries.
  if (startCap > 0.0f) capRing(0, startCap, -1.0f);
  for (size_t i = 0; i < given.size(); ++i) rings.push_back(given[i]), tangents.push_back(tangentAt(i));
  if (endCap > 0.0f) capRing(given.size() - 1, endCap, 1.0f);
  const float exponent = 1.0f - 0.6f * squareness;
  const int first = static_cast<int>(vertices.size());
  Vec3 previousFacing = facing;
  for (size_t i = 0; i < rings.size(); ++i) {
    const Vec3 t = tangents[i];
    // The facing axis is kept perpendicular to the tube; where the tube runs along it, the last
    // good axis carries on.
    Vec3 front = facing - t * Dot(facing, t);
    if (Dot(front, front) < 1e-4f) front = previousFacing - t * Dot(previousFacing, t);
    front = Normalised(front);
    previousFacing = front;
    const Vec3 side = Cross(t, front);
    for (int j = 0; j < segments; ++j) {
      // j = 0 lies at the back and j = segments / 2 at the front: with 8 segments u runs 1, 0.75,
      // 0.5, 0.25, 0 and then up to 0.75. The modulo in at() joins the last column to the first
      // without duplicate vertices.
      const float angle = -kPi + kTwoPiOver(segments) * j;
      BodyVertex vertex;
      vertex.position = rings[i].centre + front * (rings[i].depth * Rounded(std::cos(angle), exponent)) +
                        side * (rings[i].width * Rounded(std::sin(angle), exponent));
      vertex.u = std::fabs(angle) / kPi;  // 0 at the front, 1 at the back, either way round
      vertex.v = rings[i].v;
      vertex.skin = rings[i].skin;
      vertices.push_back(vertex);
    }
  }
  const size_t firstIndex = indices.size();
  const auto at = [&](size_t ring, int j) {
    return first + static_cast<int>(ring) * segments + (j % segments);
  };
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int j = 0; j < segments; ++j)
      indices.insert(indices.end(),
                     {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
  // Poles close both ends, each edge of an end ring taken the other way round than its quad does.
  const auto addPole = [&](size_t ring, Vec3 position, bool start) {
    BodyVertex pole;
    pole.position = position;
    pole.u = 0.5f;
    pole.v = rings[ring].v;
    pole.skin = rings[ring].skin;
    vertices.push_back(pole);
    const int index = static_cast<int>(vertices.size()) - 1;
    for (int j = 0; j < segments; ++j) {
      if (start) {
        indices.insert(indices.end(), {at(ring, j + 1), at(ring, j), index});
      } else {
        indices.insert(indices.end(), {at(ring, j), at(ring, j + 1), index});
      }
    }
  };
  const Vec3 startTangent = tangents.front(), endTangent = tangents.back();
  // The cap ring already covers sin(0.95) = 0.81 of the cap, so the pole adds the remaining 0.19.
  // Without a cap the pole lies at the ring's centre and closes the tube flat.
  const float startOffset = startCap > 0.0f ? startCap * (1.0f - std::sin(kCapAngle)) : 0.0f;
  const float endOffset = endCap > 0.0f ? endCap * (1.0f - std::sin(kCapAngle)) : 0.0f;
  addPole(0, rings.front().centre - startTangent * startOffset, true);
  addPole(rings.size() - 1, rings.back().centre + endTangent * endOffset, false);
  OrientOutwards(firstIndex);
}

// Lays down a top pole, the rings and a bottom pole. At least one ring is needed, as both fans
// attach to one; 3 rings of 8 segments make 26 vertices and 48 triangles.
void CSkinnedBody::AddSphere(Vec3 centre, Vec3 side, Vec3 facing, Vec3 up, int rings, int segments,
                             const std::function<Vec3(Vec3)>& shape, const SkinWeights& skin, float v0,
                             float v1) {
  segments += segments % 2;
  const int first = static_cast<int>(vertices.size());
  const auto place = [&](Vec3 direction, float u, float v) {
    const Vec3 local = shape(direction);
    BodyVertex vertex;
    vertex.position = centre + side * local.x + facing * local.y + up * local.z;
    vertex.u = u;
    vertex.v = v;
    vertex.skin = skin;
    vertices.push_back(vertex);
  };
  place({0, 0, 1}, 0.5f, v0);
  for (int i = 1; i <= rings; ++i) {
    // The poles take the angles 0 and pi, so 3 rings sit at 45, 90 and 135 degrees.
    const float polar = kPi * i / (rings + 1);
    for (int j = 0; j < segments; ++j) {
      const float azimuth = -kPi + kTwoPiOver(segments) * j;
      place({std::sin(polar) * std::sin(azimuth), std::sin(polar) * std::cos(azimuth), std::cos(polar)},
            std::fabs(azimuth) / kPi, v0 + (v1 - v0) * polar / kPi);
    }
  }
  place({0, 0, -1}, 0.5f, v1);
  const int bottom = static_cast<int>(vertices.size()) - 1;
  const size_t firstIndex = indices.size();
  const auto at = [&](int ring, int j) { return first + 1 + (ring - 1) * segments + (j % segments); };
  for (int j = 0; j < segments; ++j) indices.insert(indices.end(), {at(1, j + 1), at(1, j), first});
  for (int i = 1; i < rings; ++i)
    for (int j = 0; j < segments; ++j)
      indices.insert(indices.end(),
                     {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
  for (int j = 0; j < segments; ++j) indices.insert(indices.end(), {at(rings, j), at(rings, j + 1), bottom});
  OrientOutwards(firstIndex);
}

PosedVertices CSkinnedBody::Pose(const std::vector<Transform>& skinning) const {
  PosedVertices out;
  out.positions.reserve(vertices.size());
  for (const BodyVertex& vertex : vertices) {
    Vec3 p;
    // Blends the places that the bones would give the vertex. The weights must sum to one, and
    // skinning must have an entry for every bone index used.
    for (int i = 0; i < vertex.skin.count; ++i)
      p = p + skinning[vertex.skin.bones[i]].Apply(vertex.position) * vertex.skin.weights[i];
    out.positions.push_back(p);
    out.texCoords.push_back(vertex.u);
    out.texCoords.push_back(vertex.v);
  }
  out.normals.assign(vertices.size(), Vec3{});
  for (size_t i = 0; i < indices.size(); i += 3) {
    const Vec3 a = out.positions[indices[i]], b = out.positions[indices[i + 1]],
               c = out.positions[indices[i + 2]];
    // Left unnormalised, because its length is twice the triangle's area and so provides the area
    // weighting. Using posed positions makes the shading follow the bend.
    const Vec3 n = Cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) out.normals[indices[i + k]] = out.normals[indices[i + k]] + n;
  }
  for (Vec3& n : out.normals) n = Normalised(n);
  out.indices = indices;
  return out;
}

// The translation acts first, making a point relative to the bone's head: head (0, 0, 10) and
// point (0, 0, 12) give (0, 0, 2). No bind rotation is undone, so posed must hold the rotation
// relative to the bind pose.
Transform SkinningTransform(const Transform& posed, Vec3 bindHead) {
  return posed.Then(Transform::Translation(bindHead * -1.0f));
}

}  // namespace datagen
