/*
 * Parses the profiler's CSV into one ProfileRow per line after the header, and keeps a line with
 * the wrong number of fields as a marked row.
 */
#pragma once
// Reads the profiler's CSV back for the tests: one row per section per frame.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProfileRow {
  int frame = 0;
  std::string pass;
  int depth = 0;
  double cpuMs = 0;
  bool hasGPU = false;
  double gpuMs = 0;
};

inline std::vector<ProfileRow> ReadProfileRows(const std::string& path, std::string* header = nullptr) {
  std::vector<ProfileRow> rows;
  std::ifstream in(path);
  std::string line;
  // A missing or empty file gives no rows and leaves the caller's header as it was.
  if (!std::getline(in, line)) return rows;
  if (header) *header = line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) fields.push_back(field);
    // getline yields no field after a final comma. "1,skybox,0,2.0," splits into four, and this
    // adds the empty GPU time as the fifth.
    if (!line.empty() && line.back() == ',') fields.push_back("");
    ProfileRow row;
    if (fields.size() != 5) {  // kept, so that a test sees the damage
      row.frame = -1;
      row.pass = "malformed: " + line;
      rows.push_back(row);
      continue;
    }
    // stoi and stod throw on text that is not a number, which fails the test that reads it.
    row.frame = std::stoi(fields[0]);
    row.pass = fields[1];
    row.depth = std::stoi(fields[2]);
    row.cpuMs = std::stod(fields[3]);
    row.hasGPU = !fields[4].empty();
    if (row.hasGPU) row.gpuMs = std::stod(fields[4]);
    rows.push_back(row);
  }
  return rows;
}
