#include "effects/Water.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Report.h"
#include "effects/DefinitionReader.h"
#include "effects/EffectResources.h"
#include "effects/Random.h"
#include "math/Pi.h"
#include "platform/Clock.h"
#include "renderer/Camera.h"
#include "renderer/GLState.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/MeshDraw.h"
#include "renderer/ProgramParameter.h"
#include "renderer/Renderer.h"
#include "renderer/TransformScope.h"
#include "scene/MaterialPass.h"

namespace {

constexpr double kTwoPi = 2.0 * static_cast<double>(kPi);  // 2 pi in single precision, widened
constexpr double kInverseGravity = 0.10197162129779283;
constexpr int kWordSize = 256;

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace

// Splits a - 1 into a whole part n and a fraction, then moves linearly from n! to (n + 1)!. For a
// = 3.5, n is 2 and the fraction 0.5, so the result is (1 + 2 * 0.5) * 2 = 4, halfway between 2! =
// 2 and 3! = 6.
double GammaApprox(double a) {
  const double x = a - 1.0;
  const double n = std::floor(x);
  double factorial = 1.0;  // n!, and 1 when n <= 0
  // Past 170! a double is infinite anyway; the bound keeps a wild argument from looping.
  for (double k = 2.0; k <= n && k <= 171.0; k += 1.0) factorial *= k;
  return (1.0 + n * (x - n)) * factorial;
}

// The definition must load first, because it supplies the wanted grid size. The cell sizes use the
// accepted cols and rows, so a refused grid gives 0 instead of a division by zero; an extent of
// 640 over 64 columns gives 10.
CWater::CWater(const char* name, CVector3 newOrigin, CVector3 size, CVector3 boxMin, CVector3 boxMax) {
  const std::string path = std::string("Data//Waters//") + name;
  LoadDefinition(path.c_str());
  origin = newOrigin;
  heightScale = 1.0f;
  bounds.Set(boxMin.x, boxMin.y, boxMin.z, boxMax.x, boxMax.y, boxMax.z);
  AllocateGrid(gridColsWanted, gridRowsWanted);
  cellX = cols > 0 ? size.x / static_cast<float>(cols) : 0.0f;
  cellZ = rows > 0 ? size.z / static_cast<float>(rows) : 0.0f;
}

// Reads the fields in the file's fixed order. Each group is stored only when all of it was read,
// so a broken group leaves the earlier values in place and reading goes on; the final Failed()
// check tells the caller.
bool CWater::ReadDefinition(CDefinitionReader& reader) {
  if (!reader.ReadKeyword("USERDEFINE")) return false;
  char first[kWordSize], second[kWordSize], third[kWordSize];
  if (reader.ReadWord(first, kWordSize) && reader.ReadWord(second, kWordSize) &&
      reader.ReadWord(third, kWordSize)) {
    programKind = first;
    programFirst = second;
    programSecond = third;
  }
  int values[4];
  if (reader.ReadWord(first, kWordSize) && reader.ReadWord(second, kWordSize) && reader.ReadInt(values[0])) {
    textureKindName = first;
    textureName = second;
    textureUseDefault = values[0];
  }
  if (reader.ReadInts(values, 4))
    for (int i = 0; i < 4; ++i) colour[i] = static_cast<float>(values[i]) * 0.001f;
  // It must still be read, or the grid size would be taken from the wrong numbers.
  reader.ReadInt(values[0]);  // a flag that does not change the water
  if (reader.ReadInts(values, 2)) {
    gridColsWanted = values[0];
    gridRowsWanted = values[1];
  }
  if (reader.ReadInts(values, 2)) {
    windSpeed = values[0] * 0.001;
    windDirection = values[1] * 0.001;
  }
  if (reader.ReadInt(values[0])) {
    // GenerateWaves fills waves[] up to this count, so the limit keeps it inside the array.
    if (values[0] < 0 || values[0] > kMaxWaves) return reader.Reject("the wave count is outside 0 to 256");
    wavesWanted = values[0];
  }
  return !reader.Failed();
}

void CWater::LoadDefinition(const char* path) {
  definitionPath = path;
  CDefinitionReader reader;
  if (!reader.Open(path)) {
    Report("effects", "Water file %s cannot be read; no water surface is drawn there.", path);
    return;
  }
  if (!ReadDefinition(reader)) {
    if (reader.Failed())
      Report("effects", "Water file %s is damaged (%s); the values read before stay.", path,
             reader.Problem());
    else
      Report("effects", "Water file %s does not start with USERDEFINE; no water surface is drawn there.",
             path);
  }
  if (programKind == "ASM") {
    programsPresent = true;
    programType = PROGRAM_ASM;
    vertexProgram = LoadEffectProgram(programFirst.c_str(), CARBProgram::VERTEX_PROGRAM);
    fragmentProgram = LoadEffectProgram(programSecond.c_str(), CARBProgram::FRAGMENT_PROGRAM);
  } else if (programKind == "GLSL") {
    programsPresent = true;
    programType = PROGRAM_GLSL;
    glslProgram = LoadEffectGLSLProgram(programFirst.c_str(), programSecond.c_str());
  }
  if (textureKindName == "TEX2D") {
    textureKind = TEX_2D;
    if (textureUseDefault == 0) texture2D = LoadEffectTexture(textureName.c_str());
    if (textureUseDefault == 1) texture2D = LoadEffectTexture("initTexture.tga");
  } else if (textureKindName == "TEXCUBE") {
    textureKind = TEX_CUBE_MAP;
    if (textureUseDefault == 0) cubeMap = LoadEffectCubeMap(textureName.c_str());
    if (textureUseDefault == 1) cubeMap = LoadEffectCubeMap("initTexturecube");
  }
}

// Empties the grid before checking the new size, so a refusal leaves 0 x 0 rather than the old
// grid. A request for 0 x 0 passes silently as no grid, while 0 x 64 is reported.
void CWater::AllocateGrid(int newCols, int newRows) {
  cols = rows = 0;
  heights.clear();
  normals.clear();
  if (newCols == 0 && newRows == 0) return;
  // The drawing tiles the grid by masking indices with size - 1, which only works for powers of two.
  if (!IsPowerOfTwo(newCols) || !IsPowerOfTwo(newRows) || newCols > kMaxGridSide || newRows > kMaxGridSide) {
    Report("effects",
           "Water %s: a grid of %d x %d is not two powers of two up to %d; the water is left flat.",
           definitionPath.c_str(), newCols, newRows, kMaxGridSide);
    return;
  }
  cols = newCols;
  rows = newRows;
  heights.assign(static_cast<size_t>(cols) * rows, 0.0f);
  normals.assign(static_cast<size_t>(cols) * rows * 3, 0.0f);
}

// The exponential suppresses waves slower than the peak and lets the value rise towards a ceiling
// above it: the exponent is -20 at half the peak frequency, -1.25 at the peak and about -0.08 at
// twice it.
double CWater::Spectrum(double f) const {
  const double r = f / peak;
  const double twoPi = static_cast<double>(2.0f * kPi);
  return 0.7789801122022498 * std::exp(-1.25 / (r * r * r * r)) / (twoPi * twoPi * twoPi * twoPi);
}

// Weights a wave by its angle from the wind. The exponent s is largest near the peak, where the
// lobe is narrowest: 6.97 at the peak, but about 0.22 at half and 0.31 at four times its
// frequency. Squaring the cosine keeps the base from going negative, for which pow with a
// fractional exponent gives NaN.
double CWater::Spreading(double f, double angle) const {
  const double r = f / peak;
  const double s = f > peak ? 9.77 * std::pow(r, -2.5) : 6.97 * std::pow(r, 5.0);
  const double halfCos = std::cos(angle / 2.0);
  return GammaApprox(s + 1.0) * std::pow(halfCos * halfCos, s) /
         (GammaApprox(s + 0.5) * 2.0 * std::sqrt(static_cast<double>(kPi)));
}

// Draws waves from the spectrum around the peak frequency of the wind. A wave too small to see
// is drawn again; the number of draws is bounded so that hopeless parameters still end.
void CWater::GenerateWaves() {
  peak = 1.2748645 / windSpeed;
  waveCount = 0;
  int draws = 0;
  while (waveCount < wavesWanted && draws < kMaxWaveDraws) {
    ++draws;
    CWaveComponent& wave = waves[waveCount];
    const double c = RandomInt() / 16384.0 * 0.5 + peak - 0.5;
    if (!(c > 0.0)) continue;
    const double omegaC = kTwoPi * c;
    wave.wavelength = kTwoPi / (omegaC * omegaC * kInverseGravity);
    wave.wavenumber = kTwoPi / wave.wavelength;
    wave.angularFrequency = std::sqrt(wave.wavenumber * 9.80665);
    wave.frequency = wave.angularFrequency * (1.0 / kTwoPi);
    wave.period = 1.0 / wave.frequency;
    wave.direction = (RandomInt() / 16384.0 + 0.5) * static_cast<double>(kPi);
    wave.halfCosine = std::cos(wave.direction) * 0.5;
    wave.halfSine = std::sin(wave.direction) * 0.5;
    const double phase = RandomInt() * (kTwoPi / 32768.0);  // a whole turn over rand's range
    const double amplitude =
        0.5 * std::sqrt(Spectrum(wave.frequency) * Spreading(wave.frequency, wave.direction - windDirection) *
                        96.7877613866724 / (10.0 * wave.frequency * wave.wavenumber));
    wave.amplitudeCos = amplitude * std::cos(phase);
    wave.amplitudeSin = amplitude * std::sin(phase);
    // A non-finite amplitude (no wind) would turn the whole surface into NaN.
    if (std::fabs(wave.amplitudeCos) >= kMinAmplitude && std::isfinite(amplitude)) ++waveCount;
  }
  if (waveCount < wavesWanted) {
    Report("effects", "Water %s: only %d of %d waves found in %d draws; the water keeps those.",
           definitionPath.c_str(), waveCount, wavesWanted, kMaxWaveDraws);
  }
  for (size_t i = 0; i < normals.size(); i += 3) {
    normals[i] = 0.0f;
    normals[i + 1] = 1.0f;
    normals[i + 2] = 0.0f;
  }
}

void CWater::Update() { UpdateAt(static_cast<float>(GetTickCount() * 0.002)); }

// The phase of wave w at row i, column j is j x c + i x s + p(t), with c = cos theta/2 x omega,
// s = sin theta/2 x omega and p(t) = t x omega + A sin phi. The sines and cosines of j x c and i x s
// do not change from frame to frame: they are tabled once per grid and wave set, and each frame
// takes two of p(t) per wave. A point's sine is then sin(j c + (i s + p)) by the angle-sum rule,
// two products per wave instead of a call to sin. The sum differs from the direct one only by
// rounding, some 1e-13 of a unit, which reaches a float height about once in 100 000 points, by
// one unit in its last place.
void CWater::MakePhaseTables() {
  tableCols = cols;
  tableRows = rows;
  tableWaves.assign(waves, waves + waveCount);
  const size_t n = static_cast<size_t>(waveCount);
  columnCos.resize(n * cols);
  columnSin.resize(n * cols);
  rowCos.resize(n * rows);
  rowSin.resize(n * rows);
  for (int w = 0; w < waveCount; ++w) {
    const double columnStep = waves[w].halfCosine * waves[w].angularFrequency;
    const double rowStep = waves[w].halfSine * waves[w].angularFrequency;
    for (int j = 0; j < cols; ++j) {
      columnCos[w * cols + j] = std::cos(j * columnStep);
      columnSin[w * cols + j] = std::sin(j * columnStep);
    }
    for (int i = 0; i < rows; ++i) {
      rowCos[w * rows + i] = std::cos(i * rowStep);
      rowSin[w * rows + i] = std::sin(i * rowStep);
    }
  }
}

bool CWater::PhaseTablesCurrent() const {
  if (tableCols != cols || tableRows != rows || static_cast<int>(tableWaves.size()) != waveCount)
    return false;
  for (int w = 0; w < waveCount; ++w) {
    const CWaveComponent& a = waves[w];
    const CWaveComponent& b = tableWaves[w];
    if (a.halfCosine != b.halfCosine || a.halfSine != b.halfSine || a.angularFrequency != b.angularFrequency)
      return false;
  }
  return true;
}

void CWater::UpdateAt(float t) {
  if (!PhaseTablesCurrent()) MakePhaseTables();
  // Each wave's time phase once a frame, as a cosine and sine scaled by its amplitude.
  frameCos.resize(waveCount);
  frameSin.resize(waveCount);
  for (int w = 0; w < waveCount; ++w) {
    const double phase = t * waves[w].angularFrequency + waves[w].amplitudeSin;
    frameCos[w] = std::cos(phase) * waves[w].amplitudeCos;
    frameSin[w] = std::sin(phase) * waves[w].amplitudeCos;
  }
  rowSum.resize(cols);
  for (int i = 0; i < rows; ++i) {
    std::fill(rowSum.begin(), rowSum.end(), 0.0);
    for (int w = 0; w < waveCount; ++w) {
      // A cos(i s + p) and A sin(i s + p) of this row.
      const double rc = rowCos[w * rows + i], rs = rowSin[w * rows + i];
      const double scaledCos = rc * frameCos[w] - rs * frameSin[w];
      const double scaledSin = rs * frameCos[w] + rc * frameSin[w];
      const double* cc = &columnCos[w * cols];
      const double* cs = &columnSin[w * cols];
      for (int j = 0; j < cols; ++j) rowSum[j] += cs[j] * scaledCos + cc[j] * scaledSin;
    }
    for (int j = 0; j < cols; ++j) heights[i * cols + j] = static_cast<float>(rowSum[j]);
  }
  // Neighbours wrap around the edges, matching the tiling of the drawn grid.
  for (int i = 0; i < rows; ++i) {
    const int up = (i + 1) % rows;
    const int down = (i + rows - 1) % rows;
    for (int j = 0; j < cols; ++j) {
      const int rightCol = (j + 1) % cols;
      const int leftCol = (j + cols - 1) % cols;
      float* normal = &normals[(i * cols + j) * 3];
      normal[0] = heights[i * cols + rightCol] - heights[i * cols + leftCol];
      normal[1] = 5.0f;
      normal[2] = heights[up * cols + j] - heights[down * cols + j];
    }
  }
}

void CWater::Draw(const CCamera& camera) {
  // No grid (missing or refused definition): nothing to draw, and nothing to index.
  if (cols == 0 || rows == 0) return;
  CRenderer* renderer = CRenderer::Instance();
  CTransformScope transform;
  GLState().DepthMask(GL_FALSE);
  // The water is one material drawn as the ambient pass draws: its program pair and its sky's cube
  // map on unit 0; every other unit is left empty for the fixed-function drawing without programs.
  CMaterial material;
  const bool arbPair = programsPresent && programType == PROGRAM_ASM;
  material.hasVertexProgram = material.hasAmbientProgram = arbPair ? 1 : 0;
  material.vertexProgram = vertexProgram;
  material.ambientProgram = fragmentProgram;
  if (textureKind == TEX_CUBE_MAP) {
    material.maps[0].used = 1;
    material.maps[0].target = GL_TEXTURE_CUBE_MAP_ARB;
    material.maps[0].texture = cubeMap;
  }
  CMaterialPass materials(RENDER_PASS_AMBIENT);
  materials.Apply(material);
  materials.SetParameter(GL_FRAGMENT_PROGRAM_ARB, PP_WATER_STRENGTH, colour[3], colour[3], colour[3], 1.0f);
  materials.SetParameter(GL_VERTEX_PROGRAM_ARB, PP_CAMERA_POSITION, camera.position.x, camera.position.y,
                         camera.position.z, 1.0f);
  GLState().Enable(GL_BLEND);
  SetDrawColor(0.0f, 0.5f, 0.5f, 1.0f);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  if (renderer->referenceDrawing)
    DrawStripsImmediate();
  else
    DrawStripsFromArray();
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  materials.End();
  GLState().Disable(GL_BLEND);
  GLState().DepthMask(GL_TRUE);
}

void CWater::DrawStripsImmediate() const {
  const int halfCols = cols / 2;
  const int halfRows = rows / 2;
  for (int i = 0; i <= rows; ++i) {
    const int row0 = i & (rows - 1);
    const int row1 = (i + 1) & (rows - 1);
    const float z0 = (i - halfRows) * cellZ + origin.z;
    const float z1 = (i + 1 - halfRows) * cellZ + origin.z;
    CImmediateBatch strip(BATCH_QUAD_STRIP);
    for (int j = 0; j <= cols; ++j) {
      const int col = j & (cols - 1);
      const float x = (j - halfCols) * cellX + origin.x;
      const float* normal0 = NormalAt(row0, col);
      strip.Normal(normal0[0], normal0[1], normal0[2]);
      strip.Vertex(x, HeightAt(row0, col) * heightScale + origin.y, z0);
      const float* normal1 = NormalAt(row1, col);
      strip.Normal(normal1[0], normal1[1], normal1[2]);
      strip.Vertex(x, HeightAt(row1, col) * heightScale + origin.y, z1);
    }
  }
}

// The same vertices, computed the same way, in one array and one draw. Strip i runs between the
// vertex rows i and i + 1, so the array holds rows + 2 rows of cols + 1 vertices (x, y, z, nx, ny,
// nz), each computed once for the two strips that share it, and the strips are joined into one
// indexed strip: after a strip's last vertex the index list repeats it twice, then the next
// strip's first vertex twice, which adds three quads of no area between them. Every other quad is the
// immediate one, in the same order, and the shared vertices are transformed once instead of twice.
void CWater::DrawStripsFromArray() {
  constexpr int kVertexFloats = 6;
  const int rowVertices = cols + 1;
  const size_t floats = static_cast<size_t>(rows + 2) * rowVertices * kVertexFloats;
  if (indexedCols != cols || indexedRows != rows) {
    indexedCols = cols;
    indexedRows = rows;
    drawVertices.resize(floats);
    drawIndices.clear();
    for (int i = 0; i <= rows; ++i) {
      const unsigned top = static_cast<unsigned>(i * rowVertices);
      const unsigned bottom = top + static_cast<unsigned>(rowVertices);
      if (i > 0) {
        const unsigned last = drawIndices.back();
        drawIndices.insert(drawIndices.end(), {last, last, top, top});
      }
      for (int j = 0; j <= cols; ++j) {
        drawIndices.push_back(top + static_cast<unsigned>(j));
        drawIndices.push_back(bottom + static_cast<unsigned>(j));
      }
    }
  }
  const int halfCols = cols / 2;
  const int halfRows = rows / 2;
  float* vertex = drawVertices.data();
  for (int r = 0; r <= rows + 1; ++r) {
    const int row = r & (rows - 1);
    const float z = (r - halfRows) * cellZ + origin.z;
    for (int j = 0; j <= cols; ++j, vertex += kVertexFloats) {
      const int col = j & (cols - 1);
      const float* normal = NormalAt(row, col);
      vertex[0] = (j - halfCols) * cellX + origin.x;
      vertex[1] = HeightAt(row, col) * heightScale + origin.y;
      vertex[2] = z;
      vertex[3] = normal[0];
      vertex[4] = normal[1];
      vertex[5] = normal[2];
    }
  }
  const GLsizei stride = kVertexFloats * sizeof(float);
  {
    CMeshDraw mesh;
    mesh.Positions(stride, drawVertices.data());
    mesh.Normals(stride, drawVertices.data() + 3);
    mesh.DrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(drawIndices.size()), GL_UNSIGNED_INT,
                      drawIndices.data());
  }
  // What the last immediate vertex leaves current.
  const float* last = &drawVertices[floats - 3];
  SetDrawNormal(last[0], last[1], last[2]);
}
