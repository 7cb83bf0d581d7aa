/*
 * Checks the exact bytes CLog and LogMessage put into a log file, and what happens when the file
 * cannot be opened. Tests remove an old file first, because a log appends to what it finds.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps newlines as they were written. The tests call this while the log is still
// alive, so messages must reach the file without waiting for the destructor.
std::string Read(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(LogTest, WritesTheHeaderOnceAndTwoNewlinesBeforeEveryMessage) {
  std::remove("Test.log");
  {
    CLog log("Test.log", "Engine");
    EXPECT_EQ(Read("Test.log"), "Engine");
    LogMessage(&log, false, "first %d", 1);
    LogMessage(&log, false, "second");
  }
  {
    CLog again("Test.log", "Engine");  // a second run appends, no new header
    LogMessage(&again, false, "third");
  }
  // Newlines come before a message and none after it, so the file ends in the bare text "third".
  EXPECT_EQ(Read("Test.log"), "Engine\n\nfirst 1\n\nsecond\n\nthird");
}

TEST(LogTest, TimeHeaderFollowsTwoFurtherNewlinesAndEndsInTheCtimeNewline) {
  std::remove("Timed.log");
  CLog log("Timed.log", "Renderer Output Log File");
  LogMessage(&log, true, "\nStarting");
  const std::string text = Read("Timed.log");
  // ctime pads a one-digit day with a space, hence the class [ 0-9] before the second digit.
  const std::regex shape(
      "Renderer Output Log File\n\n\n\n--------->>> [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
      "\\d\\d:\\d\\d:\\d\\d \\d{4}\n"
      "\nStarting");
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

TEST(LogTest, ALogThatCannotBeOpenedSwallowsMessages) {
  CLog log("no/such/folder/x.log", "Header");
  // Lost messages still return true, and so does a null log.
  EXPECT_TRUE(LogMessage(&log, true, "lost"));
  EXPECT_TRUE(LogMessage(nullptr, false, "lost too"));
}

// A read-only folder: the program goes on, and says once per log that its messages are lost.
TEST(LogTest, ALogThatCannotBeWrittenIsReportedOnceOnStderr) {
  // Capturing starts before the constructor, so the warning counts whichever call prints it.
  testing::internal::CaptureStderr();
  CLog log("no-such-folder/Engine.log", "Engine");
  LogMessage(&log, true, "first");
  LogMessage(&log, false, "second");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "Cannot write the log \"no-such-folder/Engine.log\"; its messages are lost\n";
  EXPECT_EQ(err, line);
}

}  // namespace
