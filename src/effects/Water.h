#pragma once
// A rippling water surface: a tiling height grid over a level mesh's box whose heights are the sum
// of up to 256 sine waves. The waves' wavelengths, directions and amplitudes are drawn once from
// an ocean wave spectrum driven by the wind; each visible frame re-evaluates the heights at the
// clock time, and the grid is drawn as additive quad strips, optionally through an ARB program pair
// and a cube map. The strips are drawn from a vertex array, or, with the renderer's reference
// drawing, vertex by vertex in immediate mode.

#include <string>
#include <vector>

#include "math/BoundingBox.h"
#include "math/Vector3.h"
#include "resources/ProgramKind.h"

class CCamera;
class CDefinitionReader;

struct CWaveComponent {
  double direction = 0.0;   // angle theta
  double halfCosine = 0.0;  // cos theta x 0.5
  double halfSine = 0.0;    // sin theta x 0.5
  double wavelength = 0.0;
  double wavenumber = 0.0;
  double angularFrequency = 0.0;
  double frequency = 0.0;
  double period = 0.0;
  double amplitudeCos = 0.0;  // A cos phi
  double amplitudeSin = 0.0;  // A sin phi
};

// Factorial-based stand-in for the gamma function: (a - 1)! at whole numbers, linear between them.
double GammaApprox(double a);

class CWater {
 public:
  static constexpr int kMaxWaves = 256;
  // Largest grid side taken from a definition; both sides must be powers of two for the tiling.
  static constexpr int kMaxGridSide = 1024;
  // Draws allowed while looking for waves: parameters whose amplitudes all fall below the
  // threshold would otherwise keep drawing for ever.
  static constexpr int kMaxWaveDraws = 200000;
  static constexpr double kMinAmplitude = 0.0001;

  // name is the mesh's material name; origin the grid centre (box centre x, top y, centre z);
  // size the box extents; boxMin and boxMax its corners for the visibility test.
  CWater(const char* name, CVector3 origin, CVector3 size, CVector3 boxMin, CVector3 boxMax);
  CWater(const CWater&) = delete;
  CWater& operator=(const CWater&) = delete;

  void LoadDefinition(const char* path);
  // The reading alone, without GL: programs and textures are kept by name for LoadDefinition.
  bool ReadDefinition(CDefinitionReader& reader);
  // Flat grid of zero heights; a size that is not a power of two within the bound gives no grid.
  void AllocateGrid(int cols, int rows);
  void GenerateWaves();
  // Heights and normals at the operating system's clock time.
  void Update();
  // The same at a given wave time t (clock milliseconds x 0.002).
  void UpdateAt(float t);
  void Draw(const CCamera& camera);

  double Spectrum(double f) const;
  double Spreading(double f, double angle) const;

  float HeightAt(int row, int col) const { return heights[row * cols + col]; }
  const float* NormalAt(int row, int col) const { return &normals[(row * cols + col) * 3]; }

  int waveCount = 0;
  CWaveComponent waves[kMaxWaves];
  double peak = 0.0;
  double windSpeed = 0.0, windDirection = 0.0;
  int wavesWanted = 0;
  int cols = 0, rows = 0;
  std::vector<float> heights;
  std::vector<float> normals;
  bool programsPresent = false;
  ProgramKind programType = PROGRAM_NONE;  // an ARB assembly pair or a GLSL pair
  unsigned vertexProgram = 0, fragmentProgram = 0;
  unsigned glslProgram = 0;
  int textureKind = 0;  // the renderer's TEX_2D for "TEX2D", TEX_CUBE_MAP for "TEXCUBE"
  unsigned texture2D = 0;
  unsigned cubeMap = 0;
  float colour[4] = {};
  CVector3 origin;
  float cellX = 0.0f, cellZ = 0.0f;
  float heightScale = 1.0f;
  CBoundingBox bounds;

  // What the definition named, kept between reading and loading.
  std::string programKind, programFirst, programSecond;
  std::string textureKindName, textureName;
  int textureUseDefault = -1;
  int gridColsWanted = 0, gridRowsWanted = 0;
  std::string definitionPath;

  // The strips' positions and normals as drawn from the array, and the index list that joins the
  // strips, kept between frames; the list is made again only when the grid changes.
  std::vector<float> drawVertices;
  std::vector<unsigned> drawIndices;
  int indexedCols = 0, indexedRows = 0;  // the grid the two were made for

  // The sines and cosines of the waves' phase steps along the columns and rows (wave-major), the
  // waves and grid they were made for, and the per-frame work arrays of UpdateAt.
  std::vector<double> columnCos, columnSin, rowCos, rowSin;
  std::vector<CWaveComponent> tableWaves;
  int tableCols = 0, tableRows = 0;
  std::vector<double> frameCos, frameSin, rowSum;

 private:
  void MakePhaseTables();
  // False when the grid or a wave's direction or frequency has changed since the tables were made.
  bool PhaseTablesCurrent() const;
  // Both draw the rows + 1 strips in order, leaving the last vertex's normal current.
  void DrawStripsImmediate() const;
  void DrawStripsFromArray();
};
