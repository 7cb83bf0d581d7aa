// Program text files, ARB programs and GLSL programs: the text as GL receives it, programs that
// draw what they say, and a broken program whose mistake can be found in the renderer log.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "resources/ARBProgram.h"
#include "resources/GLDraw.h"
#include "resources/GLSLProgram.h"
#include "resources/ImageFixtures.h"
#include "resources/TextFile.h"

namespace {

// Writes the bytes as given, so "\r\n" reaches the file unchanged. A failed ASSERT returns only
// from this helper, and the calling test carries on.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// A file that cannot be opened gives an empty string, so a search in the log then fails and prints
// nothing.
std::string ReadLog(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Draws in black, so any other colour in the window must come from the program in use.
void DrawPlainQuad() {
  GLTestContext::Reset();
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
}

const char kRedFragmentProgram[] = "!!ARBfp1.0\nMOV result.color, {1.0, 0.0, 0.0, 1.0};\nEND";

TEST(ReadTextFile, KeepsExactLengthAndFoldsWindowsLineEnds) {
  WriteText("plain.fp", "line one\nno newline at the end");
  std::unique_ptr<char[]> plain = ReadTextFile("plain.fp");
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain.get(), "line one\nno newline at the end");

  // Nine characters with three "\r\n" pairs. Each pair folds to one "\n", which leaves six, and
  // the empty line stays.
  WriteText("windows.fp", "a\r\nb\r\n\r\nc");
  std::unique_ptr<char[]> windows = ReadTextFile("windows.fp");
  ASSERT_TRUE(windows);
  EXPECT_STREQ(windows.get(), "a\nb\n\nc");
  EXPECT_EQ(std::strlen(windows.get()), 6u);
}

TEST(ReadTextFile, MissingFileShowsAMessageBox) {
  std::vector<std::string> boxes;
  // Answers the box in place of a person and keeps its text. The lambda refers to the local list,
  // so the recorder is removed before the list goes away.
  platform::SetMessageBoxRecorder([&](const std::string& text, const std::string& caption, unsigned type) {
    boxes.push_back(caption + ": " + text);
    EXPECT_EQ(type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    return IDOK;
  });
  EXPECT_FALSE(ReadTextFile("absent.fp"));
  platform::SetMessageBoxRecorder({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ERROR: Cannot open shader file!");
}

TEST(ARBProgram, FragmentProgramDrawsItsColour) {
  ASSERT_GL_CONTEXT();
  WriteText("red.fp", kRedFragmentProgram);
  CARBProgram program;
  ASSERT_TRUE(program.Load(CARBProgram::FRAGMENT_PROGRAM, "red.fp"));
  EXPECT_NE(program.programId, 0u);
  EXPECT_STREQ(program.path, "red.fp");
  // Asked before Bind is called, so it shows that Load itself leaves the new program bound.
  GLint bound = 0;
  glGetProgramivARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), program.programId);
  // ARB programs take effect only while their target is enabled, so binding alone would draw the
  // plain black quad.
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  program.Bind();
  DrawPlainQuad();
  glDisable(GL_FRAGMENT_PROGRAM_ARB);
  EXPECT_EQ(gldraw::QuarterColor(0, 0), (std::array<int, 3>{255, 0, 0}));
}

TEST(ARBProgram, UnknownTypeReadsTheTextAndCreatesNothing) {
  ASSERT_GL_CONTEXT();
  WriteText("other.fp", kRedFragmentProgram);
  CARBProgram program;
  // The value 2 matches no program type here. Load still succeeds because the text was read, but
  // no GL program is made.
  EXPECT_TRUE(program.Load(static_cast<CARBProgram::ProgramType>(2), "other.fp"));
  EXPECT_STREQ(program.source.get(), kRedFragmentProgram);
  EXPECT_EQ(program.programId, 0u);
  // Binding with an id of 0 must not raise a GL error.
  program.Bind();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ARBProgram, CompileErrorIsWrittenToTheRendererLog) {
  ASSERT_GL_CONTEXT();
  WriteText("broken.vp", "!!ARBvp1.0\nMOV result.position, vertex.nowhere;\nEND\n");
  CARBProgram program;
  // Load reports success even though GL rejects the text, so the mistake can be found only in the
  // log.
  ASSERT_TRUE(program.Load(CARBProgram::VERTEX_PROGRAM, "broken.vp"));
  // A rejected program keeps its name.
  EXPECT_NE(program.programId, 0u);
  const std::string log =
      ReadLog(CRenderer::Instance()->log ? CRenderer::Instance()->log->FileName() : "Renderer_out.log");
  EXPECT_NE(log.find("Program broken.vp has an error at position "), std::string::npos) << log;
  // The bad attribute is on the second line of the program text, and the log has to lead there.
  EXPECT_NE(log.find("line 2"), std::string::npos) << log;
  // Takes the error left by the rejected program off GL, so that a later test's check does not
  // find it.
  glGetError();
}

TEST(GLSLProgram, FragmentStageAloneLinksWhenTheVertexFileIsMissing) {
  ASSERT_GL_CONTEXT();
  // Answers the box for the missing vertex file, so the test does not wait for a person.
  platform::SetMessageBoxRecorder([](const std::string&, const std::string&, unsigned) { return IDOK; });
  WriteText("green.frag", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
  CGLSLProgram program;
  EXPECT_TRUE(program.Load("absent.vert", "green.frag"));
  platform::SetMessageBoxRecorder({});
  // The missing stage leaves its source null but keeps its path, and the fragment stage links
  // without it.
  EXPECT_FALSE(program.vertexSource);
  EXPECT_EQ(program.vertexPath, "absent.vert");
  EXPECT_NE(program.fragmentShader, 0u);
  glUseProgramObjectARB(program.program);
  DrawPlainQuad();
  // Back to fixed-function drawing, so the program does not stay in use when it goes out of scope.
  glUseProgramObjectARB(0);
  EXPECT_EQ(gldraw::QuarterColor(1, 1), (std::array<int, 3>{0, 255, 0}));
}

TEST(GLSLProgram, StageThatDoesNotCompileIsLeftOut) {
  ASSERT_GL_CONTEXT();
  WriteText("good.vert", "void main() { gl_Position = ftransform(); }\n");
  // The undeclared name makes this stage fail to compile while the vertex stage stays valid.
  WriteText("bad.frag", "void main() { gl_FragColor = undefinedThing; }\n");
  CGLSLProgram program;
  // The vertex stage alone links; the broken fragment stage is not attached.
  EXPECT_TRUE(program.Load("good.vert", "bad.frag"));
  // The count of attached shaders tells a stage that was left out from one that was attached
  // broken.
  GLint attached = 0;
  glGetObjectParameterivARB(program.program, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
  EXPECT_EQ(attached, 1);
}

}  // namespace
