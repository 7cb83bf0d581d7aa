#pragma once
// The one renderer object: the OpenGL extension check with its capability flags, and the small
// render-state operations (program targets, texture units and targets, cached texture-coordinate
// generation) that every drawing subsystem uses so that each pass finds a known state.

#include "renderer/ExtensionStrings.h"
#include "renderer/GLExtensions.h"

class CLog;

// Texture target codes for EnableTexture / DisableTexture; TEX_NONE for a target that has none.
enum TextureTarget : int { TEX_NONE = -1, TEX_1D = 0, TEX_2D = 1, TEX_3D = 2, TEX_CUBE_MAP = 3 };

// Texture-coordinate generation modes cached per unit.
enum TexGenMode : int { TEXGEN_NONE = 0, TEXGEN_OBJECT_LINEAR = 1, TEXGEN_EYE_LINEAR = 2 };

// One byte per checked extension; 1 until the check finds the extension missing.
struct CCapabilities {
  unsigned char swapControl = 1;          // WGL_EXT_swap_control
  unsigned char texture3D = 1;            // GL_EXT_texture3D
  unsigned char blendMinmax = 1;          // GL_EXT_blend_minmax
  unsigned char pointParameters = 1;      // GL_EXT_point_parameters
  unsigned char multitexture = 1;         // GL_ARB_multitexture
  unsigned char fragmentProgram = 1;      // GL_ARB_fragment_program
  unsigned char vertexProgram = 1;        // GL_ARB_vertex_program
  unsigned char compiledVertexArray = 1;  // GL_EXT_compiled_vertex_array
  unsigned char vertexBufferObject = 1;   // ARB_vertex_buffer_object
  unsigned char shaderObjects = 1;        // GL_ARB_shader_objects
  unsigned char shadingLanguage100 = 1;   // GL_ARB_shading_language_100
  unsigned char fragmentShader = 1;       // GL_ARB_fragment_shader
  unsigned char vertexShader = 1;         // GL_ARB_vertex_shader
  unsigned char occlusionQuery = 1;       // GL_ARB_occlusion_query
  unsigned char nvOcclusionQuery = 1;     // GL_NV_occlusion_query
  unsigned char stencilTwoSide = 1;       // GL_EXT_stencil_two_side
  unsigned char separateStencil = 1;      // GL_ATI_separate_stencil
  unsigned char stencilWrap = 1;          // GL_EXT_stencil_wrap
  unsigned char drawRangeElements = 1;    // GL_EXT_draw_range_elements
  unsigned char textureCompression = 1;   // GL_ARB_texture_compression
};

class CRenderer {
 public:
  static constexpr int kTexGenCacheSize = 24;
  static constexpr int kResetUnitCount = 8;

  // Returns the renderer, constructing it on the first call (the GL context must exist).
  static CRenderer* Instance();

  // Reads the driver's GL and WGL strings and runs the check against them.
  bool LoadExtensions();

  // The check itself, against given strings; entry points come from getProcAddress.
  // Tests call it with made-up strings.
  using ProcLoader = void* (*)(const char* name);
  bool CheckExtensions(const char* glExtensions, const char* wglExtensions, ProcLoader getProcAddress);

  void EnableFragmentProgram();
  void DisableFragmentProgram();
  void EnableVertexProgram();
  void DisableVertexProgram();
  void EnablePrograms();
  void DisablePrograms();
  bool SetActiveTextureUnit(int unit);
  void EnableTexture(TextureTarget code);
  void DisableTexture(TextureTarget code);
  void ResetTextureUnits();
  void SetTexGen(TexGenMode mode);
  void ResetState();
  void Hint(GLenum target, GLenum mode);
  // The selected texture unit, as the state layer knows it; -1 while not known. A driver without
  // multitexturing has unit 0 alone.
  int ActiveUnit() const;

  CCapabilities caps;
  CExtensionStrings extensions;
  int numTextureUnits = 0;
  float maxAnisotropy = 0.0f;
  int texGenMode[kTexGenCacheSize] = {};
  CLog* log = nullptr;
  // Draws with the plain per-polygon paths instead of the batched ones that give the same pixels:
  // what the batched paths are checked against, and a way to tell whether one of them is at fault.
  bool referenceDrawing = false;

 private:
  CRenderer();
};
