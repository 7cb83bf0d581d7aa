// A machine without any usable font: fontconfig is pointed at a configuration that lists no font
// folder before anything in this process asks it for a face. Its own program, because fontconfig
// reads its configuration once per process.

#include "platform/FontFace.h"
#include "support/GLTestContext.h"
#include "text/Font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

TEST(NoFace, FontsWithoutAnyInstalledFaceReportFailureAndDrawNothing) {
  FILE* config = std::fopen("empty-fonts.conf", "w");
  ASSERT_NE(config, nullptr);
  std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", config);
  std::fclose(config);
  // A relative name would be looked up in the system's configuration folder.
  char folder[4096];
  ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
  std::string path = std::string(folder) + "/empty-fonts.conf";
  ASSERT_EQ(setenv("FONTCONFIG_FILE", path.c_str(), 1), 0);

  platform::FontFace face;
  EXPECT_FALSE(face.Open("DejaVu Sans", 20, 400, false, false));
  platform::GlyphBitmap glyph;
  EXPECT_FALSE(face.RenderBitmap('A', glyph));

  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  for (int kind : {FONT_BITMAP, FONT_OUTLINE}) {
    CFont font("DejaVu Sans", 20, kind, 0.1f, 400, 0, 0, 0, nullptr);
    EXPECT_FALSE(font.Build()) << "kind " << kind;
    EXPECT_EQ(font.listBase, 0u) << "kind " << kind;
    font.Print("never drawn");
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
