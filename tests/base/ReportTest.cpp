/*
 * Checks how tagged messages, errors and fixed texts reach the output streams, and how a line left
 * open by one is closed before the next. Each test captures the stream and compares it whole.
 */
#include "base/Report.h"

#include <gtest/gtest.h>

#include <cstdio>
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
  // Both streams are captured, so an error copied to standard output would fail too.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReportError("start-up", "missing extension %s", "GL_ARB_vertex_program");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "start-up: missing extension GL_ARB_vertex_program\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ReportTest, FixedTextsGoOutByteForByte) {
  testing::internal::CaptureStdout();
  // The arguments are filled in, but no tag and no final newline are added.
  ReportText("\n CAN NOT OPEN %s FILE!!!!", "COLLISION INFO MATERIAL");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n CAN NOT OPEN COLLISION INFO MATERIAL FILE!!!!");
}

// The fixed texts often end without a newline, the next one bringing its own at the start.
TEST(ReportTest, ALineAFixedTextLeftOpenIsEndedBeforeTheNextTaggedLine) {
  // Puts the output at the start of a line before capturing, whatever an earlier test left open.
  ReportText("a closed line\n");
  testing::internal::CaptureStdout();
  ReportText("\nChecking For OpenAL Errors...");
  Report("orvel", "stopped by signal %d", 15);
  ReportText("closed\n");
  // The text before ended in a newline, so no further one is inserted here.
  Report("sound", "no device");
  ReportText("\nopen");
  StartOwnLine();
  // The call above already ended the line "open"; this one must add nothing, or a blank line would
  // appear before "Frames: 2".
  StartOwnLine();
  std::printf("Frames: 2\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nChecking For OpenAL Errors...\norvel: stopped by signal 15\nclosed\nsound: no "
            "device\n\nopen\nFrames: "
            "2\n");
}

}  // namespace
