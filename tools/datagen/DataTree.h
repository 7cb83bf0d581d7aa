#pragma once
// The output side of the generator: every file goes through this class, which makes its folders,
// writes it under the output root and records its relative path, so that the caller can list what
// a run produced. Paths are given with single forward slashes ("Data/Textures/stone.tga").

#include <string>
#include <vector>

#include "datagen/Image.h"

namespace datagen {

class CDataTree {
 public:
  explicit CDataTree(std::string root) : root(std::move(root)) {}

  bool WriteBytes(const std::string& relativePath, const std::vector<uint8_t>& bytes);
  bool WriteText(const std::string& relativePath, const std::string& text);
  bool WriteImage(const std::string& relativePath, const CImage& image, ImageFormat format,
                  RowOrder order = RowOrder::kUpright);
  // A writer that needs a file path of its own (the Ogg encoder, the model writers).
  std::string PrepareFile(const std::string& relativePath);
  // Records a file that a PrepareFile caller wrote itself; false records a failure.
  void Record(const std::string& relativePath, bool written);

  const std::string& Root() const { return root; }
  const std::vector<std::string>& Written() const { return written; }
  const std::vector<std::string>& Failed() const { return failed; }

 private:
  std::string root;
  std::vector<std::string> written;
  std::vector<std::string> failed;
};

}  // namespace datagen
