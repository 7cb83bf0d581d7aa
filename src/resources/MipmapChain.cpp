#include "resources/MipmapChain.h"

#include <algorithm>

namespace {

bool IsExactMipmapSide(int side) {
  if (side <= 0) return false;
  if (side % 3 == 0) side /= 3;
  return (side & (side - 1)) == 0;
}

// The driver's rounding average of two 8-bit values: halves round up.
inline unsigned RoundedAverage(unsigned first, unsigned second) { return (first + second + 1) >> 1; }

inline uint8_t BlockAverage(unsigned upperLeft, unsigned upperRight, unsigned lowerLeft,
                            unsigned lowerRight) {
  return static_cast<uint8_t>(
      RoundedAverage(RoundedAverage(upperLeft, upperRight), RoundedAverage(lowerLeft, lowerRight)));
}

// The row (or column) of the level above that pairs up into row `index` of the next: rows 2i and
// 2i + 1 of an even side, row 0 twice for a side of 1, the middle row twice for a side of 3.
int FirstOfPair(int index, int side) { return side == 3 ? 1 : std::min(2 * index, side - 1); }
int SecondOfPair(int index, int side) { return side == 3 ? 1 : std::min(2 * index + 1, side - 1); }

// One row of the next level from two rows of the level above whose texels pair up side by side.
// The channel count is a constant here so that the compiler can unroll and vectorise the row, the
// bulk of a chain's work.
template <int kChannels>
void HalveRow(const uint8_t* upper, const uint8_t* lower, int nextWidth, uint8_t* out) {
  for (int x = 0; x < nextWidth; ++x) {
    const int left = 2 * x * kChannels;
    for (int channel = 0; channel < kChannels; ++channel) {
      const int right = left + kChannels + channel;
      out[x * kChannels + channel] =
          BlockAverage(upper[left + channel], upper[right], lower[left + channel], lower[right]);
    }
  }
}

// A row of 1 or 3 texels becomes one texel: its column pairs with itself.
void HalveColumn(const uint8_t* upper, const uint8_t* lower, int channels, uint8_t* out) {
  for (int channel = 0; channel < channels; ++channel)
    out[channel] = BlockAverage(upper[channel], upper[channel], lower[channel], lower[channel]);
}

}  // namespace

bool IsExactMipmapSize(int width, int height) {
  return IsExactMipmapSide(width) && IsExactMipmapSide(height);
}

void HalveMipmapLevel(const uint8_t* source, int width, int height, int channels, size_t sourceStride,
                      std::vector<uint8_t>& next) {
  const int nextWidth = NextMipmapSide(width);
  const int nextHeight = NextMipmapSide(height);
  const size_t nextStride = static_cast<size_t>(nextWidth) * channels;
  next.assign(nextStride * nextHeight, 0);
  for (int y = 0; y < nextHeight; ++y) {
    const uint8_t* upper = source + static_cast<size_t>(FirstOfPair(y, height)) * sourceStride;
    const uint8_t* lower = source + static_cast<size_t>(SecondOfPair(y, height)) * sourceStride;
    uint8_t* out = next.data() + static_cast<size_t>(y) * nextStride;
    if (width == 1 || width == 3) {
      const size_t column = static_cast<size_t>(FirstOfPair(0, width)) * channels;
      HalveColumn(upper + column, lower + column, channels, out);
      continue;
    }
    switch (channels) {
      case 1:
        HalveRow<1>(upper, lower, nextWidth, out);
        break;
      case 2:
        HalveRow<2>(upper, lower, nextWidth, out);
        break;
      case 3:
        HalveRow<3>(upper, lower, nextWidth, out);
        break;
      case 4:
        HalveRow<4>(upper, lower, nextWidth, out);
        break;
      default:
        break;
    }
  }
}
