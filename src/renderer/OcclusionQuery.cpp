/*
 * Wraps two kinds of occlusion query, each used as Make, Begin, the draws, End, then Count. A
 * failed Make gives name 0, which the later calls skip, so callers need no branch of their own.
 */
#include "renderer/OcclusionQuery.h"

GLuint CSampleQuery::Make() {
  GLuint query = 0;
  if (glGenQueriesARB != nullptr) glGenQueriesARB(1, &query);
  return query;
}

void CSampleQuery::Begin(GLuint query) {
  if (query != 0) glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query);
}

void CSampleQuery::End(GLuint query) {
  if (query != 0) glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

GLuint CSampleQuery::Count(GLuint query) {
  GLuint samples = 0;
  if (query != 0) glGetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &samples);
  return samples;
}

GLuint CPixelCountQuery::Make() {
  GLuint query = 0;
  if (glGenOcclusionQueriesNV != nullptr) glGenOcclusionQueriesNV(1, &query);
  return query;
}

void CPixelCountQuery::Begin(GLuint query) {
  if (Usable(query)) glBeginOcclusionQueryNV(query);
}

// Takes the name only to repeat Begin's test, so an end is never sent for a query that was not
// begun.
void CPixelCountQuery::End(GLuint query) {
  if (Usable(query)) glEndOcclusionQueryNV();
}

GLint CPixelCountQuery::Count(GLuint query) {
  GLint pixels = 0;
  if (Usable(query)) glGetOcclusionQueryivNV(query, GL_PIXEL_COUNT_NV, &pixels);
  return pixels;
}
