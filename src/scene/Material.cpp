/*
 * Supplies a material's reset and translates the keywords of material files into their numeric
 * codes. The three public lookups differ only in the table they hand to one linear search.
 */
#include "scene/Material.h"

#include <cstring>

// The default member initialisers are the single source of reset values. The name is cleared too,
// so it has to be set afterwards.
void CMaterial::Reset() { *this = CMaterial(); }

namespace {

struct Keyword {
  const char* word;
  int code;
};

// Compares whole words with case, so "Metal" does not match "METAL". The keyword must not be null.
template <size_t N>
int Find(const Keyword (&table)[N], const char* keyword) {
  for (const Keyword& entry : table) {
    if (std::strcmp(entry.word, keyword) == 0) return entry.code;
  }
  return -1;
}

const Keyword kSurfaces[] = {
    {"CONCRETE", CONCRETE},   {"METAL", METAL},     {"WOOD", WOOD},   {"GROUND", GROUND}, {"ROCK", ROCK},
    {"THINMETAL", THINMETAL}, {"PLASTIC", PLASTIC}, {"GLASS", GLASS}, {"GRASS", GRASS},   {"ICE", ICE}};

// "MAPNONE" yields 0, a valid kind, whereas an unknown word yields -1.
const Keyword kMaps[] = {{"MAPNONE", MAP_NONE},
                         {"DECALMAP", MAP_DECAL},
                         {"NORMALMAP", MAP_NORMAL},
                         {"HEIGHTMAP", MAP_HEIGHT},
                         {"GLOSSMAP", MAP_GLOSS},
                         {"SPHEREMAP", MAP_SPHERE},
                         {"VIDEOTEXTURE", MAP_VIDEO},
                         {"ANIMATEDTEXTUREMAP", MAP_ANIMATED},
                         {"CUBEMAP", MAP_CUBE},
                         {"PROJECTIVECUBEMAP", MAP_PROJECTIVE_CUBE},
                         {"ANIMATEDCUBEMAP", MAP_ANIMATED_CUBE}};

const Keyword kPrograms[] = {{"ASM", PROGRAM_ASM}, {"GLSL", PROGRAM_GLSL}, {"CG", PROGRAM_CG}};

}  // namespace

int SurfaceKindFromName(const char* keyword) { return Find(kSurfaces, keyword); }
int MapKindFromName(const char* keyword) { return Find(kMaps, keyword); }
int ProgramKindFromName(const char* keyword) { return Find(kPrograms, keyword); }
