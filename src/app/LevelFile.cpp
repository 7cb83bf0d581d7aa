/*
 * Checks a level file without running it and turns the findings into report lines. InspectLevel
 * does the groundwork: it loads the file, sorts its objects by kind and fills a CLevelSummary with
 * triangles, bounds, lights, materials and missing files. Two callers build on that summary:
 * RunLevelCheck prints it and then builds the tree to judge its size, while UseLevel prints just
 * what is missing or altered and then stores the path. That stored path is shared state, which
 * LevelPath hands to the code that loads the scene, so UseLevel or SetLevelPath has to come before
 * that load.
 */
#include "app/LevelFile.h"

#include "app/level/Level.h"
#include "app/level/LevelEntityKinds.h"
#include "base/Report.h"
#include "platform/FileSystem.h"
#include "platform/StopSignals.h"
#include "scene/BSPTree.h"
#include "scene/MaterialFile.h"
#include "scene/Polygon.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <map>

namespace {

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
  // vsnprintf cuts a longer message to 1023 characters and still ends it with a zero, so a very
  // long object name shortens the message instead of overrunning the buffer.
  char text[1024] = {};
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// The text is more than a label: CheckLevel groups objects by it, so two kinds given the same
// words would be merged into one group of the report.
const char* KindName(CLevel::Kind kind) {
  switch (kind) {
    case CLevel::STATIC_OBJECT:
      return "static object";
    case CLevel::GEOMETRY:
      return "level geometry";
    case CLevel::LIGHT:
      return "light";
    case CLevel::PARTICLES:
      return "particle system";
    case CLevel::PRECIPITATION:
      return "precipitation";
    case CLevel::WATER:
      return "water";
    case CLevel::NOTHING:
      return "nothing (RD)";
    case CLevel::QUAD:
      return "quad record";
    default:
      return "ignored (no known prefix)";
  }
}

// The files a material names that do not exist: its own file, the maps of its slots and its
// programs (looked for in the folder the renderer of this machine reads them from).
std::vector<std::string> MissingFilesOf(const std::string& path) {
  std::vector<std::string> missing;
  FILE* file = platform::OpenFile(path.c_str(), "r");
  // Without the file its slots and programs are unknown, so this is the sole entry. InspectLevel
  // relies on that: it looks for the "material file " prefix in the first entry alone.
  if (!file) {
    missing.push_back("material file " + path);
    return missing;
  }
  CMaterialFile parsed;
  ReadMaterialFile(file, parsed);
  fclose(file);
  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    const int kind = MapKindFromName(parsed.mapKinds[slot]);
    // Cube maps name six files after one stem; only the plain maps are looked for.
    if (NamesAFile(parsed.mapFiles[slot]) && kind >= 1 && kind <= 8 &&
        !platform::FileExists(parsed.mapFiles[slot]))
      missing.push_back(std::string("texture ") + parsed.mapFiles[slot]);
  }
  // Unlike the map names, which are looked up as they stand, a program name is completed with the
  // shader folder first.
  for (const char* program : {parsed.lightProgram, parsed.vertexProgram, parsed.ambientProgram}) {
    if (!NamesAFile(program)) continue;
    const std::string plain = std::string("Data//Shaders//") + program;
    if (!platform::FileExists(plain.c_str())) missing.push_back("program " + plain);
  }
  return missing;
}

}  // namespace

// Goes from cheap checks to costly ones: the file exists, can be read, starts like a 3DS file,
// loads. The object loop then fills the summary, and the verdicts that need all objects follow it.
// A false result can still leave a filled summary, since the lack of level polygons is found out
// last.
bool InspectLevel(const char* path, CLevelSummary& summary, std::string& error) {
  summary = CLevelSummary();
  summary.path = path;
  if (!platform::FileExists(path)) {
    error = std::string("the level file ") + path + " does not exist";
    return false;
  }
  // These bytes serve the signature test alone; Load3DS gets the path, not the buffer. The test
  // asks for six bytes because a 3DS chunk header is a two-byte id followed by a four-byte length.
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    error = std::string("the level file ") + path + " cannot be read";
    return false;
  }
  // A 3DS file starts with its primary chunk, 0x4D4D.
  if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D) {
    error = std::string("the level file ") + path + " is not a 3DS file";
    return false;
  }
  summary.readable = true;
  CLevel level;
  // The reader's own message boxes say what is damaged; here they only go to the output.
  if (!level.Load3DS(path)) {
    error = std::string("the level file ") + path + " is not a 3DS file the engine can read";
    return false;
  }
  // Maps a material path to its index in summary.materials. An index stays valid when the vector
  // grows, which a pointer or reference to an entry would not.
  std::map<std::string, size_t> materialIndex;
  for (const C3DSObject& object : level.model.objects) {
    const CLevel::Kind kind = CLevel::KindOf(object.name);
    const std::string material = level.MaterialNameOf(object.materialID);
    // The count is of all faces the loaded object holds, so for level geometry it can be higher
    // than what the object adds to geometryTriangles, which leaves unusable triangles out.
    CLevelSummary::CObjectEntry entry{KindName(kind), object.name, material,
                                      static_cast<int>(object.faces.size())};
    if (object.droppedFaces > 0)
      summary.problems.push_back(
          Formatted("object %s: %d faces name a vertex the object does not have (it has %d "
                    "vertices); they are left out",
                    object.name, object.droppedFaces, object.numVerts));
    if (kind == CLevel::GEOMETRY) {
      // Each face takes the material of its own face group.
      std::vector<std::string> names;
      int unusable = 0;
      for (const C3DSFace& face : object.faces) {
        // One bad corner rules out the whole triangle. It is skipped before the bounds and the
        // materials, so it can't stretch the box, and a material used by such triangles alone is
        // not listed.
        bool usable = true;
        for (int corner = 0; corner < 3; ++corner)
          usable &= CLevel::UsablePoint(object.verts[face.vertIndex[corner]]);
        if (!usable) {
          ++unusable;
          continue;
        }
        ++summary.geometryTriangles;
        for (int corner = 0; corner < 3; ++corner) {
          const CVector3& v = object.verts[face.vertIndex[corner]];
          // The first usable corner sets both ends of the box. Starting from the zeros of the
          // summary would pull the origin into the bounds of a level that lies away from it.
          if (!summary.hasBounds) {
            summary.minX = summary.maxX = v.x;
            summary.minY = summary.maxY = v.y;
            summary.minZ = summary.maxZ = v.z;
            summary.hasBounds = true;
          }
          summary.minX = std::min(summary.minX, v.x);
          summary.minY = std::min(summary.minY, v.y);
          summary.minZ = std::min(summary.minZ, v.z);
          summary.maxX = std::max(summary.maxX, v.x);
          summary.maxY = std::max(summary.maxY, v.y);
          summary.maxZ = std::max(summary.maxZ, v.z);
        }
        const std::string name = level.MaterialNameOf(face.materialID);
        const std::string materialPath = "Data//Materials//" + name;
        auto found = materialIndex.find(materialPath);
        // A material's files are looked for once, when its first triangle turns up; later
        // triangles only raise the count. The size taken before push_back is the index the new
        // entry is about to get.
        if (found == materialIndex.end()) {
          found = materialIndex.emplace(materialPath, summary.materials.size()).first;
          summary.materials.push_back({materialPath, MissingFilesOf(materialPath), 0});
        }
        ++summary.materials[found->second].triangles;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
      // The object's own material gives way to those of its usable faces, in order of first use.
      // The separator carries the inner quotes because CheckLevel prints the outer ones: brick and
      // wood are joined as brick", "wood and come out as "brick", "wood". With no usable face the
      // text stays empty.
      entry.material.clear();
      for (const std::string& name : names) entry.material += (entry.material.empty() ? "" : "\", \"") + name;
      if (unusable > 0)
        summary.problems.push_back(
            Formatted("object %s: %d triangles have a corner that is not a number or lies "
                      "more than %.0f units out; they are left out",
                      object.name, unusable, CLevel::kFarthestCoordinate));
    }
    summary.objects.push_back(entry);
    // The position is the centre of the marker's box, so a light object without faces has none and
    // gets no light entry, though it stays in the object list.
    if (kind == CLevel::LIGHT && !object.faces.empty()) {
      const CMarkerBox box(object);
      if (!CLevel::UsablePoint(box.centre)) {
        summary.problems.push_back(
            Formatted("light %s: its marker stands at %g %g %g, which is no place; the "
                      "light is left out",
                      object.name, box.centre.x, box.centre.y, box.centre.z));
        // The object entry is already stored, so this leaves out the light entry alone.
        continue;
      }
      CLevelSummary::CLightEntry light;
      light.name = object.name;
      light.x = box.centre.x;
      light.y = box.centre.y;
      light.z = box.centre.z;
      light.definition = "Data//Lights//" + material;
      light.definitionMissing = !platform::FileExists(light.definition.c_str());
      summary.lights.push_back(light);
    } else if (kind == CLevel::PARTICLES || kind == CLevel::PRECIPITATION || kind == CLevel::WATER) {
      const std::string definition =
          (kind == CLevel::WATER ? "Data//Waters//" : "Data//ParticleSystems//") + material;
      if (!platform::FileExists(definition.c_str()))
        summary.missingDefinitions.push_back(std::string(KindName(kind)) + " " + object.name + ": " +
                                             definition);
    }
  }
  // Counts the lights that were accepted, so a level whose light markers were all turned down gets
  // this message as well as one for each of them.
  if (summary.lights.empty())
    summary.problems.push_back(
        "the level has no light (no usable object named L...): only the ambient light, a "
        "fifth of full, shows it");
  // rfind with position 0 can match at the start only, which makes it a prefix test. UseLevel
  // recognises this message by its words " has no file; ", so the two must be changed together.
  for (const CLevelSummary::CMaterialEntry& material : summary.materials)
    if (!material.missing.empty() && material.missing.front().rfind("material file ", 0) == 0)
      summary.problems.push_back("material " + material.path +
                                 " has no file; its surfaces are drawn with the default grey checker");
  // The one finding after a successful load that stops a level from running; the problems gathered
  // above do not.
  if (summary.geometryTriangles == 0) {
    error = std::string("the level file ") + path +
            " has no level polygons (no object named BSP... with triangles)";
    return false;
  }
  return true;
}

std::vector<std::string> MissingFileMessages(const CLevelSummary& summary, bool includeMaterialFiles) {
  std::vector<std::string> messages;
  // A material can give several messages, one for each missing file. The prefix test drops the
  // entry for the material file itself when the caller does not want it.
  for (const CLevelSummary::CMaterialEntry& material : summary.materials)
    for (const std::string& missing : material.missing)
      if (includeMaterialFiles || missing.rfind("material file ", 0) != 0)
        messages.push_back("Level " + summary.path + ": material " + material.path + " is missing its " +
                           missing);
  for (const CLevelSummary::CLightEntry& light : summary.lights)
    if (light.definitionMissing)
      messages.push_back("Level " + summary.path + ": light " + light.name + " is missing its definition " +
                         light.definition);
  for (const std::string& definition : summary.missingDefinitions)
    messages.push_back("Level " + summary.path + ": " + definition + " is missing");
  return messages;
}

std::vector<std::string> ProblemMessages(const CLevelSummary& summary) {
  std::vector<std::string> messages;
  for (const std::string& problem : summary.problems)
    messages.push_back("Level " + summary.path + ": " + problem);
  return messages;
}

namespace {

// The tree part of the report and the result; the polygons are the level's geometry, the summary
// says what is missing and what runs otherwise than written.
int ReportTree(const std::vector<CPolygon*>& polygons, CLevelSummary& summary) {
  // Progress goes to the error output, so that the report itself stays the same from run to run.
  CBSPBuildOptions options;
  options.progressInterval = 0.25;
  // The return value steers the build: false after a stop signal asks it to end early. With 300
  // polygons placed and 100 pending the line says 75%, and the test for a zero total avoids a
  // division by zero.
  options.progress = [](const CBSPBuildProgress& progress) {
    if (progress.seconds >= 1.0) {
      const int total = progress.placedPolygons + progress.pendingPolygons;
      ReportError("level", "Building the level tree: %d%% (%d polygons placed, %d to go)",
                  total > 0 ? static_cast<int>(100.0 * progress.placedPolygons / total) : 0,
                  progress.placedPolygons, progress.pendingPolygons);
    }
    return !platform::StopRequested();
  };
  CBSPTree tree(polygons, options);
  // Checked before Triangulate, so that no figures are printed for a tree whose build may have
  // been cut short.
  if (platform::StopRequested()) {
    Report("orvel", "stopped by signal %d", platform::StopSignal());
    return platform::StopExitStatus();
  }
  tree.Triangulate();
  const CBSPBuildStats& stats = tree.buildStats;
  const size_t drawn = tree.Triangles().size();
  printf("\nPolygons before the tree: %d triangles\n", stats.inputPolygons);
  printf("Polygons after the tree: %d in the leaves (%d cut by splitters), %zu triangles drawn\n",
         stats.leafPolygons, stats.cutPolygons, drawn);
  printf("Tree: %d nodes, %d leaves, %d splits, depth %d\n", stats.nodes, stats.leaves, stats.splitters,
         stats.depth);
  if (stats.sampledNodes > 0)
    printf("Tree: %d nodes of more than %d polygons chose their splitter among %d candidates\n",
           stats.sampledNodes, CBSPBuildOptions::kDefaultExactLimit, CBSPBuildOptions::kSampledCandidates);
  if (stats.boundedNodes > 0)
    printf("Tree: %d nodes kept their polygons uncut, so that the leaves hold at most %d triangles\n",
           stats.boundedNodes, stats.triangleBound);
  // Has to come before the problem list is printed, as it can add to it. With 1000 input
  // triangles, 3000 drawn pass without a word, while 3500 are reported as 3.5 times.
  if (stats.inputPolygons > 0 && static_cast<double>(drawn) > kTreeGrowthWarning * stats.inputPolygons)
    summary.problems.push_back(
        Formatted("the tree multiplies the level's %d triangles %.1f times, to %zu drawn",
                  stats.inputPolygons, static_cast<double>(drawn) / stats.inputPolygons, drawn));
  if (!summary.problems.empty()) {
    printf("\nProblems: %zu\n", summary.problems.size());
    for (const std::string& problem : summary.problems) printf("  %s\n", problem.c_str());
  }
  // Problems take precedence over missing files. A missing material file counts as both, so it
  // leads to the first wording.
  printf("\nResult: the level can run%s\n", !summary.problems.empty() ? ", with the problems above"
                                            : !MissingFileMessages(summary).empty()
                                                ? ", with default values where files are missing"
                                                : "");
  printf("Tree build time: %.3f s\n", stats.seconds);
  fflush(stdout);
  return 0;
}

int CheckLevel(const char* path) {
  CLevelSummary summary;
  std::string error;
  printf("Level %s\n", path);
  // Here the reason is part of the report and goes to the standard output, while UseLevel sends it
  // to the error output.
  if (!InspectLevel(path, summary, error)) {
    printf("Cannot run: %s\n", error.c_str());
    fflush(stdout);
    return 1;
  }
  // The map puts the kinds in alphabetical order, and objects keep their file order within a kind.
  // The pointers lead into summary.objects, which must not grow while they are in use.
  std::map<std::string, std::vector<const CLevelSummary::CObjectEntry*>> byKind;
  for (const CLevelSummary::CObjectEntry& object : summary.objects) byKind[object.kind].push_back(&object);
  printf("\nObjects: %zu\n", summary.objects.size());
  for (const auto& kind : byKind) {
    printf("  %s: %zu\n", kind.first.c_str(), kind.second.size());
    for (const CLevelSummary::CObjectEntry* object : kind.second)
      printf("    %s (material \"%s\", %d triangles)\n", object->name.c_str(), object->material.c_str(),
             object->triangles);
  }
  if (summary.hasBounds)
    printf(
        "\nBounds (x right, y up, z ahead of the start camera): x %.2f to %.2f, y %.2f to %.2f, z %.2f to "
        "%.2f\n",
        summary.minX, summary.maxX, summary.minY, summary.maxY, summary.minZ, summary.maxZ);
  printf("\nLights: %zu\n", summary.lights.size());
  for (const CLevelSummary::CLightEntry& light : summary.lights)
    printf("  %s at %.2f %.2f %.2f, definition %s%s\n", light.name.c_str(), light.x, light.y, light.z,
           light.definition.c_str(), light.definitionMissing ? " (missing)" : "");
  printf("\nMaterials: %zu\n", summary.materials.size());
  for (const CLevelSummary::CMaterialEntry& material : summary.materials) {
    printf("  %s (%d triangles)%s\n", material.path.c_str(), material.triangles,
           material.missing.empty() ? "" : ", missing:");
    for (const std::string& missing : material.missing) printf("    %s\n", missing.c_str());
  }
  if (!summary.missingDefinitions.empty()) {
    printf("\nMissing definitions: %zu\n", summary.missingDefinitions.size());
    for (const std::string& definition : summary.missingDefinitions) printf("  %s\n", definition.c_str());
  }
  // Puts the lists out before the tree build, which can take long and writes its progress to
  // another stream.
  fflush(stdout);

  // The level InspectLevel loaded ended with that call, so the file is loaded again here. The flag
  // is set before Load3DS and Build, and the services are default ones because no scene exists to
  // fill.
  CLevel level;
  level.geometryOnly = true;
  level.Load3DS(path);
  level.Build(CLevelServices());
  // The tree is local to ReportTree and is gone when it returns, also after a stop signal, so the
  // polygons it was built from can be deleted afterwards.
  const int status = ReportTree(level.renderPolygons, summary);
  // In a run the level's polygons live as long as the program; here the report is all they are for.
  for (CPolygon* polygon : level.renderPolygons) delete polygon;
  return status;
}

}  // namespace

int RunLevelCheck(const char* path) {
  // The files a level names are found as a run of it finds them: in the Data folder of the
  // working directory, or else in the one beside the program.
  std::string programFolder;
  // Must run before the check, because the level's materials, lights and programs are looked up by
  // relative paths that start with Data.
  platform::LocateDataFolder(programFolder);
  try {
    return CheckLevel(path);
  } catch (const std::bad_alloc&) {
    // Sends out the part of the report printed so far, so that it comes ahead of the error line
    // when both streams go to the same place.
    fflush(stdout);
    ReportOutOfMemory(path);
    return 1;
  }
}

// Shared by the check and by CApplication::LoadLevel, so both end with the same line.
void ReportOutOfMemory(const std::string& path) {
  ReportError("orvel", "out of memory while loading the level %s; it is too large for this machine",
              path.c_str());
}

namespace {
std::string& LevelPathStorage() {
  // Created at the first call, so the path is ready even if another file's static initialiser asks
  // for it. LevelPath returns a reference to this string, so a reference kept by a caller shows a
  // later SetLevelPath too.
  static std::string path = kDemoLevelPath;
  return path;
}
}  // namespace

void SetLevelPath(const std::string& path) { LevelPathStorage() = path; }
const std::string& LevelPath() { return LevelPathStorage(); }

bool UseLevel(const std::string& path) {
  std::string programFolder;
  platform::LocateDataFolder(programFolder);
  CLevelSummary summary;
  std::string error;
  // On failure the function returns before SetLevelPath, and the level chosen earlier stays in
  // force.
  if (!InspectLevel(path.c_str(), summary, error)) {
    ReportError("orvel", "%s", error.c_str());
    return false;
  }
  // What is missing gets default values and the level still runs; each problem is said once here
  // (a missing material file by the material table as it loads).
  for (const std::string& message : MissingFileMessages(summary, false)) printf("%s\n", message.c_str());
  // Leaves out the default grey checker messages by their wording, just as the false above leaves
  // out the missing material files.
  for (const std::string& message : ProblemMessages(summary))
    if (message.find(" has no file; ") == std::string::npos) printf("%s\n", message.c_str());
  fflush(stdout);
  SetLevelPath(path);
  return true;
}
