// The layer check holds GL to the renderer: in a folder whose drawing has moved behind the
// renderer's classes any GL or GLU call is refused, and where GL is still allowed only the state
// calls are. Each case checks a small tree of its own with one line in one file.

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
  bool refused;
  const char* message;  // part of the problem reported, when refused
};

// The layers the fixture builds, lowest first: one library each.
const char* const kFolders[] = {"platform", "renderer", "scene", "effects", "gui"};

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
  const std::string command = std::string("python3 ") + ORVEL_SOURCE_DIR +
                              "/scripts/check-layers.py --root " + root.string() + " > out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string output = fixtures::ReadWholeFile("out.txt");
  if (c.refused) {
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(std::string("src/") + c.file + ":2: " + c.message), std::string::npos) << output;
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("all in order"), std::string::npos) << output;
  }
}

const LayerCheckCase kCases[] = {
    {"an immediate-mode call in a clean folder", "gui/Panel.cpp", "glBegin(GL_QUADS);", true,
     "calls glBegin; src/gui draws through the renderer"},
    {"a matrix call in a clean folder", "gui/Panel.cpp", "glPushMatrix();", true, "calls glPushMatrix"},
    {"a GLU call in a clean folder", "gui/Panel.cpp", "gluPerspective(60.0, 1.0, 1.0, 10.0);", true,
     "calls gluPerspective"},
    {"a call after other code on the line", "gui/Panel.cpp", "if (ready) glCallList(list);", true,
     "calls glCallList"},
    {"a state call anywhere but the state layer", "scene/Tree.cpp", "glEnable(GL_BLEND);", true,
     "calls glEnable; the GL state is set through renderer/GLState.h"},
    {"the flag of the effects", "effects/Flag.cpp", "glBegin(GL_QUADS);", true, "calls glBegin"},
    {"another file of that folder", "effects/Skybox.cpp", "glBegin(GL_QUADS);", true, "calls glBegin"},
    {"a draw call in a folder not yet clean", "scene/Tree.cpp", "glBegin(GL_QUADS);", false, ""},
    {"a draw call in the renderer", "renderer/Batch.cpp", "glBegin(GL_QUADS);", false, ""},
    {"a call in a comment", "gui/Panel.cpp", "// glBegin(GL_QUADS) was sent here", false, ""},
    {"an entry point compared, not called", "gui/Panel.cpp", "bool ok = glGenQueriesARB != nullptr;", false,
     ""},
    {"the renderer's classes", "gui/Panel.cpp", "CImmediateBatch batch(BATCH_QUADS);", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayerCheckTest, ::testing::ValuesIn(kCases), NamedByWhat());

}  // namespace
