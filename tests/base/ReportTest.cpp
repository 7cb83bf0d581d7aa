#include "base/Report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportTest, TagsTheProjectsOwnMessagesWithTheirSubsystemOneLineEach) {
  testing::internal::CaptureStdout();
  Report("textures", "%s has no pixels", "Data/x.tga");
  Report("sound", "no device: the demo runs silent");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "textures: Data/x.tga has no pixels\nsound: no device: the demo runs silent\n");
}

TEST(ReportTest, ErrorsGoToStandardErrorAndNotToStandardOutput) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReportError("start-up", "missing extension %s", "GL_ARB_vertex_program");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "start-up: missing extension GL_ARB_vertex_program\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ReportTest, FixedTextsGoOutByteForByte) {
  testing::internal::CaptureStdout();
  ReportText("\n CAN NOT OPEN %s FILE!!!!", "COLLISION INFO MATERIAL");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n CAN NOT OPEN COLLISION INFO MATERIAL FILE!!!!");
}

}  // namespace
