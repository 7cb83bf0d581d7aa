/*
 * Text and images are first turned into bytes and then share the path through WriteBytes, which
 * prepares the folders, writes the file and records the outcome, so a failed write is reported and
 * listed while the run goes on.
 */
#include "datagen/DataTree.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "writers/WAVWriter.h"

namespace datagen {

std::string CDataTree::PrepareFile(const std::string& relativePath) {
  const std::string path = root + "/" + relativePath;
  // The search runs on the joined path, so even a bare name has a slash: with root "out",
  // "config.cfg" becomes "out/config.cfg" and the folder "out" is made.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) platform::MakeDirectories(path.substr(0, slash).c_str());
  return path;
}

void CDataTree::Record(const std::string& relativePath, bool ok) {
  if (ok) {
    written.push_back(relativePath);
  } else {
    std::fprintf(stderr, "orvel_datagen: could not write %s\n", relativePath.c_str());
    failed.push_back(relativePath);
  }
}

bool CDataTree::WriteBytes(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
  const bool ok = writers::WriteFileBytes(PrepareFile(relativePath).c_str(), bytes);
  Record(relativePath, ok);
  return ok;
}

bool CDataTree::WriteText(const std::string& relativePath, const std::string& text) {
  return WriteBytes(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

bool CDataTree::WriteImage(const std::string& relativePath, const CImage& image, ImageFormat format,
                           RowOrder order) {
  return WriteBytes(relativePath, EncodeImage(image, format, order));
}

}  // namespace datagen
