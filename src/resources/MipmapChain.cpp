#include "resources/MipmapChain.h"

#include <algorithm>

namespace {

bool IsPowerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

// The driver's rounding average of two 8-bit values: halves round up.
inline unsigned RoundedAverage(unsigned first, unsigned second) { return (first + second + 1) >> 1; }

inline uint8_t BlockAverage(unsigned upperLeft, unsigned upperRight, unsigned lowerLeft,
                            unsigned lowerRight) {
  return static_cast<uint8_t>(
      RoundedAverage(RoundedAverage(upperLeft, upperRight), RoundedAverage(lowerLeft, lowerRight)));
}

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

// A level of width 1: its one column pairs with itself.
void HalveColumn(const uint8_t* upper, const uint8_t* lower, int channels, uint8_t* out) {
  for (int channel = 0; channel < channels; ++channel)
    out[channel] = BlockAverage(upper[channel], upper[channel], lower[channel], lower[channel]);
}

}  // namespace

bool IsPowerOfTwoSize(int width, int height) { return IsPowerOfTwo(width) && IsPowerOfTwo(height); }

void HalveMipmapLevel(const uint8_t* source, int width, int height, int channels, size_t sourceStride,
                      std::vector<uint8_t>& next) {
  const int nextWidth = NextMipmapSide(width);
  const int nextHeight = NextMipmapSide(height);
  const size_t nextStride = static_cast<size_t>(nextWidth) * channels;
  next.assign(nextStride * nextHeight, 0);
  for (int y = 0; y < nextHeight; ++y) {
    const uint8_t* upper = source + static_cast<size_t>(std::min(2 * y, height - 1)) * sourceStride;
    const uint8_t* lower = source + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * sourceStride;
    uint8_t* out = next.data() + static_cast<size_t>(y) * nextStride;
    if (width == 1) {
      HalveColumn(upper, lower, channels, out);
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
