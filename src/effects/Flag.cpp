/*
 * Turns a text definition into a wind-blown cloth and its pole, then simulates and draws them. The
 * constructor builds the grid first and reads the definition second, so a failed read still leaves
 * a valid mesh. Simulate moves the vertices in place through pointers the simulation holds into
 * the vertex array, and Draw sends that same array, so a frame's Simulate belongs before its Draw.
 * Placement gathers in one matrix, while the definition's scale stays apart and goes to the
 * material pass.
 */
#include "effects/Flag.h"

#include <cmath>

#include "base/Report.h"
#include "effects/DefinitionReader.h"
#include "effects/EffectResources.h"
#include "effects/Random.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/MeshDraw.h"
#include "renderer/Renderer.h"
#include "renderer/TransformScope.h"
#include "scene/MaterialPass.h"

namespace {
constexpr int kWordSize = 256;
constexpr float kSpacing = 6.6666665f;
constexpr int kPoleSegments = 16;
}  // namespace

// Load's result is dropped here: after an unreadable file the object still exists, with scale at
// 0. Load requests textures and programs, so a GL context must be current.
CFlag::CFlag(const char* path) {
  BuildMesh();
  Load(path);
}

void CFlag::BuildMesh() {
  // Each column gives the lower row's vertex, then the upper one's: 48, 0, 49, 1 and so on.
  for (int k = 0; k < kColumns; ++k) {
    stripIndices[2 * k] = static_cast<unsigned short>(k + kColumns);
    stripIndices[2 * k + 1] = static_cast<unsigned short>(k);
  }
  // Triangle i of a strip is (i, i + 1, i + 2) with the first two swapped for odd i: the order GL
  // itself takes them in, so the same triangles reach the rasteriser.
  int next = 0;
  for (int r = 0; r < kRows - 1; ++r) {
    const int rowStart = r * kColumns;
    for (int i = 0; i + 2 < kStripIndexCount; ++i) {
      const int odd = i & 1;
      // For row 0, i = 0 gives 48, 0, 49 and i = 1 gives 49, 0, 1, so both triangles keep one
      // winding. The largest index is 40 * 48 + 95 = 2015, the last vertex.
      gridIndices[next++] = static_cast<unsigned short>(rowStart + stripIndices[i + odd]);
      gridIndices[next++] = static_cast<unsigned short>(rowStart + stripIndices[i + 1 - odd]);
      gridIndices[next++] = static_cast<unsigned short>(rowStart + stripIndices[i + 2]);
    }
  }
  // Row 0 is the top edge.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      CFlagVertex& vertex = vertices[r * kColumns + c];
      // The grid hangs from y = 41 * 6.67 = 273.3 down to 0 and reaches x = 47 * 6.67 = 313.3.
      // These positions also set the springs' rest lengths, so they must be final before
      // BuildParticles runs.
      vertex.position.Set(c * kSpacing, (kRows - 1 - r) * kSpacing, 0.0f);
      vertex.normal.Zero();
      // The factors are 1/47 and 1/41, so the last column and the last row land on texture
      // coordinate 1.
      vertex.u = c * 0.021276595f;
      vertex.v = r * 0.024390243f;
    }
  }
  sim.BuildParticles(kColumns, kRows, &vertices[0].position, &vertices[0].normal, sizeof(CFlagVertex));
  // Column 0 lies along the pole. Pinning has to follow BuildParticles, which creates the
  // particles.
  for (int r = 0; r < kRows; ++r) sim.particles[r * kColumns].pinned = true;
  windOffset.Zero();
  model.Identity();
}

bool CFlag::ReadDefinition(CDefinitionReader& reader) {
  if (!reader.ReadKeyword("USERDEFINE")) return false;
  char words[4][kWordSize];
  std::string* kinds[2] = {&clothProgramKind, &poleProgramKind};
  std::string* names[2] = {clothPrograms, polePrograms};
  // Each part is four words: a kind, then three program names. They are stored only when all four
  // were read, so a part is never half filled. No early return is needed after a failure, because
  // every later read fails too and leaves its fields as they were.
  for (int part = 0; part < 2; ++part) {
    bool complete = true;
    for (int w = 0; w < 4 && complete; ++w) complete = reader.ReadWord(words[w], kWordSize);
    if (!complete) break;
    *kinds[part] = words[0];
    for (int p = 0; p < 3; ++p) names[part][p] = words[p + 1];
  }
  if (reader.ReadWord(words[0], kWordSize) && reader.ReadWord(words[1], kWordSize)) {
    clothTexturePath = words[0];
    poleTexturePath = words[1];
  }
  int values[3];
  if (reader.ReadInts(values, 2)) {
    clothParameter = values[0];
    poleParameter = values[1];
  }
  if (reader.ReadInt(values[0])) gusty = values[0] > 0;
  // The file holds integers in thousandths: 1500 becomes a scale of 1.5.
  if (reader.ReadInt(values[0])) scale = values[0] * 0.001f;
  if (reader.ReadInts(values, 3))
    windDirection.Set(values[0] * 0.001f, values[1] * 0.001f, values[2] * 0.001f);
  return !reader.Failed();
}

bool CFlag::Load(const char* path) {
  CDefinitionReader reader;
  if (!reader.Open(path)) {
    // Its scale comes from the file, and a scale of 0 leaves nothing on screen.
    Report("effects", "Flag file %s cannot be read; the flag and its pole are not drawn.", path);
    return false;
  }
  // A failed read does not end the load: whatever was stored before the failure is still requested
  // below, and the result stays true.
  if (!ReadDefinition(reader)) {
    if (reader.Failed())
      Report("effects", "Flag file %s is damaged (%s); the values read before stay.", path, reader.Problem());
    else
      Report("effects", "Flag file %s does not start with USERDEFINE; the flag and its pole are not drawn.",
             path);
  }
  if (clothProgramKind == "ASM") {
    clothVertexProgram = LoadEffectProgram(clothPrograms[0].c_str(), CARBProgram::VERTEX_PROGRAM);
    clothFragmentProgram = LoadEffectProgram(clothPrograms[1].c_str(), CARBProgram::FRAGMENT_PROGRAM);
    clothFragmentProgram2 = LoadEffectProgram(clothPrograms[2].c_str(), CARBProgram::FRAGMENT_PROGRAM);
  }
  if (poleProgramKind == "ASM") {
    poleVertexProgram = LoadEffectProgram(polePrograms[0].c_str(), CARBProgram::VERTEX_PROGRAM);
    poleFragmentProgram = LoadEffectProgram(polePrograms[1].c_str(), CARBProgram::FRAGMENT_PROGRAM);
    poleFragmentProgram2 = LoadEffectProgram(polePrograms[2].c_str(), CARBProgram::FRAGMENT_PROGRAM);
  }
  // The two paths are stored together or not at all, so testing one covers both.
  if (!clothTexturePath.empty()) {
    clothTexture = LoadEffectTexture(clothTexturePath.c_str());
    poleTexture = LoadEffectTexture(poleTexturePath.c_str());
  }
  return true;
}

void CFlag::Translate(float x, float y, float z) { model.Translate(CVector3(x, y, z)); }

void CFlag::Scale(float x, float y, float z) { model.Scale(x, y, z); }

void CFlag::Simulate(float dt) {
  // One draw whose value is not used: it keeps the generator's sequence where the effects expect it.
  (void)RandomInt();
  // A draw of 0 gives 0.3 and one of 32767 gives 0.8. Without gusts the strength keeps its earlier
  // value, which starts at 0.
  if (gusty) windStrength = RandomInt() * 1.5259255e-05f + 0.3f;
  // Rebuilt from the wind direction on each call, with the constant downward pull of 70 kept in y.
  sim.force.Set(350.0f * windDirection.x, 350.0f * windDirection.y - 70.0f, 350.0f * windDirection.z);
  // Larger steps make the stiff springs unstable.
  if (dt >= 0.01f) dt = 0.01f;
  // The noise is sampled at a point that slides against the wind. It uses the capped step, so it
  // stays in time with the cloth: a frame of 0.016 s counts as 0.01 s, or 5 units for a wind of
  // length 1.
  windOffset.x -= dt * 500.0f * windDirection.x;
  windOffset.y -= dt * 500.0f * windDirection.y;
  windOffset.z -= dt * 500.0f * windDirection.z;
  sim.Step(dt, windStrength * dt, windOffset);
  sim.ComputeNormals();
}

void CFlag::SetAmbientPrograms(unsigned vertexProgram, unsigned fragmentProgram) {
  ambientVertexProgram = vertexProgram;
  ambientFragmentProgram = fragmentProgram;
}

CMaterial CFlag::PartMaterial(bool pole, RenderPass pass) const {
  CMaterial material;
  const bool ambient = pass == RENDER_PASS_AMBIENT;
  // Only the vertex program depends on the pass here. Both fragment programs are filled in each
  // time, and a name of 0 clears the matching flag.
  material.vertexProgram = ambient ? ambientVertexProgram : (pole ? poleVertexProgram : clothVertexProgram);
  material.hasVertexProgram = material.vertexProgram != 0;
  material.ambientProgram = ambientFragmentProgram;
  material.hasAmbientProgram = material.ambientProgram != 0;
  material.lightProgram = pole ? poleFragmentProgram : clothFragmentProgram;
  material.hasLightProgram = material.lightProgram != 0;
  material.maps[0].texture = pole ? poleTexture : clothTexture;
  material.maps[0].used = 1;
  material.lightParameter = static_cast<float>(pole ? poleParameter : clothParameter);
  return material;
}

void CFlag::Draw(bool drawPole, RenderPass pass) {
  if (!clothInView && !drawPole) return;
  CTransformScope transform;
  CModelView::Multiply(model.Data());
  CMaterialPass materials(pass, CVector3(scale, scale, scale));
  if (clothInView) {
    materials.Apply(PartMaterial(false, pass));
    DrawCloth();
  }
  if (drawPole) {
    materials.Apply(PartMaterial(true, pass));
    DrawPole();
  }
  materials.End();
}

void CFlag::DrawCloth() {
  CMeshDraw mesh;
  if (CRenderer::Instance()->referenceDrawing) {
    // One index list serves every pair of rows; only the array pointers move.
    for (int r = 0; r < kRows - 1; ++r) {
      // Moving the arrays by one row makes index 48 mean the first vertex of the row below.
      const CFlagVertex* row = &vertices[r * kColumns];
      mesh.Positions(sizeof(CFlagVertex), &row->position);
      mesh.Normals(sizeof(CFlagVertex), &row->normal);
      mesh.TexCoords(0, 2, sizeof(CFlagVertex), &row->u);
      mesh.DrawElements(GL_TRIANGLE_STRIP, kStripIndexCount, GL_UNSIGNED_SHORT, stripIndices);
    }
    return;
  }
  // All the strips in one draw: the driver sets up and copies the grid once, not per row.
  mesh.Positions(sizeof(CFlagVertex), &vertices[0].position);
  mesh.Normals(sizeof(CFlagVertex), &vertices[0].normal);
  mesh.TexCoords(0, 2, sizeof(CFlagVertex), &vertices[0].u);
  mesh.DrawElements(GL_TRIANGLES, kGridIndexCount, GL_UNSIGNED_SHORT, gridIndices);
}

CBoundingBox CFlag::PlacedClothBounds() const {
  CBoundingBox box;
  bool started = false;
  // The simulation moves the vertices, so the box holds only until the next Simulate, Translate or
  // Scale. The definition's scale is not part of it.
  for (const CFlagVertex& vertex : vertices) {
    CVector3 placed;
    CMatrix4::TransformPoint(placed, model, vertex.position);
    box.Enclose(placed, started);
  }
  return box;
}

void CFlag::DrawPole() {
  CImmediateBatch strip(BATCH_TRIANGLE_STRIP);
  // The angle step is a sixteenth of a turn, and the loop runs to 16 inclusive so that the last
  // pair repeats the first and closes the tube. Its top, 283.3, stands 10 above the cloth's top
  // edge.
  for (int i = 0; i <= kPoleSegments; ++i) {
    const float angle = i * 0.3926991f;
    const float n[3] = {std::cos(angle), 0.0f, std::sin(angle)};
    strip.Normal(n[0], n[1], n[2]);
    strip.Vertex(11.0f * n[0], 283.33334f, 11.0f * n[2]);
    strip.Vertex(11.0f * n[0], -550.0f, 11.0f * n[2]);
  }
}
