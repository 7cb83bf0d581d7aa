#pragma once
// A level file as its author sees it: what each object became, the lights, the materials and the
// files they name that are missing, and the tree built from its geometry. "--check-level" prints
// it without opening a window; "--level" checks the file the same way before it is run.

#include <string>
#include <vector>

// The level the demo loads unless "--level" names another.
constexpr const char* kDemoLevelPath = "Data//Levels//level.3DS";

struct CLevelSummary {
  struct CObjectEntry {
    std::string kind;  // "level geometry", "light", ...
    std::string name;
    std::string material;  // the 3DS material name
    int triangles = 0;
  };
  struct CMaterialEntry {
    std::string path;
    std::vector<std::string> missing;  // "material file X", "texture X", "program X"
    int triangles = 0;
  };
  struct CLightEntry {
    std::string name;
    float x = 0, y = 0, z = 0;  // the centre of its box, where the light stands
    std::string definition;
    bool definitionMissing = false;
  };
  std::string path;
  bool readable = false;
  std::vector<CObjectEntry> objects;
  std::vector<CLightEntry> lights;
  std::vector<CMaterialEntry> materials;
  std::vector<std::string> missingDefinitions;  // particle, precipitation and water files
  // What will run otherwise than the file says: faces and triangles left out, lights left out, no
  // light, materials drawn with the default. One sentence each.
  std::vector<std::string> problems;
  int geometryTriangles = 0;  // usable ones, as the level builds them
  // The box of the level geometry in the program's axes (x right, y up, z ahead of the start
  // camera), when it has a usable triangle.
  bool hasBounds = false;
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// Reads the file and fills the summary; needs no GL context. False, with a message naming the file
// in error, when the level cannot run: the file is missing or unreadable, is not a 3DS file, or
// holds no level geometry.
bool InspectLevel(const char* path, CLevelSummary& summary, std::string& error);

// The messages for what a runnable level lacks (materials, textures, programs, definitions), one a
// line; empty when nothing is missing. Without includeMaterialFiles, a missing material file is left
// to the material table, which says so itself when it loads the level.
std::vector<std::string> MissingFileMessages(const CLevelSummary& summary, bool includeMaterialFiles = true);

// The problems, each as a line naming the level.
std::vector<std::string> ProblemMessages(const CLevelSummary& summary);

// A tree whose leaves draw more than this many times the level's triangles is named as a problem.
constexpr double kTreeGrowthWarning = 3.0;

// "--check-level": prints the report on the standard output and returns the exit status (0 when
// the level can run, 1 otherwise, running out of memory included; 128 plus the signal's number
// when a stop signal ended the tree build). Files are looked for where the program looks for them
// when it runs the level. The build's progress, when it takes more than a second, goes to the
// error output.
int RunLevelCheck(const char* path);

// The line that ends a load which ran out of memory, naming the level.
void ReportOutOfMemory(const std::string& path);

// The level the scene loads: the demo's unless "--level" chose another.
void SetLevelPath(const std::string& path);
const std::string& LevelPath();

// "--level": checks the file, prints what it lacks and makes it the level the scene loads. False,
// with the reason on the error output, when the level cannot run.
bool UseLevel(const std::string& path);
