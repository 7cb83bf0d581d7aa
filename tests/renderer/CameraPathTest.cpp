#include "renderer/CameraPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Writes a path file: the count as written (it may lie), then the given number of records whose
// bytes count up from the record's index, then optional stray bytes.
void WritePath(const char* name, uint32_t announced, int recordsPresent, int strayBytes = 0) {
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(announced >> (8 * i)));
  for (int r = 0; r < recordsPresent; ++r)
    for (int b = 0; b < CCameraPathRecord::kSize; ++b)
      bytes.push_back(static_cast<unsigned char>(r * 31 + b));
  for (int i = 0; i < strayBytes; ++i) bytes.push_back(0xEE);
  FILE* file = std::fopen(name, "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

TEST(CameraPathTest, MissingFileFailsAndLeavesThePathEmpty) {
  CCameraPath path;
  WritePath("two.pth", 2, 2);
  ASSERT_TRUE(path.Load("two.pth"));
  ASSERT_EQ(path.records.size(), 2u);
  EXPECT_FALSE(path.Load("no_such_path.pth"));
  EXPECT_TRUE(path.records.empty());
}

TEST(CameraPathTest, ReadsTheAnnouncedRecordsInFileOrder) {
  WritePath("three.pth", 3, 3);
  CCameraPath path;
  ASSERT_TRUE(path.Load("three.pth"));
  ASSERT_EQ(path.records.size(), 3u);
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < CCameraPathRecord::kSize; ++b)
      ASSERT_EQ(path.records[r].bytes[b], static_cast<unsigned char>(r * 31 + b)) << r << " " << b;
  EXPECT_FALSE(path.active);
}

TEST(CameraPathTest, FileSizeBoundsWhatTheCountClaims) {
  struct Case {
    const char* name;
    uint32_t announced;
    int present;
    int stray;
    size_t expected;
  };
  const Case cases[] = {
      {"empty_count.pth", 0, 0, 0, 0},  // a valid empty path
      {"short.pth", 5, 2, 10, 2},       // ends early, with a partial record
      {"huge_count.pth", 0xFFFFFFFFu, 1, 0, 1},
      {"extra.pth", 1, 3, 0, 1},      // records past the count are not read
      {"no_count.pth", 0, 0, -1, 0},  // shorter than the count itself
  };
  for (const Case& c : cases) {
    if (c.stray < 0) {
      FILE* file = std::fopen(c.name, "wb");
      ASSERT_NE(file, nullptr);
      std::fputc(7, file);
      std::fputc(0, file);
      std::fclose(file);
    } else {
      WritePath(c.name, c.announced, c.present, c.stray);
    }
    CCameraPath path;
    EXPECT_TRUE(path.Load(c.name)) << c.name;
    EXPECT_EQ(path.records.size(), c.expected) << c.name;
  }
}

}  // namespace
