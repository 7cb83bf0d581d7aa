/*
 * Runs the renderer's extension check on made-up extension lists and a loader that only records
 * the names it is asked for, so that any driver can be imitated. Results are read from three
 * places: the capability flags, the recorded names and the text added to the log file. The fixture
 * clears the flags, names and entry points before each test and notes the log's length. Afterwards
 * it loads the driver's real functions again, because the recorded run leaves addresses in the
 * entry points that must not be called.
 */
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Names asked for since SetUp. It is a global because the loader is a plain function pointer and
// has no object to keep them in; being a set, it counts a name fetched twice once.
std::set<std::string> g_fetched;
int g_dummy;

// Returns the same non-null address for every name, so no entry point looks missing. The address
// is that of an int, so calling through it is not possible.
void* RecordingLoader(const char* name) {
  g_fetched.insert(name);
  return &g_dummy;
}

// Binary mode keeps the length equal to the bytes in the file, which lets the fixture use it as an
// offset. A log that does not exist yet reads as empty.
std::string ReadLog() {
  std::ifstream file("Renderer_out.log", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every extension the check asks for, as whole tokens.
const char* kAllGL =
    "GL_EXT_texture3D GL_EXT_blend_minmax GL_EXT_point_parameters GL_ARB_multitexture "
    "GL_ARB_texture_cube_map "
    "GL_ARB_texture_env_combine GL_ARB_texture_env_dot3 GL_SGIS_generate_mipmap GL_EXT_texture_edge_clamp "
    "GL_ARB_fragment_program GL_ARB_vertex_program GL_EXT_compiled_vertex_array GL_ARB_vertex_buffer_object "
    "GL_ARB_shader_objects "
    "GL_ARB_shading_language_100 GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_occlusion_query "
    "GL_NV_occlusion_query GL_EXT_stencil_two_side GL_ATI_separate_stencil GL_EXT_stencil_wrap "
    "GL_EXT_draw_range_elements GL_ARB_texture_compression";

// The blanks added at both ends let the first and last tokens match like the others, and only as
// whole words. Taking B out of "A B C" erases " B" from " A B C " and returns "A C". A token that
// is not in the list leaves it unchanged.
std::string Without(const std::string& list, const std::string& token) {
  std::string result = " " + list + " ";
  const size_t at = result.find(" " + token + " ");
  if (at != std::string::npos) result.erase(at, token.size() + 1);
  return result.substr(1, result.size() - 2);
}

class ExtensionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    renderer = CRenderer::Instance();
    renderer->caps = CCapabilities();
    // Without this, pointers loaded earlier would still be set, and a test could not tell that the
    // check stopped before fetching them.
    gl::ClearEntryPoints();
    g_fetched.clear();
    // Comes last, so that nothing logged while setting up counts as output of the test.
    logBefore = ReadLog().size();
  }
  void TearDown() override {
    // Later tests in this process draw with the driver's real entry points.
    gl::ClearEntryPoints();
    // The flags go back to their defaults before the reload, so that none set by a made-up list
    // survives beside the driver's own.
    renderer->caps = CCapabilities();
    renderer->LoadExtensions();
  }
  // Relies on the log only growing during a test: the text from the noted length onwards is what
  // the test caused.
  std::string NewLog() const { return ReadLog().substr(logBefore); }

  CRenderer* renderer = nullptr;
  size_t logBefore = 0;
};

TEST(ExtensionMatcherTest, MatchesWholeTokensWithOrWithoutTheirPrefix) {
  // The second and fourth names below leave out the GL_ or WGL_ prefix and must still match.
  const std::string tokens = "GL_ARB_multitexture\nGL_ARB_vertex_buffer_object\nWGL_EXT_swap_control\n";
  EXPECT_TRUE(CExtensionStrings::Matches(tokens, "GL_ARB_multitexture"));
  EXPECT_TRUE(CExtensionStrings::Matches(tokens, "ARB_vertex_buffer_object"));
  EXPECT_TRUE(CExtensionStrings::Matches(tokens, "WGL_EXT_swap_control"));
  EXPECT_TRUE(CExtensionStrings::Matches(tokens, "EXT_swap_control"));
  // A last token without a trailing blank is still a token.
  EXPECT_TRUE(CExtensionStrings::Matches("GL_A\nGL_EXT_stencil_wrap", "GL_EXT_stencil_wrap"));
}

// A name that is only part of a token names a different extension.
TEST(ExtensionMatcherTest, NeverMatchesADifferentLongerExtension) {
  struct Case {
    const char* tokens;
    const char* name;
  };
  // The names fail for different reasons: extra characters after or before the name in the token,
  // a name longer than the token, or more left out than the GL_ prefix, as "multitexture" lacks
  // ARB_ too.
  const Case cases[] = {
      {"GL_ARB_fragment_program_shadow", "GL_ARB_fragment_program"},
      {"GL_ARB_fragment_program_shadow\nGL_NV_fragment_program", "GL_ARB_fragment_program"},
      {"GL_XEXT_YtextureZ3D", "GL_EXT_texture3D"},
      {"GL_ARB_multitexture\n", "GL_ARB_multitexture_extra"},
      {"GL_ARB_multitexture\n", "multitexture"},
      {"GL_NV_vertex_program2", "GL_ARB_vertex_program"},
      {"GL_ARB_vertex_program2\n", "GL_ARB_vertex_program"},
      {"XGL_ARB_vertex_program\n", "GL_ARB_vertex_program"},
      // Never across two tokens: "GL_EXT_" ends one token, "stencil" starts the next.
      {"GL_EXT_\nstencil_two_side", "GL_EXT_stencil_two_side"},
      {"", "GL_A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tokens) + " / " + c.name);
    EXPECT_FALSE(CExtensionStrings::Matches(c.tokens, c.name));
  }
}

TEST_F(ExtensionCheckTest, PassesWithEveryExtensionAndFetchesTheirEntryPoints) {
  EXPECT_TRUE(renderer->CheckExtensions(kAllGL, "WGL_EXT_swap_control", &RecordingLoader));
  EXPECT_TRUE(g_fetched.count("wglSwapIntervalEXT"));
  EXPECT_TRUE(g_fetched.count("glMultiTexCoord4svARB"));
  EXPECT_TRUE(g_fetched.count("glGetOcclusionQueryuivNV"));
  EXPECT_TRUE(g_fetched.count("glBlendColorEXT"));
  // The number of different names fetched when everything is offered. It has to change along with
  // the entry points the check loads.
  EXPECT_EQ(g_fetched.size(), 130u);
  EXPECT_EQ(renderer->caps.stencilTwoSide, 1);
  // The search ends before the number of units, which depends on the driver.
  EXPECT_NE(NewLog().find("Multitexturing has been Enabled. Maximum Texture Units: "), std::string::npos);
}

TEST_F(ExtensionCheckTest, AMissingRequiredExtensionStopsTheCheck) {
  // Multitexturing is still offered, so its success line must come before the cube map error and
  // its entry points are already fetched when the check stops.
  const std::string gl = Without(kAllGL, "GL_ARB_texture_cube_map");
  EXPECT_FALSE(renderer->CheckExtensions(gl.c_str(), "", &RecordingLoader));
  const std::string log = NewLog();
  const size_t multitexture = log.find("Multitexturing has been Enabled.");
  const size_t cubeMap = log.find(
      "\n\nError!!!GL_ARB_texture_cube_map Extension Not Supported!The Program Is Unable To Run Without This "
      "Extension!");
  ASSERT_NE(multitexture, std::string::npos);
  ASSERT_NE(cubeMap, std::string::npos);
  EXPECT_LT(multitexture, cubeMap);
  // No WGL extensions are offered, yet the check got past this one to the cube map: a missing swap
  // control is logged and does not stop it.
  EXPECT_NE(log.find("WGL_EXT_swap_control Extension Not Supported!"), std::string::npos);
  EXPECT_TRUE(g_fetched.count("glActiveTextureARB"));
  EXPECT_FALSE(g_fetched.count("glGenProgramsARB"));  // nothing after the failure is fetched
  EXPECT_FALSE(g_fetched.count("glBlendColorEXT"));
  // SetUp cleared the pointer, so null shows that the check did not fill it either.
  EXPECT_EQ(glGenProgramsARB, nullptr);
}

// Only the longer GL_ARB_fragment_program_shadow is offered: the check must not take it for the
// program extension it needs, and it says so on stderr as well as in the log.
TEST_F(ExtensionCheckTest, ARequiredExtensionOfferedOnlyInsideALongerNameIsMissing) {
  const std::string gl = Without(kAllGL, "GL_ARB_fragment_program") + " GL_ARB_fragment_program_shadow";
  // Capturing has to start before the check runs; GetCapturedStderr below ends it and returns the
  // text.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renderer->CheckExtensions(gl.c_str(), "", &RecordingLoader));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(renderer->caps.fragmentProgram, 0);
  // The line breaks that come before the message in the log are left out, so that one text serves
  // for both searches.
  const char* message =
      "Error!!!GL_ARB_fragment_program Extension Not Supported!The Program Is Unable To Run Without This "
      "Extension!";
  EXPECT_NE(NewLog().find(message), std::string::npos);
  EXPECT_NE(err.find(message), std::string::npos) << err;
}

TEST_F(ExtensionCheckTest, VertexProgramsAreRequired) {
  const std::string gl = Without(kAllGL, "GL_ARB_vertex_program");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renderer->CheckExtensions(gl.c_str(), "", &RecordingLoader));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(renderer->caps.vertexProgram, 0);
  const char* message =
      "Error!!!GL_ARB_vertex_program Extension Not Supported!The Program Is Unable To Run Without This "
      "Extension!";
  EXPECT_NE(NewLog().find(message), std::string::npos);
  EXPECT_NE(err.find(message), std::string::npos);
  // The list still offers GL_EXT_compiled_vertex_array, to which this function belongs, so its
  // absence comes from the check stopping and not from a missing extension.
  EXPECT_FALSE(g_fetched.count("glLockArraysEXT"));  // nothing after the failure is fetched
}

TEST_F(ExtensionCheckTest, MissingOptionalExtensionsLogTheirLineClearTheirFlagAndGoOn) {
  std::string gl = Without(Without(kAllGL, "GL_EXT_stencil_two_side"), "GL_EXT_stencil_wrap");
  EXPECT_TRUE(renderer->CheckExtensions(gl.c_str(), "", &RecordingLoader));
  EXPECT_EQ(renderer->caps.stencilTwoSide, 0);
  EXPECT_EQ(renderer->caps.stencilWrap, 0);
  // Separate stencil is still offered and keeps its flag, so losing the two-sided extension does
  // not clear its neighbour.
  EXPECT_EQ(renderer->caps.separateStencil, 1);
  EXPECT_FALSE(g_fetched.count("glActiveStencilFaceEXT"));
  const std::string log = NewLog();
  EXPECT_NE(log.find("\n\nGL_EXT_stencil_two_side Extension Not Supported!"), std::string::npos);
  // This line names the extension without GL_, unlike the one above, so the two searches cannot
  // share a pattern.
  EXPECT_NE(log.find("\n\nEXT_stencil_wrap Extension Not Supported!"), std::string::npos);
}

TEST_F(ExtensionCheckTest, RealDriverPassesAndLogsSuccess) {
  // Uses the driver's own strings and loader instead of the made-up ones, so the flags below
  // depend on the driver running the test.
  EXPECT_TRUE(renderer->LoadExtensions());
  EXPECT_NE(NewLog().find("All Required OpenGL Extensions Loaded Successfully!"), std::string::npos);
  // Mesa has two-sided and separate stencil, and gets NV occlusion queries from the platform.
  EXPECT_EQ(renderer->caps.stencilTwoSide, 1);
  EXPECT_EQ(renderer->caps.nvOcclusionQuery, 1);
  EXPECT_NE(glBeginOcclusionQueryNV, nullptr);
}

}  // namespace
