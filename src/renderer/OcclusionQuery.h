#pragma once
// Occlusion queries by their GL names: the pixels that pass the depth test between Begin and End,
// counted by the driver while the frame goes on. The ARB queries count samples; the NV ones (the
// particles' glow) count pixels. Without the extension no query is made (name 0), and a query of
// name 0 draws as if it were not there and counts nothing.

#include "renderer/GLExtensions.h"

class CSampleQuery {
 public:
  // Whether the driver can run the queries at all.
  static bool Available() {
    return glBeginQueryARB != nullptr && glEndQueryARB != nullptr && glGetQueryObjectuivARB != nullptr;
  }
  static GLuint Make();
  static void Begin(GLuint query);
  static void End(GLuint query);
  // Waits for the count when it is not ready.
  static GLuint Count(GLuint query);
};

class CPixelCountQuery {
 public:
  static GLuint Make();
  // Whether the driver can run the query at all.
  static bool Usable(GLuint query) { return query != 0 && glBeginOcclusionQueryNV != nullptr; }
  static void Begin(GLuint query);
  static void End(GLuint query);
  static GLint Count(GLuint query);
};
