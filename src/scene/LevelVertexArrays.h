#pragma once
// The level's triangles as vertex arrays, for the passes that draw them with their materials.
//
// The level never moves, so every attribute the passes send for a triangle (position, texture
// coordinates, the tangent frame the parallax programs read on units 1 and 2, the normal) is worked
// out once. A pass walks the tree as before and collects the triangles of each run of one material
// state; the run is one glDrawElements from these arrays instead of five GL calls per vertex. The
// values are the same floats the immediate drawing sends, so the pixels are the same. A pass is
// Begin, then Add and Flush for each run, then End.
//
// Triangle corners whose attributes are all equal to the bit, in every array any pass reads, share
// one vertex: the driver then runs the vertex program once for the corners of a run that meet
// there. The runs send the same triangles, corners in the same order, so the pixels stay the same.
//
// The arrays go into one buffer object on the first Begin, so that no run sends them again: from
// client memory, the driver would copy every array's span of the run's indices for every run.

#include <cstddef>
#include <vector>

#include "renderer/MeshDraw.h"
#include "renderer/RenderPass.h"

class CPolygon;

class CLevelVertexArrays {
 public:
  // The triangles (three-vertex polygons, not owned), numbered in this order.
  explicit CLevelVertexArrays(const std::vector<const CPolygon*>& triangles);
  ~CLevelVertexArrays();
  CLevelVertexArrays(const CLevelVertexArrays&) = delete;
  CLevelVertexArrays& operator=(const CLevelVertexArrays&) = delete;

  // Enables the arrays the pass sends (the black pass: normals; the textured pass: texture
  // coordinates on unit 0 too; the ambient and light passes: the tangent frame as well, with the
  // frame's own normal in the ambient pass and the polygon's in the light pass). They stay enabled
  // through the pass: the material state set between runs does not touch them.
  void Begin(RenderPass pass);
  // Queues triangle number triangle for the next Flush.
  void Add(int triangle);
  // Draws the queued triangles and empties the queue.
  void Flush();
  // Draws the queued triangles, then these corners' vertices (three per triangle) as one run.
  void Draw(const std::vector<unsigned>& corners);
  // Disables the arrays again and leaves the current normal and texture coordinates as immediate
  // drawing leaves them after the last vertex of triangle number lastTriangle (none when negative).
  void End(int lastTriangle);

  // The shared vertices, and the vertex of each corner: three per triangle, in triangle order.
  unsigned VertexCount() const { return static_cast<unsigned>(positions.size() / 3); }
  const std::vector<unsigned>& TriangleVertices() const { return triangleVertices; }
  const std::vector<float>& Positions() const { return positions; }

 private:
  static void SetCurrent(const std::vector<float>& values, unsigned vertex, int size, int unit);
  struct CUnitArray {
    const std::vector<float>* values;
    int size;
    bool used;
  };
  void UnitArrays(RenderPass pass, CUnitArray (&units)[3]) const;
  const std::vector<float>& Normals(RenderPass pass) const;
  // Where an array starts for the gl*Pointer calls: its offset in the buffer, or its memory when
  // the driver gave no buffer.
  const void* Source(const std::vector<float>& values) const;
  void UploadOnce();

  RenderPass currentPass = RENDER_PASS_NONE;  // the pass between Begin and End

  std::vector<float> positions;            // 3 per vertex
  std::vector<float> texCoords;            // 2 per vertex, unit 0
  std::vector<float> tangents;             // 3 per vertex, unit 1
  std::vector<float> binormals;            // 3 per vertex, unit 2, negated as the programs expect
  std::vector<float> frameNormals;         // 3 per vertex: the tangent frame's normal (ambient pass)
  std::vector<float> faceNormals;          // 3 per vertex: the polygon's plane normal (other passes)
  std::vector<unsigned> triangleVertices;  // three per triangle
  std::vector<unsigned> pending;           // vertex indices, three per queued triangle

  // The pass's arrays, on from Begin to End.
  CMeshDraw mesh;
  bool uploaded = false;
  CBufferObject buffer;  // not filled: drawn from client memory
  size_t offsets[6] = {0, 0, 0, 0, 0, 0};
};
