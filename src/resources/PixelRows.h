#pragma once
// How GL reads the rows of an image handed to it: each row padded to GL_UNPACK_ALIGNMENT bytes.

#include <cstddef>

// One row of `width` texels of `channels` bytes, padded to `rowAlignment` bytes (1 when not above 0).
inline size_t AlignedRowBytes(int width, int channels, int rowAlignment) {
  const size_t packed = static_cast<size_t>(width) * channels;
  const size_t alignment = rowAlignment > 0 ? static_cast<size_t>(rowAlignment) : 1;
  return (packed + alignment - 1) / alignment * alignment;
}

// The bytes GL reads of a `width` x `height` image (height at least 1): every row at its aligned
// stride, and of the last row only its texels.
inline size_t ImageBytesRead(int width, int height, int channels, int rowAlignment) {
  return AlignedRowBytes(width, channels, rowAlignment) * (height - 1) +
         static_cast<size_t>(width) * channels;
}
