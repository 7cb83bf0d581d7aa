// The layer check holds GL to the renderer: in a folder whose drawing has moved behind the
// renderer's classes any GL or GLU call is refused, and where GL is still allowed (the renderer, a
// file of a clean folder not yet moved) only the state calls are. Each case checks a small tree of
// its own with one line in one file.

#include "support/TestNames.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct LayerCheckCase {
  const char* what;
  const char* file;  // under src/
  const char* line;
  const char* notYetMoved;  // the one file of a clean folder still allowed GL calls, or null
  bool refused;
  const char* problem;  // part of the problem reported, when refused
};

// The layers the fixture builds, lowest first: one library each.
const char* const kFolders[] = {"platform", "renderer", "scene", "physics", "effects", "gui"};

void WriteTree(const fs::path& root, const LayerCheckCase& c) {
  fs::remove_all(root);
  fs::create_directories(root);
  {
    std::ofstream conventions(root / "CONVENTIONS.md");
    conventions << "# Conventions\n\n## Layers\n\n```text\n";
    for (const char* folder : kFolders) conventions << folder << "  a layer\n";
    conventions << "```\n";
  }
  for (const char* folder : kFolders) {
    fs::create_directories(root / "src" / folder);
    std::ofstream(root / "src" / folder / "CMakeLists.txt") << "orvel_library(" << folder << ")\n";
  }
  std::ofstream(root / "src" / c.file) << "void Draw() {\n  " << c.line << "\n}\n";
}

class LayerCheckTest : public ::testing::TestWithParam<LayerCheckCase> {};

TEST_P(LayerCheckTest, RefusesGLOutsideTheRendererWhereTheFolderIsClean) {
  const LayerCheckCase& c = GetParam();
  const fs::path root = fs::absolute("tree");
  WriteTree(root, c);
  // Without an exception of its own the fixture lists none: it holds none of the tree's files.
  const std::string command = std::string("python3 ") + ORVEL_SOURCE_DIR +
                              "/scripts/check-layers.py --root " + root.string() + " --not-yet-moved '" +
                              (c.notYetMoved ? c.notYetMoved : "") + "' > out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string output = fixtures::ReadWholeFile("out.txt");
  if (c.refused) {
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(c.problem), std::string::npos) << output;
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("all in order"), std::string::npos) << output;
  }
}

const LayerCheckCase kCases[] = {
    {"an immediate-mode call in a clean folder", "gui/Panel.cpp", "glBegin(GL_QUADS);", nullptr, true,
     "src/gui/Panel.cpp:2: calls glBegin; src/gui draws through the renderer"},
    {"a matrix call in a clean folder", "gui/Panel.cpp", "glPushMatrix();", nullptr, true,
     "src/gui/Panel.cpp:2: calls glPushMatrix"},
    {"a GLU call in a clean folder", "gui/Panel.cpp", "gluPerspective(60.0, 1.0, 1.0, 10.0);", nullptr, true,
     "src/gui/Panel.cpp:2: calls gluPerspective"},
    {"a call after other code on the line", "gui/Panel.cpp", "if (ready) glCallList(list);", nullptr, true,
     "src/gui/Panel.cpp:2: calls glCallList"},
    {"a state call anywhere but the state layer", "scene/Tree.cpp", "glEnable(GL_BLEND);", nullptr, true,
     "src/scene/Tree.cpp:2: calls glEnable; the GL state is set through renderer/GLState.h"},
    {"a change of the blend equation", "effects/Flag.cpp", "glBlendEquationEXT(GL_FUNC_ADD);", nullptr, true,
     "src/effects/Flag.cpp:2: calls glBlendEquationEXT; the GL state is set through"},
    {"the flag of the effects", "effects/Flag.cpp", "glBegin(GL_QUADS);", nullptr, true,
     "src/effects/Flag.cpp:2: calls glBegin"},
    {"another file of that folder", "effects/Skybox.cpp", "glBegin(GL_QUADS);", nullptr, true,
     "src/effects/Skybox.cpp:2: calls glBegin"},
    {"a draw call in the level's drawing", "scene/Tree.cpp", "glBegin(GL_TRIANGLES);", nullptr, true,
     "src/scene/Tree.cpp:2: calls glBegin; src/scene draws through the renderer"},
    {"a buffer upload of the physics", "physics/Body.cpp", "glBufferDataARB(target, size, data, usage);",
     nullptr, true, "src/physics/Body.cpp:2: calls glBufferDataARB; src/physics draws through the renderer"},
    {"a draw call in a file not yet moved", "scene/Volume.cpp", "glBegin(GL_TRIANGLES);", "scene/Volume.cpp",
     false, ""},
    {"another file of a folder with one not yet moved", "scene/Tree.cpp", "glBegin(GL_TRIANGLES);",
     "scene/Volume.cpp", true, "src/scene/Tree.cpp:2: calls glBegin; src/scene draws through the renderer"},
    {"a state call in a file not yet moved", "scene/Volume.cpp", "glEnable(GL_BLEND);", "scene/Volume.cpp",
     true, "src/scene/Volume.cpp:2: calls glEnable; the GL state is set through renderer/GLState.h"},
    {"a file not yet moved that calls GL no longer", "scene/Volume.cpp",
     "CImmediateBatch batch(BATCH_QUADS);", "scene/Volume.cpp", true,
     "src/scene/Volume.cpp is listed in NOT_YET_MOVED but calls no GL function"},
    {"a draw call in the renderer", "renderer/Batch.cpp", "glBegin(GL_QUADS);", nullptr, false, ""},
    {"a call in a comment", "gui/Panel.cpp", "// glBegin(GL_QUADS) was sent here", nullptr, false, ""},
    {"an entry point compared, not called", "gui/Panel.cpp", "bool ok = glGenQueriesARB != nullptr;", nullptr,
     false, ""},
    {"the renderer's classes", "gui/Panel.cpp", "CImmediateBatch batch(BATCH_QUADS);", nullptr, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayerCheckTest, ::testing::ValuesIn(kCases), NamedByWhat());

}  // namespace
