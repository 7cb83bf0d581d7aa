/*
 * Reads a mesh and its animations from text, poses the joints, skins the vertices on the CPU and
 * draws the textured result. Joints are read before meshes and animations because weights and
 * channels are checked against them, and channels keep pointers into the joints vector, so that
 * vector must keep its size while animations exist. Animate sets joint matrices for one frame,
 * SkinMeshes derives positions, normals and tangent frames from them, and Draw sends these to GL.
 * Skinning sets buffersStale so that the next buffered draw uploads again, while posedAnimation
 * and posedFrame let Animate skip a pose already shown.
 */
#include "models/MD5Model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Report.h"
#include "models/ModelTextures.h"
#include "models/TextTokens.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "renderer/GLExtensions.h"
#include "renderer/MeshDraw.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/TransformScope.h"
#include "scene/MaterialPass.h"
#include "renderer/ProgramParameter.h"
#include "renderer/Renderer.h"

namespace {

// The fewest characters one item of each kind takes in a file, so that a claimed count can be
// checked against what the file could hold before anything is allocated for it.
constexpr size_t kMinJointText = 20;    // "" -1 ( 0 0 0 ) ( 0 0 0 )
// These minimums may lie below the length of the sample beside them, here 17 against 18
// characters. Too low a figure just lets the later reads find the cut-off item, while too high a
// figure would refuse a valid file.
constexpr size_t kMinVertexText = 17;   // vert 0 ( 0 0 ) 0 0
constexpr size_t kMinTriangleText = 9;  // tri 0 0 0 0
constexpr size_t kMinWeightText = 17;   // weight 0 0 0 ( 0 0 0 )
constexpr size_t kMinMeshText = 40;     // mesh shader "" numverts 0 numtris 0 numweights 0
constexpr size_t kMinChannelText = 8;   // "" 0 0 0

// The model's third mesh is not part of the visible body and is never drawn.
constexpr int kHiddenMesh = 2;

// Divides instead of multiplying, so a huge count cannot overflow the test. With 1700 characters
// left and 17 per item, 100 passes and 101 fails. Negative counts are refused before the cast
// would turn them into large unsigned values; zero passes.
bool CountFits(int count, size_t remaining, size_t minText) {
  return count >= 0 && static_cast<size_t>(count) <= remaining / minText;
}

// The length is bounded by the field size, since a name of 64 characters leaves no terminator to
// stop at.
std::string JointName(const CMD5Joint& joint) { return std::string(joint.name, strnlen(joint.name, 64)); }

// Clears the field first so that a shorter name ends in zeros. Longer names are cut to 64
// characters, and from 64 characters on there is no terminator, so readers must bound the length
// as JointName does.
void CopyName(char (&field)[64], const std::string& name) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
}

// T(position) x R(orientation).
void JointTransform(const CVector3& position, const CQuaternion& orientation, CMatrix4& out) {
  // The rotation is written before the translation, so whatever ToMatrix leaves in elements 12 to
  // 14 is replaced by the position.
  orientation.ToMatrix(out);
  out.m[12] = position.x;
  out.m[13] = position.y;
  out.m[14] = position.z;
}

// Turns a transform relative to the parent into an object-space one. The parent's matrix is read
// as it stands, so the parent has to be placed first for both to belong to the same frame. Without
// rotation, a parent at (0, 0, 10) and a local position of (0, 0, 5) give (0, 0, 15).
void PlaceJoint(CMD5Joint& joint, const CMD5Joint* parent, const CVector3& position,
                const CQuaternion& orientation) {
  CMatrix4 local;
  JointTransform(position, orientation, local);
  if (parent) {
    CMatrix4::Multiply(joint.matrix, parent->matrix, local);
  } else {
    joint.matrix = local;
  }
}

// -X.y / X.x with the guard a degenerate texture mapping needs: no finite slope, no component.
float Slope(float numerator, float denominator) {
  // The denominator is zero when the triangle's texture coordinates lie on one line or point, so
  // no direction can be derived from them.
  if (denominator == 0.0f) return 0.0f;
  // A denominator close to zero can still overflow the quotient to infinity, and a single such
  // component would spoil the whole vector when it is normalised.
  const float value = -numerator / denominator;
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

CMD5Model::CMD5Model() { world.Identity(); }

// Joints and animations go together because channels point at joints. Placement, scale, programs
// and folder stay, so a model loaded again keeps where and how it is drawn. Marking the buffers
// stale makes the next buffered draw create new ones.
void CMD5Model::Release() {
  for (CBufferObject& buffer : vertexBuffers) buffer.Delete();
  for (CBufferObject& buffer : indexBuffers) buffer.Delete();
  vertexBuffers = std::vector<CBufferObject>();
  indexBuffers = std::vector<CBufferObject>();
  buffersStale = true;
  meshes.clear();
  meshCount = 0;
  joints.clear();
  jointCount = 0;
  animations.clear();
  animationCount = 0;
  currentAnimation = 0;
  loaded = false;
  posedAnimation = -1;
}

// An unreadable file returns before LoadMeshText runs, so what was loaded earlier is still there;
// a malformed one has already released it.
bool CMD5Model::LoadMesh(const char* path) {
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    Report("models", "MD5 mesh \"%s\" cannot be read; the model is not drawn.", path);
    return false;
  }
  const std::string fullPath(path);
  const size_t slash = fullPath.find_last_of("\\/");
  // "models\hero.md5mesh" gives "models"; a path with no separator gives ".", the current
  // directory. Textures and animations are searched from here.
  const std::string meshFolder = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash);
  if (!LoadMeshText(std::string(bytes.begin(), bytes.end()), meshFolder.c_str())) {
    Report("models", "MD5 mesh \"%s\" could not be read; the model is not drawn.", path);
    return false;
  }
  // Runs after the joints exist, as LoadAnimation refuses to work without them. Finding no
  // animation is reported but does not make the load fail.
  LoadAnimations();
  if (animationCount == 0)
    Report("models",
           "MD5 mesh \"%s\": no animation beside it (*.md5anim) can be read; the model stands in its "
           "bind pose.",
           path);
  return true;
}

// Walks the text once with a single scanner, so the reads must follow the file's order: counts,
// joints, then for each mesh its shader, vertices, triangles and weights.
bool CMD5Model::LoadMeshText(const std::string& text, const char* meshFolder) {
  Release();
  folder = meshFolder;
  CTextScanner scanner(text);
  // Reports the position and then drops whatever was filled so far, so no failure leaves a partly
  // loaded model. It returns false to let callers write "return fail(...)".
  auto fail = [&](const char* problem) {
    Report("models", "MD5 mesh: %s (near byte %zu).", problem, scanner.Position());
    Release();
    return false;
  };

  int readJointCount = 0;
  int readMeshCount = 0;
  if (!scanner.SeekKeyword("numJoints") || !scanner.ReadInt(readJointCount)) return fail("no joint count");
  if (!scanner.SeekKeyword("numMeshes") || !scanner.ReadInt(readMeshCount)) return fail("no mesh count");
  if (!CountFits(readJointCount, scanner.Remaining(), kMinJointText))
    return fail("the joint count does not fit the file");
  if (!CountFits(readMeshCount, scanner.Remaining(), kMinMeshText))
    return fail("the mesh count does not fit the file");
  if (!scanner.SeekKeyword("joints")) return fail("no joints block");

  // Sized once, before any address is taken: parent, children and channel pointers refer to
  // elements of this vector, and a later reallocation would leave them dangling.
  joints.resize(static_cast<size_t>(readJointCount));
  jointCount = readJointCount;
  for (int i = 0; i < jointCount; ++i) {
    CMD5Joint& joint = joints[i];
    std::string name;
    std::string word;
    CVector3 position;
    CVector3 orientation;
    // ReadWord takes the opening parenthesis of the position; SeekKeyword then passes the closing
    // one and opens the orientation.
    if (!scanner.ReadQuoted(name) || !scanner.ReadInt(joint.parentIndex) || !scanner.ReadWord(word) ||
        !scanner.ReadFloats(&position.x, 3) || !scanner.SeekKeyword("(") ||
        !scanner.ReadFloats(&orientation.x, 3)) {
      return fail("a joint is cut off");
    }
    // -1 marks a root. With 10 joints the indices 0 to 9 are accepted, except the joint's own.
    if (joint.parentIndex < -1 || joint.parentIndex >= jointCount || joint.parentIndex == i) {
      return fail("a joint names a parent that does not exist");
    }
    CopyName(joint.name, name);
    joint.index = i;
    CQuaternion rotation;
    // The file gives three components of a unit quaternion and the fourth is computed. These
    // transforms are already in object space, so no parent matrix is multiplied in, unlike the
    // animation values that go through PlaceJoint.
    rotation.ComputeW(orientation);
    JointTransform(position, rotation, joint.matrix);
  }
  // Parents are linked once all joints are read: a parent may in principle follow its child.
  for (CMD5Joint& joint : joints) {
    if (joint.parentIndex == -1) {
      CopyName(joint.parentName, "none");
      continue;
    }
    CMD5Joint& parent = joints[joint.parentIndex];
    // Copies the full 64 bytes, which works for a name without a terminator too.
    std::memcpy(joint.parentName, parent.name, sizeof joint.parentName);
    joint.parent = &parent;
    parent.children.push_back(&joint);
    parent.childCount = static_cast<int>(parent.children.size());
  }

  meshes.resize(static_cast<size_t>(readMeshCount));
  meshCount = readMeshCount;
  for (CMD5Mesh& mesh : meshes) {
    std::string shader;
    if (!scanner.SeekKeyword("mesh") || !scanner.SeekKeyword("shader") || !scanner.ReadQuoted(shader)) {
      return fail("a mesh has no shader");
    }
    // Cuts the name to 1023 characters and terminates it; the texture paths below are built from
    // this stored copy.
    std::snprintf(mesh.shader, sizeof mesh.shader, "%s", shader.c_str());
    const std::string shaderName(mesh.shader);
    // For "body.tga" the three images are "body.tga", "body_local.tga" and "body_height.tga". The
    // first two keep the shader's extension, or have none if it has none, while the height image
    // is looked up as .tga in either case.
    const size_t dot = shaderName.find_last_of('.');
    const std::string stem = dot == std::string::npos ? shaderName : shaderName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : shaderName.substr(dot);
    const std::string textures = folder + "\\Textures\\";
    const unsigned color = LoadModelTexture((textures + shaderName).c_str());
    const unsigned normal = LoadModelTexture((textures + stem + "_local" + extension).c_str());
    const unsigned height = LoadModelTexture((textures + stem + "_height.tga").c_str());
    // A zero from the loader becomes -1, the value DrawMeshes tests to switch the unit off. A
    // missing image therefore does not stop the mesh from loading.
    mesh.colorTexture = color ? static_cast<int>(color) : -1;
    mesh.normalTexture = normal ? static_cast<int>(normal) : -1;
    mesh.heightTexture = height ? static_cast<int>(height) : -1;

    std::string word;
    if (!scanner.SeekKeyword("numverts") || !scanner.ReadInt(mesh.vertexCount))
      return fail("a mesh has no vertex count");
    if (!CountFits(mesh.vertexCount, scanner.Remaining(), kMinVertexText))
      return fail("the vertex count does not fit the file");
    mesh.vertices.resize(static_cast<size_t>(mesh.vertexCount));
    for (CMD5Vertex& vertex : mesh.vertices) {
      // The three words are the keyword, the vertex number and the opening parenthesis. The number
      // is not used: a vertex's index is its place in the list.
      if (!scanner.ReadWord(word) || !scanner.ReadWord(word) || !scanner.ReadWord(word) ||
          !scanner.ReadFloat(vertex.s) || !scanner.ReadFloat(vertex.t) || !scanner.ReadWord(word) ||
          !scanner.ReadInt(vertex.firstWeight) || !scanner.ReadInt(vertex.weightCount)) {
        return fail("a vertex is cut off");
      }
      // Negated once here, so drawing and the tangent computation in SkinMeshes work from the same
      // coordinates.
      vertex.t = -vertex.t;
    }

    if (!scanner.SeekKeyword("numtris") || !scanner.ReadInt(mesh.triangleCount))
      return fail("a mesh has no triangle count");
    if (!CountFits(mesh.triangleCount, scanner.Remaining(), kMinTriangleText))
      return fail("the triangle count does not fit the file");
    // The cast comes before the multiplication so the product is formed in size_t. Triangle 4 has
    // its corners at elements 12, 13 and 14.
    mesh.triangles.resize(static_cast<size_t>(mesh.triangleCount) * 3);
    for (int t = 0; t < mesh.triangleCount; ++t) {
      int* corner = &mesh.triangles[static_cast<size_t>(t) * 3];
      if (!scanner.ReadWord(word) || !scanner.ReadWord(word) || !scanner.ReadInt(corner[0]) ||
          !scanner.ReadInt(corner[1]) || !scanner.ReadInt(corner[2])) {
        return fail("a triangle is cut off");
      }
      // SkinMeshes and the draw calls use these indices without a further check, so a bad one has
      // to be stopped here.
      for (int k = 0; k < 3; ++k) {
        if (corner[k] < 0 || corner[k] >= mesh.vertexCount)
          return fail("a triangle names a vertex that does not exist");
      }
    }

    if (!scanner.SeekKeyword("numweights") || !scanner.ReadInt(mesh.weightCount))
      return fail("a mesh has no weight count");
    if (!CountFits(mesh.weightCount, scanner.Remaining(), kMinWeightText))
      return fail("the weight count does not fit the file");
    mesh.weights.resize(static_cast<size_t>(mesh.weightCount));
    for (CMD5Weight& weight : mesh.weights) {
      // As with vertices, the written number is skipped and the order of the lines decides the
      // index.
      if (!scanner.ReadWord(word) || !scanner.ReadWord(word) || !scanner.ReadInt(weight.joint) ||
          !scanner.ReadFloat(weight.bias) || !scanner.ReadWord(word) ||
          !scanner.ReadFloats(&weight.position.x, 3) || !scanner.ReadWord(word)) {
        return fail("a weight is cut off");
      }
      if (weight.joint < 0 || weight.joint >= jointCount)
        return fail("a weight names a joint that does not exist");
    }
    // Vertices come before weights in the file, so their weight ranges can be checked only once
    // the weight count is known.
    for (const CMD5Vertex& vertex : mesh.vertices) {
      // The sum is taken in 64 bits so two large values cannot overflow into a small one. With 8
      // weights, first 5 and count 3 just fit; first 5 and count 4 are refused.
      if (vertex.firstWeight < 0 || vertex.weightCount < 0 ||
          static_cast<long long>(vertex.firstWeight) + vertex.weightCount > mesh.weightCount) {
        return fail("a vertex names a weight that does not exist");
      }
    }
  }

  // Skins in the bind pose so the mesh has positions and normals even if no animation is ever
  // loaded.
  Skin();
  loaded = true;
  return true;
}

// A file that fails is passed over and takes no index, so animation numbers count just the files
// that loaded.
void CMD5Model::LoadAnimations() {
  for (const std::string& file : platform::ListFiles((folder + "\\*.md5anim").c_str())) {
    LoadAnimation((folder + "\\" + file).c_str());
  }
}

// The animation is named after its file without folder or extension: "anims\walk.md5anim" becomes
// "walk".
bool CMD5Model::LoadAnimation(const char* path) {
  if (joints.empty()) {
    MessageBoxA(nullptr, "md5mesh must be loaded before loading md5anim!", "User error",
                MB_OK | MB_ICONERROR);
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  std::string name(path);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  if (!LoadAnimationText(std::string(bytes.begin(), bytes.end()), name)) {
    Report("models", "MD5 animation \"%s\" could not be read.", path);
    return false;
  }
  return true;
}

// The animation is read whole before anything changes, so a damaged file leaves the model as it was.
bool CMD5Model::LoadAnimationText(const std::string& text, const std::string& name) {
  if (joints.empty()) {
    MessageBoxA(nullptr, "md5mesh must be loaded before loading md5anim!", "User error",
                MB_OK | MB_ICONERROR);
    return false;
  }
  CTextScanner scanner(text);
  auto fail = [&](const char* problem) {
    Report("models", "MD5 animation \"%s\": %s (near byte %zu).", name.c_str(), problem, scanner.Position());
    return false;
  };
  // Filled as a local and moved into the list at the very end, once nothing can fail any more.
  CMD5Animation animation;
  animation.name = name;
  if (!scanner.SeekKeyword("numFrames") || !scanner.ReadInt(animation.frameCount))
    return fail("no frame count");
  if (!scanner.SeekKeyword("numJoints") || !scanner.ReadInt(animation.jointCount))
    return fail("no joint count");
  if (!scanner.SeekKeyword("frameRate") || !scanner.ReadInt(animation.frameRate))
    return fail("no frame rate");
  // Animate wraps the frame number by the frame count, so an animation needs at least one frame.
  if (animation.frameCount < 1) return fail("the animation has no frames");
  if (!CountFits(animation.jointCount, scanner.Remaining(), kMinChannelText))
    return fail("the joint count does not fit the file");

  animation.channels.resize(static_cast<size_t>(animation.jointCount));
  for (CMD5JointChannel& channel : animation.channels) {
    std::string channelName;
    int parentIndex = -1;
    if (!scanner.ReadQuoted(channelName) || !scanner.ReadInt(parentIndex) ||
        !scanner.ReadInt(channel.flags) || !scanner.ReadInt(channel.startIndex)) {
      return fail("a joint is cut off");
    }
    // The first joint of that name wins. Without a match the pointer stays null: the channel's
    // values are still read to keep later ones aligned, but Animate passes over it.
    for (CMD5Joint& joint : joints) {
      if (JointName(joint) == channelName) {
        channel.joint = &joint;
        break;
      }
    }
    // The bound is the mesh's joint count, not the animation's, because the index is looked up
    // among the mesh's joints.
    if (parentIndex < -1 || parentIndex >= jointCount)
      return fail("a joint names a parent that does not exist");
    channel.parent = parentIndex >= 0 ? &joints[parentIndex] : nullptr;
  }

  if (!scanner.SeekKeyword("baseframe")) return fail("no base frame");
  for (CMD5JointChannel& channel : animation.channels) {
    CVector3 orientation;
    if (!scanner.SeekKeyword("(") || !scanner.ReadFloats(&channel.basePosition.x, 3) ||
        !scanner.SeekKeyword("(") || !scanner.ReadFloats(&orientation.x, 3)) {
      return fail("the base frame is cut off");
    }
    channel.baseOrientation.ComputeW(orientation);
  }

  // Only channels with flags carry values in the frames; each such value takes text in the file,
  // so what is stored grows with the file, whatever frame count it claims.
  for (int frame = 0; frame < animation.frameCount; ++frame) {
    // Seeking the brace also skips the frame's heading, so frames are taken in the order they
    // appear, whatever number they carry.
    if (!scanner.SeekKeyword("{")) return fail("a frame is missing");
    for (CMD5JointChannel& channel : animation.channels) {
      // Such a channel stays at its base values, which Animate uses directly, so nothing needs
      // storing per frame.
      if (channel.flags == 0) continue;
      // Starts from the base frame so that components without a flag keep their base value.
      CVector3 position = channel.basePosition;
      CVector3 orientation = channel.baseOrientation.VectorPart();
      float* components[6] = {&position.x,    &position.y,    &position.z,
                              &orientation.x, &orientation.y, &orientation.z};
      // Bits 0 to 2 stand for position x, y, z and bits 3 to 5 for orientation x, y, z. Flags of 5
      // read two numbers, into position x and z; position y and the orientation come from the base
      // frame.
      for (int bit = 0; bit < 6; ++bit) {
        if ((channel.flags & (1 << bit)) && !scanner.ReadFloat(*components[bit]))
          return fail("a frame is cut off");
      }
      CQuaternion rotation;
      // The fourth component has to be computed anew, since any of the other three may have
      // changed.
      rotation.ComputeW(orientation);
      // Appends exactly kValuesPerFrame floats per frame; Animate relies on this to find frame 3
      // at element 21.
      channel.frames.insert(channel.frames.end(), {position.x, position.y, position.z, rotation.x, rotation.y,
                                                   rotation.z, rotation.w});
    }
  }

  // A channel whose parent joint is moved only by the same or a later channel reads the parent's
  // matrix from the previous pose.
  animation.posesOnlyFromFrame = true;
  // moved marks the joints some channel places; placed fills up in the order Animate visits the
  // channels. If channel 0 hangs from a joint that channel 1 moves, that joint is moved but not
  // yet placed, and the flag becomes false.
  std::vector<bool> placed(joints.size(), false);
  std::vector<bool> moved(joints.size(), false);
  for (const CMD5JointChannel& channel : animation.channels) {
    if (channel.joint) moved[static_cast<size_t>(channel.joint - joints.data())] = true;
  }
  for (const CMD5JointChannel& channel : animation.channels) {
    if (channel.joint && channel.parent) {
      const size_t parent = static_cast<size_t>(channel.parent - joints.data());
      if (moved[parent] && !placed[parent]) animation.posesOnlyFromFrame = false;
    }
    // Marked after the test above, so a channel whose parent is its own joint also counts as
    // depending on the previous pose.
    if (channel.joint) placed[static_cast<size_t>(channel.joint - joints.data())] = true;
  }

  // Loading leaves the skeleton in this animation's base frame.
  for (const CMD5JointChannel& channel : animation.channels) {
    if (channel.joint)
      PlaceJoint(*channel.joint, channel.parent, channel.basePosition, channel.baseOrientation);
  }
  // The joints have moved without a new skinning: the vertices keep their old shape until Animate
  // or Skin runs, and this reset keeps Animate from taking its shortcut.
  posedAnimation = -1;
  animations.push_back(std::move(animation));
  animationCount = static_cast<int>(animations.size());
  return true;
}

void CMD5Model::Animate(int frame) {
  // currentAnimation is public and can be set to anything, so it is checked on each call before it
  // is used as an index.
  if (!animate || animations.empty() || currentAnimation < 0 || currentAnimation >= animationCount) return;
  const CMD5Animation& animation = animations[currentAnimation];
  // The remainder keeps the sign of the frame. With 20 frames, 45 becomes 5, and -1 stays -1 until
  // the next step turns it into 19.
  int f = frame % animation.frameCount;
  // A negative frame number (a clock before zero) counts back from the end.
  if (f < 0) f += animation.frameCount;
  // The shortcut is limited to poses that follow from the frame alone; otherwise repeating a frame
  // could give a different result, because some parent matrices come from the previous pose.
  if (animation.posesOnlyFromFrame && posedAnimation == currentAnimation && posedFrame == f) return;
  for (const CMD5JointChannel& channel : animation.channels) {
    if (!channel.joint) continue;
    // Even a channel with constant values is placed again, since its parent may have moved.
    if (channel.flags == 0) {
      PlaceJoint(*channel.joint, channel.parent, channel.basePosition, channel.baseOrientation);
      continue;
    }
    const float* values = &channel.frames[static_cast<size_t>(f) * CMD5Animation::kValuesPerFrame];
    PlaceJoint(*channel.joint, channel.parent, CVector3(values[0], values[1], values[2]),
               CQuaternion(values[3], values[4], values[5], values[6]));
  }
  SkinMeshes();
  // Recorded after skinning, so the pair describes the vertices as they now are.
  posedAnimation = currentAnimation;
  posedFrame = f;
}

// Forgets the recorded pose because the matrices being skinned may not be those of any animation
// frame.
void CMD5Model::Skin() {
  posedAnimation = -1;
  SkinMeshes();
}

// Works in three passes per mesh, and their order matters: normals and tangent frames are computed
// from the positions of the first pass, not from those of the previous pose.
void CMD5Model::SkinMeshes() {
  buffersStale = true;
  for (CMD5Mesh& mesh : meshes) {
    for (CMD5Vertex& vertex : mesh.vertices) {
      CVector3 position;
      // Each weight carries its own position in its joint's space, and the biases are used as
      // given, without scaling their sum to 1. Two weights of 0.75 at x = 10 and 0.25 at x = 2 put
      // the vertex at 7.5 + 0.5 = 8.
      for (int w = 0; w < vertex.weightCount; ++w) {
        const CMD5Weight& weight = mesh.weights[static_cast<size_t>(vertex.firstWeight) + w];
        CVector3 placed;
        CMatrix4::TransformPoint(placed, joints[weight.joint].matrix, weight.position);
        position.x += weight.bias * placed.x;
        position.y += weight.bias * placed.y;
        position.z += weight.bias * placed.z;
      }
      vertex.position = position;
      // Cleared here because the next pass adds to it.
      vertex.normal.Zero();
    }

    // Area-weighted smooth normals: each triangle adds its unnormalised face normal to its corners.
    for (int t = 0; t < mesh.triangleCount; ++t) {
      const int* corner = &mesh.triangles[static_cast<size_t>(t) * 3];
      const CVector3& p0 = mesh.vertices[corner[0]].position;
      const CVector3& p1 = mesh.vertices[corner[1]].position;
      const CVector3& p2 = mesh.vertices[corner[2]].position;
      CVector3 edge1, edge2, faceNormal;
      Subtract(edge1, p1, p0);
      // This edge runs from p2 to p0, opposite to edge2 in the tangent pass. For corners (0,0,0),
      // (1,0,0), (0,1,0) the sum gets (0,0,-1), where the face vector further down is (0,0,1).
      Subtract(edge2, p0, p2);
      Cross(faceNormal, edge1, edge2);
      for (int k = 0; k < 3; ++k) mesh.vertices[corner[k]].normal += faceNormal;
    }
    for (CMD5Vertex& vertex : mesh.vertices) vertex.normal.Normalize();

    for (int t = 0; t < mesh.triangleCount; ++t) {
      const int* corner = &mesh.triangles[static_cast<size_t>(t) * 3];
      CMD5Vertex& v0 = mesh.vertices[corner[0]];
      CMD5Vertex& v1 = mesh.vertices[corner[1]];
      CMD5Vertex& v2 = mesh.vertices[corner[2]];
      CVector3 tangent, binormal;
      for (int c = 0; c < 3; ++c) {
        const float p0 = (&v0.position.x)[c], p1 = (&v1.position.x)[c], p2 = (&v2.position.x)[c];
        // Treats one coordinate as a linear function of s and t over the triangle and reads its
        // slopes from a cross product. The position difference is taken the other way round from s
        // and t, so the results are negated slopes: if x grows from 0 to 1 as s does, with t
        // unrelated, x.x and x.y are both 1 and tangent.x is -1.
        const CVector3 a(p0 - p1, v1.s - v0.s, v1.t - v0.t);
        const CVector3 b(p0 - p2, v2.s - v0.s, v2.t - v0.t);
        CVector3 x;
        Cross(x, a, b);
        (&tangent.x)[c] = Slope(x.y, x.x);
        (&binormal.x)[c] = Slope(x.z, x.x);
      }
      tangent.Normalize();
      binormal.Normalize();
      CVector3 normal;
      // Makes the frame perpendicular even where the texture is sheared: the tangent stays, the
      // normal is built across it, and the binormal is replaced by one at right angles to both.
      Cross(normal, tangent, binormal);
      Cross(binormal, normal, tangent);

      CVector3 edge1, edge2, face;
      Subtract(edge1, v1.position, v0.position);
      Subtract(edge2, v2.position, v0.position);
      Cross(face, edge1, edge2);
      face.Normalize();
      // A mirrored texture mapping turns the normal to the back of the triangle, so it is brought
      // to the same side as the face vector. The binormal was rebuilt before this and is not
      // affected.
      if (Dot(normal, face) < 0.000001f) normal.Set(-normal.x, -normal.y, -normal.z);
      // Assigned, not added: a vertex shared by several triangles keeps the frame of the last one
      // in the list, whereas its smooth normal blends them.
      for (CMD5Vertex* vertex : {&v0, &v1, &v2}) {
        vertex->tangent = tangent;
        vertex->binormal = binormal;
        vertex->frameNormal = normal;
      }
    }
  }
}

void CMD5Model::SetPrograms(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram) {
  programs = ProgramMaterial(vertexProgram, ambientProgram, lightProgram);
}

void CMD5Model::Draw(RenderPass pass) {
  if (!inView) return;
  CTransformScope transform;
  // The placement goes into the modelview matrix, so the vertices stay in object space and moving
  // the model needs no new skinning.
  CModelView::Multiply(world.m);
  DrawMeshes(pass);
}

void CMD5Model::UploadBuffers() {
  if (!buffersStale && vertexBuffers.size() == meshes.size()) return;
  // The counts differ after a load, because Release empties both lists. Vertex and index buffers
  // are recreated together so that entry m of each belongs to mesh m.
  if (vertexBuffers.size() != meshes.size()) {
    for (CBufferObject& buffer : vertexBuffers) buffer.Delete();
    for (CBufferObject& buffer : indexBuffers) buffer.Delete();
    vertexBuffers = std::vector<CBufferObject>(meshes.size());
    indexBuffers = std::vector<CBufferObject>(meshes.size());
  }
  for (size_t m = 0; m < meshes.size(); ++m) {
    const CMD5Mesh& mesh = meshes[m];
    if (mesh.vertices.empty()) continue;
    vertexBuffers[m].Fill(GL_ARRAY_BUFFER_ARB, mesh.vertices.data(),
                          mesh.vertices.size() * sizeof(CMD5Vertex), GL_STREAM_DRAW_ARB);
    // Triangles change only when a mesh is loaded, which discards the buffers, so they are filled
    // once, while the vertices above are sent again after each skinning.
    if (!indexBuffers[m].Filled())
      indexBuffers[m].Fill(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.triangles.data(),
                           mesh.triangles.size() * sizeof(mesh.triangles[0]), GL_STATIC_DRAW_ARB);
  }
  buffersStale = false;
}

// Each mesh's images make its material for the pass; the arrays are the skinned vertices with
// their tangent frames, from buffers where they can be.
void CMD5Model::DrawMeshes(RenderPass pass) {
  CRenderer* renderer = CRenderer::Instance();
  // The reference drawing keeps the client arrays the buffers are checked against.
  const bool buffered = !renderer->referenceDrawing && CBufferObject::Available();
  if (buffered) UploadBuffers();
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  CMaterialPass materials(pass, scale);
  // One copy serves all meshes: the programs stay, and the loop below overwrites the used flag and
  // texture of each unit, so no image carries over from the mesh before.
  CMaterial material = programs;
  for (int m = 0; m < meshCount; ++m) {
    if (m == kHiddenMesh) continue;
    const CMD5Mesh& mesh = meshes[m];
    if (mesh.vertices.empty()) continue;
    const int textureOfUnit[CMaterialPass::kMaterialUnits] = {mesh.colorTexture, mesh.normalTexture,
                                                              mesh.heightTexture};
    for (int unit = 0; unit < CMaterialPass::kMaterialUnits; ++unit) {
      material.maps[unit].used = textureOfUnit[unit] != -1;
      material.maps[unit].texture = material.maps[unit].used ? static_cast<GLuint>(textureOfUnit[unit]) : 0;
    }
    materials.Apply(material);
    CMeshDraw draw;
    if (buffered) draw.UseBuffer(&vertexBuffers[m]);
    const void* base = mesh.vertices.data();
    const GLint sizeOfUnit[CMaterialPass::kMaterialUnits] = {2, 3, 3};
    // Byte offsets into CMD5Vertex: s and t at 0, tangent at 40, binormal at 52, and further down
    // position at 16 and normal at 28. Units 1 and 2 thus carry the tangent frame as texture
    // coordinates. Any change to the struct's field order must be repeated here; the size
    // assertion would not notice a swap.
    const size_t offsetOfUnit[CMaterialPass::kMaterialUnits] = {0, 40, 52};
    for (int unit = 0; unit < CMaterialPass::kMaterialUnits; ++unit)
      draw.TexCoords(unit, sizeOfUnit[unit], sizeof(CMD5Vertex), draw.At(base, offsetOfUnit[unit]));
    draw.Positions(sizeof(CMD5Vertex), draw.At(base, 16));
    draw.Normals(sizeof(CMD5Vertex), draw.At(base, 28));
    if (buffered)
      draw.DrawElements(GL_TRIANGLES, 3 * mesh.triangleCount, GL_UNSIGNED_INT, indexBuffers[m], 0);
    else
      draw.DrawElements(GL_TRIANGLES, 3 * mesh.triangleCount, GL_UNSIGNED_INT, mesh.triangles.data());
  }
}

// Uses the vertices as last skinned, so call it after Animate to get the box of the new pose. The
// hidden mesh is left out as in DrawMeshes, which keeps the box to what is drawn.
bool CMD5Model::PlacedBounds(CBoundingBox& box) const {
  bool found = false;
  for (int m = 0; m < meshCount && m < static_cast<int>(meshes.size()); ++m) {
    if (m == kHiddenMesh) continue;
    for (const CMD5Vertex& vertex : meshes[m].vertices) {
      CVector3 placed;
      CMatrix4::TransformPoint(placed, world, vertex.position);
      box.Enclose(placed, found);
    }
  }
  return found;
}

// The factors are stored beside world because DrawMeshes passes them to the material pass.
void CMD5Model::Scale(float x, float y, float z) {
  scale.Set(x, y, z);
  world.Scale(x, y, z);
}

// Like Scale and Translate, this changes world and leaves joints and vertices alone, so the
// recorded pose stays valid.
void CMD5Model::Rotate(float ax, float ay, float az) { world.RotateEuler(ax, ay, az); }

void CMD5Model::Translate(float x, float y, float z) { world.Translate(CVector3(x, y, z)); }
