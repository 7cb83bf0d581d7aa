// Counts what the program hands the GL driver, for the benchmark report: loaded with LD_PRELOAD
// into a demo run, it stands in front of the GL entry points the engine calls, counts each call and
// passes it on. ORVEL_GL_COUNTS names the file that receives, at exit, the totals over the frames
// from the first buffer swap to the last, and the frame count:
//   draws      glBegin primitives, glDrawArrays / glDrawElements / glDrawRangeElements, display lists
//   vertices   vertices those draws send (glVertex calls; the count of each array draw)
//   states     calls that change the drawing state (binds, enables, tests, blending, programs and
//              their parameters, matrices, texture environment and generation)
//   flushes    points where the driver must finish or hand over its work before the call returns:
//              glFlush, glFinish, glReadPixels, and waiting for a query's result (asked for
//              with nothing drawn since the swap or the last wait, the result is there and not
//              waited for)
// ORVEL_GL_COUNTS_BY_CALL names a file that receives the state calls per frame, one line per entry
// point, most frequent first: where the state changes come from.
// Entry points the engine fetches by name (extensions) are reached through SDL_GL_GetProcAddress,
// which hands out the counting stand-in for the names counted here.

#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct CCounts {
  long long draws = 0, vertices = 0, states = 0, flushes = 0;
};

CCounts g_total;  // since the start

// One state entry point's calls, for the per-call file.
struct CCallCount {
  const char* name;
  long long total = 0, atFirstSwap = 0, atLastSwap = 0;
};
CCallCount* g_callCounts[64] = {};
int g_callCountNumber = 0;

CCallCount* RegisterCall(const char* name) {
  static CCallCount storage[64];
  if (g_callCountNumber >= 64) return &storage[63];
  CCallCount* count = &storage[g_callCountNumber];
  count->name = name;
  g_callCounts[g_callCountNumber++] = count;
  return count;
}
CCounts g_atFirstSwap;  // at the first swap
CCounts g_atLastSwap;   // at the latest swap
long long g_swaps = 0;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void* RealProc(const char* name);

template <typename F>
F RealExtension(const char* name) {
  return reinterpret_cast<F>(RealProc(name));
}

struct CReport {
  ~CReport() {
    const char* path = std::getenv("ORVEL_GL_COUNTS");
    if (path == nullptr || g_swaps < 2) return;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    std::fprintf(file, "frames=%lld\ndraws=%lld\nvertices=%lld\nstates=%lld\nflushes=%lld\n", g_swaps - 1,
                 g_atLastSwap.draws - g_atFirstSwap.draws, g_atLastSwap.vertices - g_atFirstSwap.vertices,
                 g_atLastSwap.states - g_atFirstSwap.states, g_atLastSwap.flushes - g_atFirstSwap.flushes);
    std::fclose(file);
    const char* byCallPath = std::getenv("ORVEL_GL_COUNTS_BY_CALL");
    FILE* byCall = byCallPath ? std::fopen(byCallPath, "w") : nullptr;
    if (byCall == nullptr) return;
    CCallCount* sorted[64] = {};
    for (int i = 0; i < g_callCountNumber; ++i) sorted[i] = g_callCounts[i];
    std::sort(sorted, sorted + g_callCountNumber, [](const CCallCount* a, const CCallCount* b) {
      return a->atLastSwap - a->atFirstSwap > b->atLastSwap - b->atFirstSwap;
    });
    for (int i = 0; i < g_callCountNumber; ++i) {
      const long long calls = sorted[i]->atLastSwap - sorted[i]->atFirstSwap;
      if (calls > 0)
        std::fprintf(byCall, "%.1f %s\n", static_cast<double>(calls) / (g_swaps - 1), sorted[i]->name);
    }
    std::fclose(byCall);
  }
} g_report;

bool QueryWaits(GLenum pname) { return pname == GL_QUERY_RESULT; }

}  // namespace

// Core entry points the engine calls directly.
#define STATE_CALL(name, params, args)              \
  extern "C" void name params {                     \
    static auto real = Real<void(*) params>(#name); \
    static CCallCount* count = RegisterCall(#name); \
    ++g_total.states;                               \
    ++count->total;                                 \
    real args;                                      \
  }

#define VERTEX_CALL(name, params, args)             \
  extern "C" void name params {                     \
    static auto real = Real<void(*) params>(#name); \
    ++g_total.vertices;                             \
    real args;                                      \
  }

STATE_CALL(glEnable, (GLenum cap), (cap))
STATE_CALL(glDisable, (GLenum cap), (cap))
STATE_CALL(glBindTexture, (GLenum target, GLuint texture), (target, texture))
STATE_CALL(glBlendFunc, (GLenum s, GLenum d), (s, d))
STATE_CALL(glDepthFunc, (GLenum f), (f))
STATE_CALL(glDepthMask, (GLboolean m), (m))
STATE_CALL(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
STATE_CALL(glStencilFunc, (GLenum f, GLint r, GLuint m), (f, r, m))
STATE_CALL(glStencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))
STATE_CALL(glCullFace, (GLenum m), (m))
STATE_CALL(glFrontFace, (GLenum m), (m))
STATE_CALL(glTexGeni, (GLenum c, GLenum p, GLint v), (c, p, v))
STATE_CALL(glTexGenfv, (GLenum c, GLenum p, const GLfloat* v), (c, p, v))
STATE_CALL(glTexEnvi, (GLenum t, GLenum p, GLint v), (t, p, v))
STATE_CALL(glTexEnvf, (GLenum t, GLenum p, GLfloat v), (t, p, v))
STATE_CALL(glLoadIdentity, (), ())
STATE_CALL(glLoadMatrixf, (const GLfloat* m), (m))
STATE_CALL(glMultMatrixf, (const GLfloat* m), (m))
STATE_CALL(glPushMatrix, (), ())
STATE_CALL(glPopMatrix, (), ())
STATE_CALL(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
STATE_CALL(glRotatef, (GLfloat a, GLfloat x, GLfloat y, GLfloat z), (a, x, y, z))
STATE_CALL(glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
STATE_CALL(glLightfv, (GLenum l, GLenum p, const GLfloat* v), (l, p, v))
STATE_CALL(glMaterialfv, (GLenum f, GLenum p, const GLfloat* v), (f, p, v))

VERTEX_CALL(glVertex2f, (GLfloat x, GLfloat y), (x, y))
VERTEX_CALL(glVertex2i, (GLint x, GLint y), (x, y))
VERTEX_CALL(glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
VERTEX_CALL(glVertex3fv, (const GLfloat* v), (v))
VERTEX_CALL(glVertex3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
VERTEX_CALL(glVertex3dv, (const GLdouble* v), (v))
VERTEX_CALL(glVertex4f, (GLfloat x, GLfloat y, GLfloat z, GLfloat w), (x, y, z, w))

extern "C" void glBegin(GLenum mode) {
  static auto real = Real<void (*)(GLenum)>("glBegin");
  ++g_total.draws;
  real(mode);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto real = Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  ++g_total.draws;
  g_total.vertices += count;
  real(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto real = Real<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  ++g_total.draws;
  g_total.vertices += count;
  real(mode, count, type, indices);
}

extern "C" void glCallList(GLuint list) {
  static auto real = Real<void (*)(GLuint)>("glCallList");
  ++g_total.draws;
  real(list);
}

extern "C" void glCallLists(GLsizei n, GLenum type, const void* lists) {
  static auto real = Real<void (*)(GLsizei, GLenum, const void*)>("glCallLists");
  g_total.draws += n;
  real(n, type, lists);
}

extern "C" void glFlush() {
  static auto real = Real<void (*)()>("glFlush");
  ++g_total.flushes;
  real();
}

extern "C" void glFinish() {
  static auto real = Real<void (*)()>("glFinish");
  ++g_total.flushes;
  real();
}

extern "C" void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                             void* pixels) {
  static auto real = Real<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
  ++g_total.flushes;
  real(x, y, w, h, format, type, pixels);
}

extern "C" void SDL_GL_SwapWindow(void* window) {
  static auto real = Real<void (*)(void*)>("SDL_GL_SwapWindow");
  const bool first = g_swaps++ == 0;
  if (first) g_atFirstSwap = g_total;
  g_atLastSwap = g_total;
  for (int i = 0; i < g_callCountNumber; ++i) {
    if (first) g_callCounts[i]->atFirstSwap = g_callCounts[i]->total;
    g_callCounts[i]->atLastSwap = g_callCounts[i]->total;
  }
  real(window);
}

// Extension entry points, handed out by name.
namespace {

#define EXTENSION_STATE_CALL(name, params, args)             \
  void Counting_##name params {                              \
    static auto real = RealExtension<void(*) params>(#name); \
    static CCallCount* count = RegisterCall(#name);          \
    ++g_total.states;                                        \
    ++count->total;                                          \
    real args;                                               \
  }

EXTENSION_STATE_CALL(glBindProgramARB, (GLenum t, GLuint p), (t, p))
EXTENSION_STATE_CALL(glProgramEnvParameter4fARB,
                     (GLenum t, GLuint i, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (t, i, x, y, z, w))
EXTENSION_STATE_CALL(glProgramEnvParameter4fvARB, (GLenum t, GLuint i, const GLfloat* v), (t, i, v))
EXTENSION_STATE_CALL(glProgramLocalParameter4fARB,
                     (GLenum t, GLuint i, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (t, i, x, y, z, w))
EXTENSION_STATE_CALL(glActiveTextureARB, (GLenum u), (u))
EXTENSION_STATE_CALL(glStencilOpSeparateATI, (GLenum f, GLenum a, GLenum b, GLenum c), (f, a, b, c))
EXTENSION_STATE_CALL(glStencilFuncSeparateATI, (GLenum a, GLenum b, GLint r, GLuint m), (a, b, r, m))
EXTENSION_STATE_CALL(glActiveStencilFaceEXT, (GLenum f), (f))
EXTENSION_STATE_CALL(glBindBufferARB, (GLenum t, GLuint b), (t, b))

void Counting_glDrawRangeElementsEXT(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                     const void* indices) {
  static auto real =
      RealExtension<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*)>("glDrawRangeElementsEXT");
  ++g_total.draws;
  g_total.vertices += count;
  real(mode, start, end, count, type, indices);
}

// Nothing has been drawn since the swap, which finished the frame, or since the last wait, which
// finished everything before it: the result is there. Counted this way, not by asking the driver
// whether it is, the figure does not depend on timing.
long long g_drawsAtLastWait = 0;
#define QUERY_RESULT_CALL(name, type)                                                                     \
  void Counting_##name(GLuint id, GLenum pname, type* value) {                                            \
    static auto real = RealExtension<void (*)(GLuint, GLenum, type*)>(#name);                             \
    if (QueryWaits(pname) && g_total.draws != g_atLastSwap.draws && g_total.draws != g_drawsAtLastWait) { \
      ++g_total.flushes;                                                                                  \
      g_drawsAtLastWait = g_total.draws;                                                                  \
    }                                                                                                     \
    real(id, pname, value);                                                                               \
  }

QUERY_RESULT_CALL(glGetQueryObjectuivARB, GLuint)
QUERY_RESULT_CALL(glGetQueryObjectivARB, GLint)
QUERY_RESULT_CALL(glGetQueryObjectuiv, GLuint)
QUERY_RESULT_CALL(glGetQueryObjectui64v, GLuint64)

struct CStandIn {
  const char* name;
  void* function;
};

#define STAND_IN(name) \
  { #name, reinterpret_cast < void*>(&Counting_##name) }

const CStandIn kStandIns[] = {
    STAND_IN(glBindProgramARB),
    STAND_IN(glProgramEnvParameter4fARB),
    STAND_IN(glProgramEnvParameter4fvARB),
    STAND_IN(glProgramLocalParameter4fARB),
    STAND_IN(glActiveTextureARB),
    STAND_IN(glStencilOpSeparateATI),
    STAND_IN(glStencilFuncSeparateATI),
    STAND_IN(glActiveStencilFaceEXT),
    STAND_IN(glBindBufferARB),
    STAND_IN(glDrawRangeElementsEXT),
    STAND_IN(glGetQueryObjectuivARB),
    STAND_IN(glGetQueryObjectivARB),
    STAND_IN(glGetQueryObjectuiv),
    STAND_IN(glGetQueryObjectui64v),
};

void* RealProc(const char* name) {
  static auto real = Real<void* (*)(const char*)>("SDL_GL_GetProcAddress");
  return real(name);
}

}  // namespace

extern "C" void* SDL_GL_GetProcAddress(const char* name) {
  void* function = RealProc(name);
  if (function == nullptr) return nullptr;
  for (const CStandIn& standIn : kStandIns)
    if (std::strcmp(standIn.name, name) == 0) return standIn.function;
  return function;
}
