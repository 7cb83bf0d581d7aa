#include "platform/MemoryUse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Memory the program allocates and touches shows as allocated; the parts add up to what it holds.
TEST(MemoryUseTest, TouchedAllocationsShowAsAllocatedAndThePartsAddUp) {
  platform::MemoryUse before;
  ASSERT_TRUE(platform::ReadMemoryUse(before));
  std::vector<char> block(64u << 20);
  std::memset(block.data(), 1, block.size());
  platform::MemoryUse after;
  ASSERT_TRUE(platform::ReadMemoryUse(after));
  EXPECT_EQ(block[block.size() / 2], 1);

  EXPECT_GT(after.allocatedMiB - before.allocatedMiB, 60.0);
  EXPECT_GT(after.residentMiB - before.residentMiB, 60.0);
  EXPECT_GE(after.peakMiB, after.residentMiB);
  const double parts = after.driverLibrariesMiB + after.allocatedMiB + after.otherMiB;
  EXPECT_NEAR(parts, after.residentMiB, 4.0);
  // No GL driver is loaded into this test.
  EXPECT_LT(after.driverLibrariesMiB, 1.0);
}
