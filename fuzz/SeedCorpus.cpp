// Writes small valid files of every binary format the engine reads, and a few text files, into
// <folder>/<target>/, one folder per fuzz target. The fuzz run adds the generated Data tree and
// the tests' fixtures to these; a target seeded only with valid files of its own format reaches
// every branch of its reader within seconds instead of first having to guess a signature.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "writers/BMPWriter.h"
#include "writers/DDSWriter.h"
#include "writers/MD3Writer.h"
#include "writers/MD5Writer.h"
#include "writers/OggWriter.h"
#include "writers/PCXWriter.h"
#include "writers/TGAWriter.h"
#include "writers/ThreeDSWriter.h"
#include "writers/WAVWriter.h"

namespace {

// Set once by main before the first seed is written; TargetFolder builds each path from it.
std::string g_root;
int g_written = 0;

// Called for each file, so the folder usually exists already and mkdir's result is ignored; a
// folder that could not be made shows up when the file is written. mkdir makes one level only, so
// g_root must exist first.
std::string TargetFolder(const std::string& target) {
  const std::string folder = g_root + "/" + target;
  mkdir(folder.c_str(), 0755);
  return folder;
}

// A failed write is reported and left out of g_written, and the remaining seeds are still written.
void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TargetFolder(target) + "/" + name;
  if (!writers::WriteFileBytes(path.c_str(), bytes)) {
    std::fprintf(stderr, "seeds: cannot write %s\n", path.c_str());
    return;
  }
  ++g_written;
}

void SeedText(const std::string& target, const std::string& name, const std::string& text) {
  Seed(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// width x height pixels of `channels` bytes in which neighbouring pixels differ.
std::vector<uint8_t> Pattern(int width, int height, int channels) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  // The value wraps at 256: byte 6 is 222 and byte 7 is 259 + 1 = 260, stored as 4. The i / 7 term
  // keeps the sequence from simply repeating every 256 bytes.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
  return pixels;
}

// Encodes a Pattern through libpng's simplified API, for formats of one byte a component. An empty
// result means the encoder failed.
std::vector<uint8_t> EncodePNG(int width, int height, png_uint_32 format) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  const std::vector<uint8_t> pixels = Pattern(width, height, static_cast<int>(PNG_IMAGE_PIXEL_SIZE(format)));
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size needed. The row stride of 0 means rows
  // without padding, which is how Pattern lays them out.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

// The PNG with one more chunk, checksummed, right after its 33-byte signature and header.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type, const std::vector<uint8_t>& data) {
  // The insertion point below lies 33 bytes in, so anything shorter, such as the empty result of a
  // failed encode, is returned unchanged.
  if (png.size() < 33) return png;
  std::vector<uint8_t> chunk;
  const uint32_t length = static_cast<uint32_t>(data.size());
  // PNG numbers are stored high byte first, and the length counts the data alone: six bytes of
  // data give 0, 0, 0, 6.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(length >> shift));
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<uint8_t>(type[i]));
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, hence the four bytes skipped.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

void SeedImages() {
  std::vector<uint8_t> palette(768);
  // Dividing by 3 gives the three bytes of an entry the same value, so the 256 entries form a grey
  // ramp from 255 down to 0.
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(255 - i / 3);
  Seed("BMP", "rgb-5x3.bmp", writers::BuildBMP24(5, 3, Pattern(5, 3, 3)));
  Seed("BMP", "indexed-7x2.bmp", writers::BuildBMP8(7, 2, Pattern(7, 2, 1), palette));
  Seed("BMP", "v5-16-colours-5x3.bmp", writers::BuildBMP8(5, 3, Pattern(5, 3, 1), palette, {124, 0, 16}));
  Seed("BMP", "os2-4x2.bmp", writers::BuildBMP8(4, 2, Pattern(4, 2, 1), palette, {12, 0, 0}));
  // Runs, a literal with its pad byte, end of line, a delta move and end of bitmap.
  const std::vector<uint8_t> codes = {3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 1, 4, 6, 0, 1};
  // At eight bits the codes give three pixels of 5, then 7, 8, 9; the line ends, the delta moves
  // two right and one row on, and four pixels of 6 follow. These take columns 2 to 5, inside the
  // width of 7.
  Seed("BMP", "rle8-7x4.bmp", writers::BuildBMP(7, 4, 8, codes, palette, {40, 1, 256}));
  // The same bytes read differently at four bits: the literal of three pixels fits in 7 and 8
  // without a pad byte, so 9, 0 becomes a run of nine.
  Seed("BMP", "rle4-7x4.bmp", writers::BuildBMP(7, 4, 4, codes, palette, {108, 2, 16}));
  Seed("TGA", "rgb-5x3.tga", writers::BuildTGA(5, 3, 3, Pattern(5, 3, 4)));
  Seed("TGA", "rgba-4x4.tga", writers::BuildTGA(4, 4, 4, Pattern(4, 4, 4)));
  std::vector<uint8_t> runs(8 * 3 * 4, 200);
  // The first 40 bytes are ten equal pixels, more than one row of eight; from there each pixel
  // differs from the one before. The encoder thus meets both repeated and changing pixels.
  for (size_t i = 40; i < runs.size(); ++i) runs[i] = static_cast<uint8_t>(i);
  Seed("TGA", "rle-8x3.tga", writers::BuildTGA(8, 3, 4, runs, true));
  // Stored from the top right, behind an image-ID field and a colour map of two 24-bit entries.
  std::vector<uint8_t> topRight = writers::BuildTGA(3, 2, 3, Pattern(3, 2, 3));
  topRight[0] = 2;
  topRight[1] = 1;
  topRight[5] = 2;
  topRight[7] = 24;
  topRight[17] = 0x30;
  // These bytes must agree with the header fields set above: two of image ID, then two entries of
  // three bytes. They go directly after the 18-byte header and push the pixels back by eight.
  topRight.insert(topRight.begin() + 18, {'i', 'd', 1, 2, 3, 4, 5, 6});
  Seed("TGA", "top-right-3x2.tga", topRight);
  Seed("PNG", "rgb-5x3.png", EncodePNG(5, 3, PNG_FORMAT_RGB));
  Seed("PNG", "rgba-4x4.png", EncodePNG(4, 4, PNG_FORMAT_RGBA));
  Seed("PNG", "grey-3x3.png", EncodePNG(3, 3, PNG_FORMAT_GRAY));
  Seed("PNG", "grey-alpha-2x5.png", EncodePNG(2, 5, PNG_FORMAT_GA));
  // An RGBA image's background is three 16-bit samples, high byte first, here 9, 99 and 199.
  Seed("PNG", "rgba-background-3x2.png",
       WithChunk(EncodePNG(3, 2, PNG_FORMAT_RGBA), "bKGD", {0, 9, 0, 99, 0, 199}));
  for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
    Seed("DDS", std::string(code) + "-8x8.dds", writers::BuildDDSWithMipmaps(code, 8, 8, Pattern(8, 8, 4)));
  }
  Seed("PCX", "indexed-6x3.pcx", writers::BuildPCX8(6, 3, Pattern(6, 3, 1), palette));
  Seed("PCX", "rgb-5x2.pcx", writers::BuildPCX24(5, 2, Pattern(5, 2, 3)));
  Seed("PCX", "indexed-padded-3x4.pcx", writers::BuildPCX8(3, 4, Pattern(3, 4, 1), palette, 8, 0xEE));
}

// Scene and model are changed in place between writes, so each later file inherits what was set
// for the earlier one; moving a change above a Seed call alters that file.
void SeedModels() {
  writers::ThreeDSScene scene;
  scene.materials.push_back({"stone", {200, 180, 160}, "stone.tga"});
  writers::ThreeDSMesh mesh;
  mesh.name = "LEVEL_floor";
  mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  mesh.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
  // Two triangles share the diagonal from corner 0 to corner 2. The groups below refer to them by
  // position, 0 and 1.
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back({"stone", {0, 1}});
  scene.meshes.push_back(mesh);
  Seed("3DS", "quad.3ds", writers::Build3DS(scene));
  // Two face material groups, and no mesh version chunk before the materials.
  scene.meshVersion = false;
  scene.materials.push_back({"grass", {40, 160, 40}, ""});
  // The scene holds its own copy of the mesh since push_back, so the groups are replaced there and
  // not in the local variable.
  scene.meshes[0].groups = {{"stone", {0}}, {"grass", {1}}};
  Seed("3DS", "two-groups.3ds", writers::Build3DS(scene));

  writers::MD3Model model;
  model.name = "lower";
  model.frameCount = 2;
  writers::MD3Tag tag;
  tag.name = "tag_torso";
  model.frameTags = {{tag}, {tag}};
  writers::MD3Surface surface;
  surface.name = "l_legs";
  surface.shaders = {"legs"};
  surface.texCoords = {0, 0, 1, 0, 0, 1};
  surface.indices = {0, 1, 2};
  // One list for each of the two frames, three coordinates a vertex; the second frame lifts the
  // triangle by 1 in z. The outer lists here and in frameTags must match frameCount.
  surface.framePositions = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 1}};
  model.surfaces.push_back(surface);
  Seed("MD3", "lower.md3", writers::BuildMD3(model));
  model.reversedSections = true;
  Seed("MD3", "reversed.md3", writers::BuildMD3(model));

  SeedText("Skin", "lower_default.skin", "l_legs,models/players/seed/legs.tga\ntag_torso,\n");
  // The first two numbers of each row add up to the first number of the next: 0 + 30 = 30, 30 + 1
  // = 31, 31 + 8 = 39.
  SeedText("AnimationCfg", "animation.cfg",
           "sex m\nheadoffset 0 0 0\nfootsteps normal\n0 30 0 20\n30 1 1 15\n31 8 8 15\n39 10 0 15\n");

  writers::MD5MeshFile md5;
  writers::MD5Joint root;
  root.name = "origin";
  writers::MD5Joint child;
  child.name = "body";
  child.parent = 0;
  child.position[2] = 1.0f;
  md5.joints = {root, child};
  writers::MD5Mesh md5Mesh;
  md5Mesh.shader = "skin.tga";
  for (int i = 0; i < 3; ++i) {
    writers::MD5Vertex vertex;
    vertex.s = static_cast<float>(i) * 0.5f;
    // Each vertex owns exactly one weight, the one of its own index, so both lists must grow
    // together. The weights use joints 0, 1 and 0.
    vertex.firstWeight = i;
    vertex.weightCount = 1;
    md5Mesh.vertices.push_back(vertex);
    writers::MD5Weight weight;
    weight.joint = i % 2;
    weight.position[0] = static_cast<float>(i);
    md5Mesh.weights.push_back(weight);
  }
  md5Mesh.triangles = {0, 1, 2};
  md5.meshes.push_back(md5Mesh);
  const std::string meshText = writers::BuildMD5Mesh(md5);
  SeedText("MD5Mesh", "seed.md5mesh", meshText);

  writers::MD5AnimFile anim;
  writers::MD5AnimJoint animRoot;
  animRoot.name = "origin";
  animRoot.flags = 0;
  writers::MD5AnimJoint animChild;
  animChild.name = "body";
  animChild.parent = 0;
  // All six component bits are set, so this joint takes six numbers from every frame, while the
  // root with flags 0 takes none. Changing the flags means changing the length of the frames
  // below.
  animChild.flags = 63;
  anim.joints = {animRoot, animChild};
  anim.frames = {{0, 0, 1, 0, 0, 0}, {0, 0, 2, 0.1f, 0, 0}, {0, 0, 3, 0.2f, 0, 0}};
  SeedText("MD5Anim", "seed.md5anim", writers::BuildMD5Anim(anim));
}

void SeedSounds() {
  std::vector<int16_t> samples(400);
  // A sawtooth from -15000 to 49 * 600 - 15000 = 14400, within 16 bits. The subtraction wraps in
  // size_t, and the cast brings the negative value back.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 50) * 600 - 15000);
  const std::vector<uint8_t> pcm16 = writers::PCM16Bytes(samples);
  Seed("WAV", "mono16.wav",
       writers::BuildWAV({writers::MakeFmtChunk(1, 22050, 16), writers::MakeDataChunk(pcm16)}));
  // Pattern serves as sample data here: its width, height and channels stand for frames, channels
  // and bytes a sample, which must agree with the format chunk.
  Seed("WAV", "stereo8-loop.wav",
       writers::BuildWAV({writers::MakeFmtChunk(2, 11025, 8), writers::MakeDataChunk(Pattern(60, 2, 1)),
                          writers::MakeSmplChunk(1, 2, 40)}));
  Seed("WAV", "stereo24.wav",
       writers::BuildWAV({writers::MakeFmtChunk(2, 48000, 24), writers::MakeDataChunk(Pattern(40, 2, 3))}));
  Seed("WAV", "extensible16.wav",
       writers::BuildWAV(
           {writers::MakeExtensibleFmtChunk(2, 44100, 16, 16), writers::MakeDataChunk(Pattern(50, 2, 2))}));
  std::vector<float> tone(2 * 4410);
  // Halving i gives both channels of a frame the same value, on a ramp from -0.5 to 0.475 that
  // repeats every 40 frames. The 4410 frames last a tenth of a second.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>((i / 2) % 40) / 40.0f - 0.5f;
  const std::string oggPath = TargetFolder("Ogg") + "/tone.ogg";
  // The Ogg writer takes a path instead of returning bytes, so this file bypasses Seed and is
  // counted here.
  if (writers::WriteOggVorbis(oggPath.c_str(), 2, 44100, tone)) ++g_written;
}

void SeedSmallFiles() {
  SeedText("Config", "config.cfg", "1024 768 32 0 8 0 1\n");
  // Stops after two values where config.cfg has eight, so the reader also meets an early end.
  SeedText("Config", "short.cfg", "640 480\n");
  SeedText("CollisionPair", "pair.mce", "100 250 1 700 500\n");
  // A camera path: the record count and then records of 24 bytes.
  std::vector<uint8_t> path = {2, 0, 0, 0};
  // 12 * 4 = 48 bytes make the two records promised by the count, which is stored low byte first.
  const std::vector<uint8_t> records = Pattern(12, 4, 1);
  path.insert(path.end(), records.begin(), records.end());
  Seed("CameraPath", "demoPath.pth", path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  // The result is ignored so that an existing corpus folder can be filled again; its parent must
  // already exist.
  mkdir(g_root.c_str(), 0755);
  SeedImages();
  SeedModels();
  SeedSounds();
  SeedSmallFiles();
  std::printf("seeds: %d files written below %s\n", g_written, g_root.c_str());
  return 0;
}
