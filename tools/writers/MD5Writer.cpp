/*
 * Turns in-memory skeletal models and animations into MD5 text and saves it. The two Build
 * functions append section after section to one string, taking each count from the container it
 * describes, and the Write functions hand over the finished string, so the output file is opened
 * only once the whole text exists. In animations the component flags drive the layout: the same
 * bit count gives the header total and each joint's start index. Frame values are printed as
 * supplied, so the caller must order them to match those flags.
 */
#include "writers/MD5Writer.h"

#include <cstdio>
#include <vector>

#include "writers/WAVWriter.h"

namespace writers {
namespace {

// Nine significant digits bring every float back exactly.
void AppendNumber(std::string& out, float value) {
  // The longest finite result, such as -1.23456789e-38, takes 15 characters and a terminator, so
  // 32 leaves room.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out += text;
}

void AppendInteger(std::string& out, int value) { out += std::to_string(value); }

void AppendTriple(std::string& out, const float values[3]) {
  out += "( ";
  for (int i = 0; i < 3; ++i) {
    AppendNumber(out, values[i]);
    out += ' ';
  }
  out += ")";
}

// WriteFileBytes opens the file in binary mode, which keeps each "\n" a single byte on platforms
// that would otherwise expand it.
bool WriteText(const char* path, const std::string& text) {
  return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int MD5ComponentCount(int flags) {
  int count = 0;
  // Flags 41 (1 + 8 + 32) have bits 0, 3 and 5 set and give 3.
  for (int bit = 0; bit < 6; ++bit) count += (flags >> bit) & 1;
  return count;
}

std::string BuildMD5Mesh(const MD5MeshFile& mesh) {
  std::string out = "MD5Version 10\ncommandline \"\"\n\n";
  out += "numJoints " + std::to_string(mesh.joints.size()) + "\n";
  out += "numMeshes " + std::to_string(mesh.meshes.size()) + "\n\njoints {\n";
  for (const MD5Joint& joint : mesh.joints) {
    out += "\t\"" + joint.name + "\"\t";
    AppendInteger(out, joint.parent);
    out += ' ';
    AppendTriple(out, joint.position);
    out += ' ';
    AppendTriple(out, joint.orientation);
    out += "\n";
  }
  out += "}\n";
  for (const MD5Mesh& part : mesh.meshes) {
    out += "\nmesh {\n\tshader \"" + part.shader + "\"\n\n";
    out += "\tnumverts " + std::to_string(part.vertices.size()) + "\n";
    for (size_t i = 0; i < part.vertices.size(); ++i) {
      const MD5Vertex& vertex = part.vertices[i];
      out += "\tvert " + std::to_string(i) + " ( ";
      AppendNumber(out, vertex.s);
      out += ' ';
      AppendNumber(out, vertex.t);
      // The two numbers select a range of this same mesh's weight list, whose entries are numbered
      // from 0 further down.
      out += " ) " + std::to_string(vertex.firstWeight) + " " + std::to_string(vertex.weightCount) + "\n";
    }
    out += "\n\tnumtris " + std::to_string(part.triangles.size() / 3) + "\n";
    // One or two leftover indices are dropped, in step with the rounded-down count above: 7
    // indices give numtris 2 and two tri lines. Adding to i, instead of subtracting from the
    // unsigned size, keeps an empty list from wrapping around.
    for (size_t i = 0; i + 2 < part.triangles.size(); i += 3) {
      out += "\ttri " + std::to_string(i / 3) + " " + std::to_string(part.triangles[i]) + " " +
             std::to_string(part.triangles[i + 1]) + " " + std::to_string(part.triangles[i + 2]) + "\n";
    }
    out += "\n\tnumweights " + std::to_string(part.weights.size()) + "\n";
    for (size_t i = 0; i < part.weights.size(); ++i) {
      const MD5Weight& weight = part.weights[i];
      out += "\tweight " + std::to_string(i) + " " + std::to_string(weight.joint) + " ";
      AppendNumber(out, weight.bias);
      out += ' ';
      AppendTriple(out, weight.position);
      out += "\n";
    }
    out += "}\n";
  }
  return out;
}

std::string BuildMD5Anim(const MD5AnimFile& anim) {
  // The total stands in the header, ahead of the hierarchy, so it needs a pass of its own over the
  // joints.
  int animatedComponents = 0;
  for (const MD5AnimJoint& joint : anim.joints) animatedComponents += MD5ComponentCount(joint.flags);

  std::string out = "MD5Version 10\ncommandline \"\"\n\n";
  out += "numFrames " + std::to_string(anim.frames.size()) + "\n";
  out += "numJoints " + std::to_string(anim.joints.size()) + "\n";
  out += "frameRate " + std::to_string(anim.frameRate) + "\n";
  out += "numAnimatedComponents " + std::to_string(animatedComponents) + "\n\nhierarchy {\n";
  // Running offset of a joint's first value within a frame. Flags 63, 0 and 7 give start indices
  // 0, 6 and 6, and a total of 9; a joint without flags takes up no values.
  int startIndex = 0;
  for (const MD5AnimJoint& joint : anim.joints) {
    out += "\t\"" + joint.name + "\"\t" + std::to_string(joint.parent) + " " + std::to_string(joint.flags) +
           " " + std::to_string(startIndex) + "\n";
    startIndex += MD5ComponentCount(joint.flags);
  }
  out += "}\n\nbounds {\n";
  // The same fixed box is written for each frame, which keeps the number of lines equal to
  // numFrames; it is not computed from the pose.
  for (size_t frame = 0; frame < anim.frames.size(); ++frame) out += "\t( -1 -1 -1 ) ( 1 1 1 )\n";
  out += "}\n\nbaseframe {\n";
  for (const MD5AnimJoint& joint : anim.joints) {
    out += "\t";
    AppendTriple(out, joint.basePosition);
    out += ' ';
    AppendTriple(out, joint.baseOrientation);
    out += "\n";
  }
  out += "}\n";
  for (size_t frame = 0; frame < anim.frames.size(); ++frame) {
    out += "\nframe " + std::to_string(frame) + " {\n\t";
    for (float value : anim.frames[frame]) {
      AppendNumber(out, value);
      out += ' ';
    }
    out += "\n}\n";
  }
  return out;
}

bool WriteMD5Mesh(const char* path, const MD5MeshFile& mesh) { return WriteText(path, BuildMD5Mesh(mesh)); }

bool WriteMD5Anim(const char* path, const MD5AnimFile& anim) { return WriteText(path, BuildMD5Anim(anim)); }

}  // namespace writers
