// Decode throughput of the image readers on a 2048 × 2048 image in each layout (PCX at the largest
// size its decoder takes, 1728 × 1728), and the time to import the demo level's 3DS file. Every
// file is written by our own writers into a scratch folder first; only the reading is timed.
// Prints one line per case: megapixels per second and milliseconds per decode (best of the runs).
//
// Usage: resources_bench [runs] [level]   (runs per case, 5 by default; the level file, by default
// "Data//Levels//level.3DS" as the content generator writes it beside the program, run from the
// build folder; without it a generated grid of 20 000 triangles stands in)

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "resources/Texture.h"
#include "scene/3DSLoader.h"
#include "writers/BMPWriter.h"
#include "writers/DDSWriter.h"
#include "writers/PCXWriter.h"
#include "writers/TGAWriter.h"
#include "writers/ThreeDSWriter.h"
#include "writers/WAVWriter.h"

namespace {

constexpr int kSide = 2048;
constexpr int kPCXSide = 1728;  // 2 985 984 pixels, inside the decoder's 3 000 000

// A picture with smooth areas and edges, so that run-length coders meet both runs and raw spans.
std::vector<uint8_t> Picture(int side, int channels) {
  std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * channels);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * side + x) * channels];
      const bool band = ((x / 64) + (y / 64)) % 2 == 0;
      for (int c = 0; c < channels; ++c)
        pixel[c] = band ? static_cast<uint8_t>(40 * c + 30) : static_cast<uint8_t>((x * (c + 1) + y) & 0xFF);
    }
  }
  return pixels;
}

void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> BuildPNG(int side, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPNGBytes, nullptr);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < side; ++row)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(row) * side * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Best time of `runs` calls, in seconds.
double BestOf(int runs, const std::function<bool()>& work, bool& allSucceeded) {
  double best = 1e30;
  allSucceeded = true;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    allSucceeded = work() && allSucceeded;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

struct ImageCase {
  const char* name;
  const char* file;
  int side;
  std::vector<uint8_t> bytes;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string folder = "resources_bench_files";
  platform::MakeDirectories(folder.c_str());

  const std::vector<uint8_t> rgb = Picture(kSide, 3);
  const std::vector<uint8_t> rgba = Picture(kSide, 4);
  std::vector<uint8_t> indices(static_cast<size_t>(kSide) * kSide);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = rgb[i * 3];
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
  const std::vector<uint8_t> pcxRGB = Picture(kPCXSide, 3);
  std::vector<uint8_t> pcxIndices(static_cast<size_t>(kPCXSide) * kPCXSide);
  for (size_t i = 0; i < pcxIndices.size(); ++i) pcxIndices[i] = pcxRGB[i * 3];

  std::vector<ImageCase> cases;
  cases.push_back({"TGA 24-bit", "image24.tga", kSide, writers::BuildTGA(kSide, kSide, 3, rgb)});
  cases.push_back(
      {"TGA 32-bit run-length", "image32rle.tga", kSide, writers::BuildTGA(kSide, kSide, 4, rgba, true)});
  cases.push_back({"BMP 24-bit", "image24.bmp", kSide, writers::BuildBMP24(kSide, kSide, rgb)});
  cases.push_back({"BMP 8-bit", "image8.bmp", kSide, writers::BuildBMP8(kSide, kSide, indices, palette)});
  cases.push_back({"PNG RGB", "image.png", kSide, BuildPNG(kSide, rgb)});
  cases.push_back({"PCX 24-bit", "image24.pcx", kPCXSide, writers::BuildPCX24(kPCXSide, kPCXSide, pcxRGB)});
  cases.push_back(
      {"PCX 8-bit", "image8.pcx", kPCXSide, writers::BuildPCX8(kPCXSide, kPCXSide, pcxIndices, palette)});
  cases.push_back(
      {"DDS DXT1 + mipmaps", "image1.dds", kSide, writers::BuildDDSWithMipmaps("DXT1", kSide, kSide, rgba)});
  cases.push_back(
      {"DDS DXT5 + mipmaps", "image5.dds", kSide, writers::BuildDDSWithMipmaps("DXT5", kSide, kSide, rgba)});

  // The readers print a line or two per DDS file; keep the report readable.
  printf("%-24s %10s %12s %10s\n", "case", "file MB", "Mpixel/s", "ms");
  for (const ImageCase& c : cases) {
    const std::string path = folder + "/" + c.file;
    if (!writers::WriteFileBytes(path.c_str(), c.bytes)) {
      printf("%-24s cannot write %s\n", c.name, path.c_str());
      continue;
    }
    CTexture texture;
    bool succeeded = false;
    fflush(stdout);
    FILE* savedOutput = stdout;
    stdout = fopen("/dev/null", "w");
    const double seconds = BestOf(
        runs, [&] { return texture.LoadImageFile(path.c_str()); }, succeeded);
    fclose(stdout);
    stdout = savedOutput;
    const double megapixels = static_cast<double>(c.side) * c.side / 1e6;
    printf("%-24s %10.2f %12.1f %10.2f%s\n", c.name, c.bytes.size() / 1e6, megapixels / seconds,
           seconds * 1e3, succeeded ? "" : "  (FAILED)");
    if (succeeded) printf("result \"decode %s\" %.2f %.3f ms\n", c.name, megapixels, seconds * 1e3);
  }

  // The demo level as the generator writes it, or a stand-in grid when it has not been generated.
  std::string levelPath = argc > 2 ? argv[2] : "Data//Levels//level.3DS";
  if (!platform::FileExists(levelPath.c_str())) {
    writers::ThreeDSScene scene;
    writers::ThreeDSMesh grid;
    grid.name = "grid";
    const int cells = 100;
    for (int y = 0; y <= cells; ++y) {
      for (int x = 0; x <= cells; ++x)
        grid.positions.insert(grid.positions.end(), {float(x), float(y), 0.0f});
    }
    for (int y = 0; y < cells; ++y) {
      for (int x = 0; x < cells; ++x) {
        const uint16_t corner = static_cast<uint16_t>(y * (cells + 1) + x);
        grid.indices.insert(grid.indices.end(),
                            {corner, uint16_t(corner + 1), uint16_t(corner + cells + 2), corner,
                             uint16_t(corner + cells + 2), uint16_t(corner + cells + 1)});
      }
    }
    scene.meshes.push_back(grid);
    levelPath = folder + "/grid.3ds";
    writers::Write3DS(levelPath.c_str(), scene);
    printf("(%s not found: importing a generated grid instead)\n",
           argc > 2 ? argv[2] : "Data//Levels//level.3DS");
  }
  C3DSModel model;
  bool imported = false;
  const double seconds = BestOf(
      runs,
      [&] {
        C3DSLoader loader;
        return loader.Import3DS(&model, levelPath.c_str());
      },
      imported);
  int triangles = 0;
  for (const C3DSObject& object : model.objects) triangles += object.numFaces;
  printf("%-24s %d objects, %d triangles, %d materials: %.2f ms%s\n", "3DS level import", model.numObjects,
         triangles, model.numMaterials, seconds * 1e3, imported ? "" : "  (FAILED)");
  return 0;
}
