/*
 * Reads a light definition as words in a fixed order: keyword, colour, attenuation, corona, user
 * value, second texture, user flag. CDefinitionWords splits the file into words and integers, and
 * CLight::Load stores a group only after the whole group has been read. Since values are found by
 * their order alone, even unused ones must be consumed. Fractions are written as scaled integers,
 * mostly thousandths.
 */
#include "lighting/Light.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "resources/ResourceManager.h"

namespace {

// Whitespace-separated words, as formatted input reads them. A word longer than the buffer is
// cut; the rest of it is skipped so that the next read starts at the next word.
class CDefinitionWords {
 public:
  // Borrows the file; Load opens and closes it.
  explicit CDefinitionWords(FILE* file) : file(file) {}

  // Fails only when the file ends before a word starts. A cut word still counts as read.
  bool ReadWord(char* word, int capacity) {
    int c = std::fgetc(file);
    while (c != EOF && IsSpace(c)) c = std::fgetc(file);
    if (c == EOF) return false;
    int length = 0;
    while (c != EOF && !IsSpace(c)) {
      // One place is kept for the terminator: a capacity of 16 stores 15 characters.
      if (length < capacity - 1) word[length++] = static_cast<char>(c);
      c = std::fgetc(file);
    }
    word[length] = '\0';
    return true;
  }

  // A whole word that is a decimal integer; values past the int range are clamped.
  bool ReadInt(int& value) {
    char word[32];
    if (!ReadWord(word, sizeof word)) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(word, &end, 10);
    // Rejects words such as "12abc" or "1.5". The word is consumed anyway, and value stays
    // untouched.
    if (end == word || *end != '\0') return false;
    // Where long is no wider than int, strtol has already clamped to the same limits.
    if (parsed > INT_MAX) {
      value = INT_MAX;
    } else if (parsed < INT_MIN) {
      value = INT_MIN;
    } else {
      value = static_cast<int>(parsed);
    }
    return true;
  }

 private:
  static bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  FILE* file;
};

struct CTextureEntry {
  char name[CLight::kMaxPathLength + 1] = {};
  int size = 0;
  int enabled = 0;
};

// The && chain fixes the reading order and stops at the first failure; a partly filled entry must
// then not be used.
bool ReadTextureEntry(CDefinitionWords& words, CTextureEntry& entry) {
  return words.ReadWord(entry.name, sizeof entry.name) && words.ReadInt(entry.size) &&
         words.ReadInt(entry.enabled);
}

// Other numbers are not an error: Load leaves the field concerned as it was.
bool IsSwitch(int value) { return value == 0 || value == 1; }

}  // namespace

// The entries are applied one by one as they are read, so a definition that stops early (or holds
// a word where a number belongs) keeps what it gave and leaves the rest as constructed.
bool CLight::Load(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (file == nullptr) {
    Report("lighting", "Light file %s cannot be read; the light stays black with no corona.", path);
    return false;
  }
  // Closes the file on every return below.
  const std::unique_ptr<FILE, int (*)(FILE*)> closer(file, &std::fclose);
  CDefinitionWords words(file);
  // Returns true because Load's result only says whether the file could be opened.
  auto damaged = [path](const char* entry) {
    Report("lighting", "Light file %s is damaged at its %s; the entries from there on keep their defaults.",
           path, entry);
    return true;
  };

  // A longer word is cut to 15 characters, which still cannot match the 10-letter keyword.
  char keyword[16] = {};
  if (!words.ReadWord(keyword, sizeof keyword) || std::strcmp(keyword, "USERDEFINE") != 0) {
    Report("lighting", "Light file %s does not start with USERDEFINE; the light stays black with no corona.",
           path);
    return true;
  }

  int red = 0, green = 0, blue = 0, unusedColourEntry = 0;
  if (!(words.ReadInt(red) && words.ReadInt(green) && words.ReadInt(blue) &&
        words.ReadInt(unusedColourEntry)))
    return damaged("colour");
  // 750 becomes 0.75. Nothing is clamped, so entries above 1000 give components above 1.
  color.Set(red * 0.001f, green * 0.001f, blue * 0.001f);

  int attenuationSwitch = 0, constant = 0, linear = 0, quadratic = 0;
  if (!(words.ReadInt(attenuationSwitch) && words.ReadInt(constant) && words.ReadInt(linear) &&
        words.ReadInt(quadratic)))
    return damaged("attenuation");
  if (attenuationSwitch == 1) {
    attenuationEnabled = 1;
    // The quadratic term is in millionths: 50 becomes 0.00005.
    attenuation.Set(constant * 0.001f, linear * 0.001f, quadratic * 0.000001f);
  } else if (attenuationSwitch == 0) {
    attenuationEnabled = 0;
  }

  CTextureEntry corona;
  if (!ReadTextureEntry(words, corona)) return damaged("corona");
  // "NONE" must still be followed by its two numbers, since the entry was read whole.
  if (std::strcmp(corona.name, "NONE") == 0) {
    coronaEnabled = 0;
    hasCorona = 0;
  } else {
    if (IsSwitch(corona.enabled)) coronaEnabled = static_cast<unsigned char>(corona.enabled);
    hasCorona = 1;
    // An entry of 2500 gives 2.5, half the edge of the quad.
    coronaSize = corona.size * 0.001f;
    coronaTexture = CResourceManager::Instance()->LoadTexture(corona.name);
  }

  int userEntry = 0;
  if (!words.ReadInt(userEntry)) return damaged("user value");
  userValue = userEntry * 0.001f;

  CTextureEntry second;
  if (!ReadTextureEntry(words, second)) return damaged("second texture");
  if (std::strcmp(second.name, "NONE") == 0) {
    hasSecondTexture = 0;
    secondEnabled = 0;
  } else {
    if (IsSwitch(second.enabled)) secondEnabled = static_cast<unsigned char>(second.enabled);
    hasSecondTexture = 1;
    secondSize = second.size * 0.001f;
    secondTexture = CResourceManager::Instance()->LoadTexture(second.name);
  }

  int flagEntry = 0;
  if (!words.ReadInt(flagEntry)) return damaged("user flag");
  // A freshly constructed light keeps its flag of 1 when the entry is neither 0 nor 1.
  if (IsSwitch(flagEntry)) userFlag = static_cast<unsigned char>(flagEntry);
  return true;
}
