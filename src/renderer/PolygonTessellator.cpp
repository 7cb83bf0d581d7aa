#include "renderer/PolygonTessellator.h"

#include "renderer/GLExtensions.h"

#include <cstddef>
#include <deque>

namespace {

// The tessellator hands back new vertices where contours cross; they must live until the polygon
// is finished, and a deque keeps their addresses stable while it grows.
struct TessellationStore {
  struct Vertex {
    GLdouble coords[3];
  };
  std::deque<Vertex> combined;
};

#ifndef CALLBACK
#define CALLBACK
#endif
using TessCallback = void(CALLBACK*)();

void CALLBACK TessBegin(GLenum type) { glBegin(type); }
void CALLBACK TessVertex(void* vertex) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }
void CALLBACK TessEnd() { glEnd(); }
void CALLBACK TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
  auto* store = static_cast<TessellationStore*>(user);
  store->combined.emplace_back();
  GLdouble* vertex = store->combined.back().coords;
  vertex[0] = coords[0];
  vertex[1] = coords[1];
  vertex[2] = coords[2];
  *out = vertex;
}

}  // namespace

CPolygonTessellator::CPolygonTessellator() : tessellator(gluNewTess()) {
  if (!tessellator) return;
  gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(TessBegin));
  gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(TessVertex));
  gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<TessCallback>(TessEnd));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(TessCombine));
  // Holes are contours wound against their outer contour, whichever way the face winds them.
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
}

CPolygonTessellator::~CPolygonTessellator() {
  if (tessellator) gluDeleteTess(tessellator);
}

void CPolygonTessellator::Draw(std::vector<std::vector<double>>& contours, double normalZ) {
  if (!tessellator) return;
  TessellationStore store;
  gluTessNormal(tessellator, 0, 0, normalZ);
  gluTessBeginPolygon(tessellator, &store);
  for (auto& contour : contours) {
    gluTessBeginContour(tessellator);
    for (size_t i = 0; i + 2 < contour.size(); i += 3) gluTessVertex(tessellator, &contour[i], &contour[i]);
    gluTessEndContour(tessellator);
  }
  gluTessEndPolygon(tessellator);
}
