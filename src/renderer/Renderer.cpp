#include "renderer/Renderer.h"

#include "base/Log.h"
#include "base/Report.h"
#include "platform/GLContext.h"
#include "renderer/GLState.h"

#include <cstdlib>

namespace {
// Returns 0 for an unknown code; that is no GL texture target, so callers take it as a sign to do
// nothing.
GLenum TargetOf(TextureTarget code) {
  switch (code) {
    case TEX_1D:
      return GL_TEXTURE_1D;
    case TEX_2D:
      return GL_TEXTURE_2D;
    case TEX_3D:
      return GL_TEXTURE_3D;
    case TEX_CUBE_MAP:
      return GL_TEXTURE_CUBE_MAP_ARB;
    default:
      return 0;
  }
}

// Covers every target TargetOf can return. A target added there must be added here too, or it
// would stay enabled through EnableTexture and ResetTextureUnits.
const GLenum kAllTargets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP_ARB};
const GLenum kTexGenCoords[] = {GL_S, GL_T, GL_R, GL_Q};
const GLenum kTexGenEnables[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

// glActiveTextureARB is routed through TrackedActiveTexture, which notes every unit selected: a
// texture unit can only have a target enabled or a texture bound while it is the active one, so a
// unit that has not been active since ResetTextureUnits cleared it is still clear.
PFNGLACTIVETEXTUREARBPROC g_driverActiveTexture = nullptr;
unsigned g_selectedSinceReset = ~0u;  // bit u: unit u has been active since the last reset

// The state layer is told of every selection: it alone holds the active unit.
void APIENTRY TrackedActiveTexture(GLenum unit) {
  const unsigned index = unit - GL_TEXTURE0_ARB;
  g_selectedSinceReset |= index < 32 ? 1u << index : ~0u;
  g_driverActiveTexture(unit);
  CGLState::Instance().NoteActiveUnit(index < 32 ? static_cast<int>(index) : -1);
}

void TrackTextureUnitSelection() {
  if (glActiveTextureARB == nullptr || glActiveTextureARB == &TrackedActiveTexture) return;
  g_driverActiveTexture = glActiveTextureARB;
  glActiveTextureARB = &TrackedActiveTexture;
  g_selectedSinceReset = ~0u;
  CGLState::Instance().NoteActiveUnit(-1);
}
}  // namespace

// The object is built on the first call, and its constructor queries GL, so a context must be
// current by then.
CRenderer* CRenderer::Instance() {
  // Never destroyed before exit: textures and programs live as long as the process.
  static CRenderer* renderer = new CRenderer();
  return renderer;
}

CRenderer::CRenderer() {
  // Created first because the steps below already write to it.
  log = new CLog("Renderer_out.log", "Renderer Output Log File");
  LogMessage(log, true, "\nStarting Orvel Engine Renderer...");
  const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  extensions.SetGL(platform::GLExtensionString(glExtensions));
  LogMessage(log, false, "Supported Extensions:\n%s", platform::GLExtensionString(glExtensions));
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
  glGetError();  // a driver without anisotropic filtering leaves 0 and an error flag
  // A reported 16 becomes 1, while 0 from a driver without the extension stays 0.
  if (platform::IsSoftwareRasterizer() && maxAnisotropy > 1.0f) {
    maxAnisotropy = 1.0f;
    LogMessage(log, false, "Anisotropic filtering is off: the software rasterizer is far too slow with it.");
  }
  // The extension functions may not be loaded yet; SetActiveTextureUnit allows for a null pointer.
  ResetState();
}

bool CRenderer::LoadExtensions() {
  const char* glExtensions =
      platform::GLExtensionString(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  if (platform::IsNVOcclusionQueryEmulated())
    LogMessage(log, false, "GL_NV_occlusion_query is provided on top of GL_ARB_occlusion_query.");
  const bool ok = CheckExtensions(glExtensions, wglGetExtensionsStringARB(), &wglGetProcAddress);
  LogMessage(log, false,
             ok ? "All Required OpenGL Extensions Loaded Successfully!"
                : "Error!!!Unable To Load OpenGL Extensions!");
  return ok;
}

// Returns false at the first missing required extension, leaving the functions loaded so far in
// place and the rest untouched. A missing optional one is logged and passed over.
bool CRenderer::CheckExtensions(const char* glExtensions, const char* wglExtensions,
                                ProcLoader getProcAddress) {
  extensions.SetGL(glExtensions);
  extensions.SetWGL(wglExtensions);

  int groupCount = 0;
  const gl::EntryPointGroup* groups = gl::EntryPointGroups(groupCount);
  // Loads the group with this check number. A number without a group, such as 6, loads nothing,
  // and the loader's result is stored as it comes, null included.
  auto fetch = [&](int checkEntry) {
    for (int g = 0; g < groupCount; ++g) {
      if (groups[g].checkEntry != checkEntry) continue;
      for (int i = 0; i < groups[g].count; ++i)
        *groups[g].entries[i].address = getProcAddress(groups[g].entries[i].name);
    }
  };

  // A null flag means the result is not recorded in caps; wgl picks which of the two extension
  // lists is searched.
  struct Check {
    int entry;
    const char* name;
    bool wgl;
    bool required;
    unsigned char* flag;
    const char* missing;
  };
  const Check checks[] = {
      {1, "WGL_EXT_swap_control", true, false, &caps.swapControl,
       "WGL_EXT_swap_control Extension Not Supported!"},
      {2, "GL_EXT_texture3D", false, false, &caps.texture3D, "GL_EXT_texture3D Extension Not Supported!"},
      {3, "GL_EXT_blend_minmax", false, false, &caps.blendMinmax,
       "GL_EXT_blend_minmax Extension Not Supported!"},
      {4, "GL_EXT_point_parameters", false, false, &caps.pointParameters,
       "GL_EXT_point_parameters Extension Not Supported!"},
      {5, "GL_ARB_multitexture", false, true, &caps.multitexture,
       "Error!!!GL_ARB_multitexture Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {6, "GL_ARB_texture_cube_map", false, true, nullptr,
       "Error!!!GL_ARB_texture_cube_map Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {7, "GL_ARB_texture_env_combine", false, false, nullptr,
       "GL_ARB_texture_env_combine Extension Not Supported!"},
      {8, "GL_ARB_texture_env_dot3", false, false, nullptr,
       "GL_ARB_texture_env_dot3 Extension Not Supported!"},
      {9, "GL_SGIS_generate_mipmap", false, true, nullptr,
       "Error!!!GL_SGIS_generate_mipmap Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {10, "GL_EXT_texture_edge_clamp", false, true, nullptr,
       "Error!!!GL_EXT_texture_edge_clamp Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {11, "GL_ARB_fragment_program", false, true, &caps.fragmentProgram,
       "Error!!!GL_ARB_fragment_program Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      // Every GPU program of the scene is a vertex program with its fragment program; the program
      // entry points are shared with entry 11.
      {0, "GL_ARB_vertex_program", false, true, &caps.vertexProgram,
       "Error!!!GL_ARB_vertex_program Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {12, "GL_EXT_compiled_vertex_array", false, true, &caps.compiledVertexArray,
       "Error!!!GL_EXT_compiled_vertex_array Extension Not Supported!The Program Is Unable To Run Without "
       "This "
       "Extension!"},
      {13, "ARB_vertex_buffer_object", false, true, &caps.vertexBufferObject,
       "Error!!!ARB_vertex_buffer_object Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {14, "GL_ARB_shader_objects", false, false, &caps.shaderObjects,
       "GL_ARB_shader_objects Extension Not Supported!"},
      {15, "GL_ARB_shading_language_100", false, false, &caps.shadingLanguage100,
       "GL_ARB_shading_language_100 Extension Not Supported!"},
      {16, "GL_ARB_fragment_shader", false, false, &caps.fragmentShader,
       "GL_ARB_fragment_shader Extension Not Supported!"},
      {17, "GL_ARB_vertex_shader", false, false, &caps.vertexShader,
       "GL_ARB_vertex_shader Extension Not Supported!"},
      {18, "GL_ARB_occlusion_query", false, true, &caps.occlusionQuery,
       "Error!!!GL_ARB_occlusion_query Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {19, "GL_NV_occlusion_query", false, true, &caps.nvOcclusionQuery,
       "Error!!!GL_NV_occlusion_query Extension Not Supported!The Program Is Unable To Run Without This "
       "Extension!"},
      {20, "GL_EXT_stencil_two_side", false, false, &caps.stencilTwoSide,
       "GL_EXT_stencil_two_side Extension Not Supported!"},
      {21, "GL_ATI_separate_stencil", false, false, &caps.separateStencil,
       "GL_ATI_separate_stencil Extension Not Supported!"},
      {22, "GL_EXT_stencil_wrap", false, false, &caps.stencilWrap,
       "EXT_stencil_wrap Extension Not Supported!"},
      {23, "GL_EXT_draw_range_elements", false, false, &caps.drawRangeElements,
       "GL_EXT_draw_range_elements Extension Not Supported!"},
      {24, "GL_ARB_texture_compression", false, false, &caps.textureCompression,
       "GL_ARB_texture_compression Extension Not Supported!"},
  };

  for (const Check& check : checks) {
    const bool present = check.wgl ? extensions.HasWGL(check.name) : extensions.HasGL(check.name);
    if (!present) {
      // The loop writes a flag just to clear it; for a present extension it keeps the value it
      // had.
      if (check.flag) *check.flag = 0;
      LogMessage(log, false, "%s", check.missing);
      if (check.required) {
        // The person starting the program sees why it ends, not only the log.
        ReportError("renderer", "%s", check.missing);
        return false;
      }
      continue;
    }
    fetch(check.entry);
    // Must follow the fetch, which has just put the driver's own address into glActiveTextureARB.
    // The unit limit is also meaningful only once multitexturing is known to exist.
    if (check.entry == 5) {
      TrackTextureUnitSelection();
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &numTextureUnits);
      LogMessage(log, false, "Multitexturing has been Enabled. Maximum Texture Units: %d", numTextureUnits);
    }
  }
  fetch(25);  // glBlendColorEXT is fetched without a test
  return true;
}

void CRenderer::EnableFragmentProgram() { GLState().Enable(GL_FRAGMENT_PROGRAM_ARB); }
void CRenderer::DisableFragmentProgram() { GLState().Disable(GL_FRAGMENT_PROGRAM_ARB); }
void CRenderer::EnableVertexProgram() { GLState().Enable(GL_VERTEX_PROGRAM_ARB); }
void CRenderer::DisableVertexProgram() { GLState().Disable(GL_VERTEX_PROGRAM_ARB); }

void CRenderer::EnablePrograms() {
  GLState().Enable(GL_VERTEX_PROGRAM_ARB);
  GLState().Enable(GL_FRAGMENT_PROGRAM_ARB);
}

void CRenderer::DisablePrograms() {
  GLState().Disable(GL_VERTEX_PROGRAM_ARB);
  GLState().Disable(GL_FRAGMENT_PROGRAM_ARB);
}

bool CRenderer::SetActiveTextureUnit(int unit) {
  GLState().ActiveTexture(unit);
  return true;
}

int CRenderer::ActiveUnit() const { return glActiveTextureARB ? GLState().ActiveUnit() : 0; }

void CRenderer::EnableTexture(TextureTarget code) {
  const GLenum target = TargetOf(code);
  if (!target) return;
  for (GLenum each : kAllTargets)
    if (each != target) GLState().Disable(each);
  GLState().Enable(target);
}

void CRenderer::DisableTexture(TextureTarget code) {
  const GLenum target = TargetOf(code);
  if (target) GLState().Disable(target);
}

// Leaves units 0 to 7 with no target enabled and nothing bound, and unit 0 active. Outside the
// reference drawing, units that have not been active since the last reset are still so and are
// skipped.
void CRenderer::ResetTextureUnits() {
  const bool tracked = glActiveTextureARB == &TrackedActiveTexture && !referenceDrawing;
  const unsigned stale = tracked ? g_selectedSinceReset : ~0u;
  for (int unit = 0; unit < kResetUnitCount; ++unit) {
    if (tracked && (stale & (1u << unit)) == 0) continue;
    if (glActiveTextureARB) GLState().ActiveTexture(unit);
    for (GLenum each : kAllTargets) GLState().Disable(each);
    for (GLenum each : kAllTargets) GLState().BindTexture(each, 0);
  }
  if (glActiveTextureARB) GLState().ActiveTexture(0);
  // Unit 0 is left active: it may change from now on without being selected.
  if (glActiveTextureARB == &TrackedActiveTexture) g_selectedSinceReset = 1u;
}

// Skips redundant GL calls: correct only while every change of texture generation on a unit goes
// through here. Units past the cache are passed straight to GL.
void CRenderer::SetTexGen(TexGenMode mode) {
  const int activeUnit = ActiveUnit();
  const bool cached = activeUnit >= 0 && activeUnit < kTexGenCacheSize;
  const int current = cached ? texGenMode[activeUnit] : -1;
  if (mode == current) return;
  if (mode == TEXGEN_NONE) {
    for (GLenum each : kTexGenEnables) GLState().Disable(each);
  } else {
    // With generation already on, only the mode changes; an uncached unit is enabled anyway.
    if (current == TEXGEN_NONE || !cached)
      for (GLenum each : kTexGenEnables) GLState().Enable(each);
    GLint glMode = 0;
    if (mode == TEXGEN_OBJECT_LINEAR) glMode = GL_OBJECT_LINEAR;
    if (mode == TEXGEN_EYE_LINEAR) glMode = GL_EYE_LINEAR;
    if (glMode)
      for (GLenum coord : kTexGenCoords) glTexGeni(coord, GL_TEXTURE_GEN_MODE, glMode);
  }
  if (cached) texGenMode[activeUnit] = mode;
}

void CRenderer::ResetState() {
  const int units = numTextureUnits < kTexGenCacheSize ? numTextureUnits : kTexGenCacheSize;
  for (int unit = 0; unit < units; ++unit) {
    SetActiveTextureUnit(unit);
    SetTexGen(TEXGEN_NONE);
  }
  SetActiveTextureUnit(0);
}

void CRenderer::Hint(GLenum target, GLenum mode) { glHint(target, mode); }
