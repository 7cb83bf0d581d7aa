/*
 * Carries the WGL and GDI calls that set up OpenGL over to SDL, and stands in for NV occlusion
 * queries where the driver has only the ARB ones. A drawable has to exist before wglCreateContext
 * will accept the device context. After that, GLExtensionString looks at the driver's extensions
 * and sets g_nvEmulated, and wglGetProcAddress goes by that flag when it hands out the query
 * shims. Extensions must therefore be read before entry points are fetched.
 */
#include "platform/GLContext.h"

#include "platform/WindowState.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string>

struct PlatformGLContext {
  SDL_GLContext sdlContext = nullptr;
};

namespace {

HDC g_currentDC = nullptr;
bool g_nvEmulated = false;
std::string g_extensionString;

// Matches whole names only, since strstr alone would find GL_ARB_occlusion_query inside
// GL_ARB_occlusion_query2. There the character after the match is '2', so the search goes on one
// character further.
bool HasToken(const char* list, const char* token) {
  if (!list) return false;
  const size_t length = strlen(token);
  for (const char* p = strstr(list, token); p; p = strstr(p + 1, token)) {
    const bool startsToken = p == list || p[-1] == ' ';
    const bool endsToken = p[length] == ' ' || p[length] == '\0';
    if (startsToken && endsToken) return true;
  }
  return false;
}

// SDL reports success as 0, the WGL function as nonzero, hence the inversion.
int APIENTRY SwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0 ? 1 : 0; }

// GL_NV_occlusion_query on top of GL_ARB_occlusion_query: the NV queries count samples like
// GL_SAMPLES_PASSED, and GL_PIXEL_COUNT_NV answers like GL_QUERY_RESULT.
struct ARBQueries {
  PFNGLGENQUERIESARBPROC gen = nullptr;
  PFNGLDELETEQUERIESARBPROC remove = nullptr;
  PFNGLISQUERYARBPROC is = nullptr;
  PFNGLBEGINQUERYARBPROC begin = nullptr;
  PFNGLENDQUERYARBPROC end = nullptr;
  PFNGLGETQUERYOBJECTIVARBPROC getiv = nullptr;
  PFNGLGETQUERYOBJECTUIVARBPROC getuiv = nullptr;
};

const ARBQueries& Queries() {
  // Looked up once, at the first query call, and kept for the rest of the run, so that call must
  // come after the GL library is loaded.
  static ARBQueries queries = [] {
    ARBQueries q;
    q.gen = reinterpret_cast<PFNGLGENQUERIESARBPROC>(SDL_GL_GetProcAddress("glGenQueriesARB"));
    q.remove = reinterpret_cast<PFNGLDELETEQUERIESARBPROC>(SDL_GL_GetProcAddress("glDeleteQueriesARB"));
    q.is = reinterpret_cast<PFNGLISQUERYARBPROC>(SDL_GL_GetProcAddress("glIsQueryARB"));
    q.begin = reinterpret_cast<PFNGLBEGINQUERYARBPROC>(SDL_GL_GetProcAddress("glBeginQueryARB"));
    q.end = reinterpret_cast<PFNGLENDQUERYARBPROC>(SDL_GL_GetProcAddress("glEndQueryARB"));
    q.getiv = reinterpret_cast<PFNGLGETQUERYOBJECTIVARBPROC>(SDL_GL_GetProcAddress("glGetQueryObjectivARB"));
    q.getuiv =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVARBPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuivARB"));
    return q;
  }();
  return queries;
}

GLenum ARBQueryParameter(GLenum pname) {
  // Anything but the availability query is treated as asking for the result, and reading that
  // waits until the GPU has finished the query.
  return pname == GL_PIXEL_COUNT_AVAILABLE_NV ? GL_QUERY_RESULT_AVAILABLE_ARB : GL_QUERY_RESULT_ARB;
}

void APIENTRY GenOcclusionQueries(GLsizei n, GLuint* ids) { Queries().gen(n, ids); }
void APIENTRY DeleteOcclusionQueries(GLsizei n, const GLuint* ids) { Queries().remove(n, ids); }
GLboolean APIENTRY IsOcclusionQuery(GLuint id) { return Queries().is(id); }
// The NV call names no target, but the ARB one needs it, and begin and end must pass the same one.
void APIENTRY BeginOcclusionQuery(GLuint id) { Queries().begin(GL_SAMPLES_PASSED_ARB, id); }
void APIENTRY EndOcclusionQuery() { Queries().end(GL_SAMPLES_PASSED_ARB); }
void APIENTRY GetOcclusionQueryiv(GLuint id, GLenum pname, GLint* params) {
  Queries().getiv(id, ARBQueryParameter(pname), params);
}
void APIENTRY GetOcclusionQueryuiv(GLuint id, GLenum pname, GLuint* params) {
  Queries().getuiv(id, ARBQueryParameter(pname), params);
}

struct NamedProc {
  const char* name;
  void* address;
};

// The casts drop the function types, so each shim must keep the exact signature and APIENTRY
// convention of the NV function it is listed under.
const NamedProc kOcclusionShims[] = {
    {"glGenOcclusionQueriesNV", reinterpret_cast<void*>(&GenOcclusionQueries)},
    {"glDeleteOcclusionQueriesNV", reinterpret_cast<void*>(&DeleteOcclusionQueries)},
    {"glIsOcclusionQueryNV", reinterpret_cast<void*>(&IsOcclusionQuery)},
    {"glBeginOcclusionQueryNV", reinterpret_cast<void*>(&BeginOcclusionQuery)},
    {"glEndOcclusionQueryNV", reinterpret_cast<void*>(&EndOcclusionQuery)},
    {"glGetOcclusionQueryivNV", reinterpret_cast<void*>(&GetOcclusionQueryiv)},
    {"glGetOcclusionQueryuivNV", reinterpret_cast<void*>(&GetOcclusionQueryuiv)},
};

}  // namespace

HDC GetDC(HWND window) { return window; }

// There is a single format, number 1, and 0 means failure. The requested bit depths are not looked
// at until SetPixelFormat.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) { return dc && descriptor ? 1 : 0; }

bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  if (!dc || format != 1 || !descriptor) return false;
  return platform::detail::CreateDrawable(dc, descriptor->cColorBits, descriptor->cDepthBits,
                                          descriptor->cStencilBits);
}

int GetPixelFormat(HDC dc) { return dc && dc->sdlWindow ? 1 : 0; }

// Reports the sizes SDL reads from the current context, not those requested, so a context should
// be current. Colour bits leave alpha out: 8 + 8 + 8 gives 24.
int DescribePixelFormat(HDC dc, int format, unsigned, PIXELFORMATDESCRIPTOR* descriptor) {
  if (!dc || format != 1 || !descriptor) return 0;
  int red = 8, green = 8, blue = 8, depth = 0, stencil = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  *descriptor = PIXELFORMATDESCRIPTOR();
  descriptor->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor->cColorBits = static_cast<uint8_t>(red + green + blue);
  descriptor->cRedBits = static_cast<uint8_t>(red);
  descriptor->cGreenBits = static_cast<uint8_t>(green);
  descriptor->cBlueBits = static_cast<uint8_t>(blue);
  descriptor->cDepthBits = static_cast<uint8_t>(depth);
  descriptor->cStencilBits = static_cast<uint8_t>(stencil);
  return 1;
}

// Unlike its Windows namesake, this also makes the new context current. A false from
// EndGLXRequests discards even a context that SDL did create, and g_currentDC changes only on full
// success.
HGLRC wglCreateContext(HDC dc) {
  if (!dc || !dc->sdlWindow) return nullptr;
  platform::detail::BeginGLXRequests();
  SDL_GLContext context = SDL_GL_CreateContext(dc->sdlWindow);
  if (context) SDL_GL_MakeCurrent(dc->sdlWindow, context);
  if (!platform::detail::EndGLXRequests(dc->sdlWindow)) {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (!context) return nullptr;
  HGLRC result = new PlatformGLContext();
  result->sdlContext = context;
  g_currentDC = dc;
  return result;
}

// A null context releases the current one and works without a device context too. A failed switch
// leaves g_currentDC as it was.
bool wglMakeCurrent(HDC dc, HGLRC context) {
  if (!context) {
    SDL_GL_MakeCurrent(dc ? dc->sdlWindow : nullptr, nullptr);
    g_currentDC = nullptr;
    return true;
  }
  if (!dc || !dc->sdlWindow) return false;
  if (SDL_GL_MakeCurrent(dc->sdlWindow, context->sdlContext) != 0) return false;
  g_currentDC = dc;
  return true;
}

// Frees the wrapper allocated by wglCreateContext as well, so the handle must not be used again.
bool wglDeleteContext(HGLRC context) {
  if (!context) return false;
  SDL_GL_DeleteContext(context->sdlContext);
  delete context;
  return true;
}

HDC wglGetCurrentDC() { return g_currentDC; }

bool SwapBuffers(HDC dc) {
  if (!dc || !dc->sdlWindow || platform::detail::NativeWindowLost()) return false;
  SDL_GL_SwapWindow(dc->sdlWindow);
  return true;
}

void* wglGetProcAddress(const char* name) {
  if (!name) return nullptr;
  if (strcmp(name, "wglSwapIntervalEXT") == 0) return reinterpret_cast<void*>(&SwapInterval);
  // The shims go before the driver lookup because GLX may return a non-null address even for
  // functions the driver does not support.
  if (g_nvEmulated)
    for (const NamedProc& shim : kOcclusionShims)
      if (strcmp(shim.name, name) == 0) return shim.address;
  return SDL_GL_GetProcAddress(name);
}

// The answer is settled at the first call, so a context must be current by then. The probe also
// has a side effect: it turns vertical sync off.
const char* wglGetExtensionsStringARB() {
  // Under Xvfb the swap interval cannot be set; the string must not offer it then.
  static const bool canSetInterval = SDL_GL_GetCurrentContext() && SDL_GL_SetSwapInterval(0) == 0;
  return canSetInterval ? "WGL_EXT_swap_control" : "";
}

namespace platform {

// Pass the driver's own string, not an earlier result: the NV name added there would count as
// native support and switch the emulation off. The returned pointer holds only until the next
// call.
const char* GLExtensionString(const char* driverExtensions) {
  if (!driverExtensions) driverExtensions = "";
  g_nvEmulated = !HasToken(driverExtensions, "GL_NV_occlusion_query") &&
                 HasToken(driverExtensions, "GL_ARB_occlusion_query");
  g_extensionString = driverExtensions;
  if (g_nvEmulated) {
    // Without the space the new name would fuse with the driver's last one, and neither would be
    // found as a whole word.
    if (!g_extensionString.empty() && g_extensionString.back() != ' ') g_extensionString += ' ';
    g_extensionString += "GL_NV_occlusion_query ";
  }
  return g_extensionString.c_str();
}

bool IsNVOcclusionQueryEmulated() { return g_nvEmulated; }

// Needs a current context, as glGetString gives null without one and the answer is then false.
// Substrings are compared because Mesa adds details such as the LLVM version to the name.
bool IsSoftwareRasterizer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  return strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe") ||
         strstr(renderer, "Software Rasterizer");
}

}  // namespace platform
