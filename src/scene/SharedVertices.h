#pragma once
// Vertices kept once for each distinct tuple of attribute floats, compared bit for bit, so that an
// indexed draw can point every triangle corner with the same attributes at one vertex.
//
// A driver shades each index of an indexed draw once while the index stays in its vertex cache.
// Vertices that are equal to the bit give the vertex program the same inputs and so the same
// outputs, so sharing them changes no pixel; values that only compare equal (0 and -0) are kept
// apart, since a program may tell them apart.

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

template <int kFloats>
class CSharedVertices {
 public:
  // The index of the vertex with exactly these kFloats values, appended when none has them yet.
  unsigned Add(const float* tuple) {
    CKey key;
    std::memcpy(key.bits.data(), tuple, sizeof(key.bits));
    const auto [entry, added] = indexOf.try_emplace(key, Count());
    if (added) values.insert(values.end(), tuple, tuple + kFloats);
    return entry->second;
  }

  // The index of the vertex with exactly these values; false when there is none.
  bool Find(const float* tuple, unsigned& index) const {
    CKey key;
    std::memcpy(key.bits.data(), tuple, sizeof(key.bits));
    const auto entry = indexOf.find(key);
    if (entry == indexOf.end()) return false;
    index = entry->second;
    return true;
  }

  unsigned Count() const { return static_cast<unsigned>(values.size() / kFloats); }
  // kFloats per vertex, in the order the vertices were first added.
  const std::vector<float>& Values() const { return values; }

 private:
  struct CKey {
    std::array<std::uint32_t, kFloats> bits{};
    bool operator==(const CKey& other) const { return bits == other.bits; }
  };
  // FNV-1a over the words: cheap, and the positions of a level spread well enough under it.
  struct CKeyHash {
    size_t operator()(const CKey& key) const {
      std::uint64_t hash = 14695981039346656037ull;
      for (std::uint32_t word : key.bits) {
        hash ^= word;
        hash *= 1099511628211ull;
      }
      return static_cast<size_t>(hash ^ (hash >> 29));
    }
  };

  std::unordered_map<CKey, unsigned, CKeyHash> indexOf;
  std::vector<float> values;
};
