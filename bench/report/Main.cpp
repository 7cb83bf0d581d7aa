// bench_report RESULTS [MACHINE]: reads what scripts/bench.sh left in the folder RESULTS and writes
// RESULTS/report.md and RESULTS/chart.png. MACHINE is a line describing where the run happened.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "report/BenchReport.h"
#include "report/Chart.h"

namespace {

// Frames left out of the figures: the first frames carry start-up's deferred work (texture uploads
// and program compiles that the driver does on first use).
constexpr int kWarmUpFrames = 3;

// A file that cannot be read gives the same empty string as an empty one, so main treats absent
// side files as having no content instead of stopping.
std::string ReadText(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(path.c_str(), bytes)) return "";
  return std::string(bytes.begin(), bytes.end());
}

// The whole value must be a number: strtod leaves end at the first character it did not use, so
// "12.5" gives 12.5 while "12 ms" stops at the space and gives the fallback. A missing key or an
// empty value does too.
double NumberOr(const std::map<std::string, std::string>& info, const char* key, double fallback) {
  const auto found = info.find(key);
  if (found == info.end() || found->second.empty()) return fallback;
  char* end = nullptr;
  const double value = std::strtod(found->second.c_str(), &end);
  return *end == '\0' ? value : fallback;
}

}  // namespace

// Each kind of run is found through its .info file, and the files beside it share that stem.
// Everything is gathered first, then the chart is drawn and the report written. Exit status is 2
// for a missing argument and 1 when the report cannot be written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_report RESULTS [MACHINE]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string machine = argc > 2 ? argv[2] : "";

  std::vector<bench::DemoRun> demos;
  for (const std::string& infoName : platform::ListFiles((folder + "/demo-*.info").c_str())) {
    const std::string stem = folder + "/" + infoName.substr(0, infoName.size() - 5);
    const auto info = bench::ReadInfo(ReadText(stem + ".info"));
    bench::DemoRun demo;
    // Drops the five characters of "demo-" in front and the five of ".info" behind:
    // "demo-800x600.info" has 17, so 7 remain, "800x600".
    demo.label = infoName.substr(5, infoName.size() - 10);
    demo.width = static_cast<int>(NumberOr(info, "width", 0));
    demo.height = static_cast<int>(NumberOr(info, "height", 0));
    // A run that recorded no exit code gets -1, so it cannot pass for a successful one below.
    demo.exitCode = static_cast<int>(NumberOr(info, "exit_code", -1));
    demo.startupMs = NumberOr(info, "startup_ms", -1);
    if (info.count("load")) demo.load = info.at("load");
    const double rssKb = NumberOr(info, "peak_rss_kb", -1);
    // Keeps -1 as the mark for an unknown peak instead of scaling it; 2048 KB becomes 2 MiB.
    demo.peakRssMiB = rssKb >= 0 ? rssKb / 1024.0 : -1;
    const auto load = info.find("load");
    if (load != info.end()) demo.load = load->second;
    demo.counts = bench::ReadGLCounts(bench::ReadInfo(ReadText(stem + ".counts")));
    const std::string output = ReadText(stem + ".out");
    demo.startup = bench::ReadStartupSteps(output);
    demo.cpu = bench::ReadFrameCpu(output);
    demo.memory = bench::ReadMemorySplit(output);
    int bad = 0;
    const std::vector<double> times = bench::ReadFrameTimes(ReadText(stem + ".csv"), kWarmUpFrames, bad);
    demo.badLines += bad;
    // A zero exit code is not enough: there must also be at least one frame time to summarize.
    demo.ran = demo.exitCode == 0 && !times.empty();
    demo.frames = bench::Summarize(times);
    const std::string profile = ReadText(stem + ".profile.csv");
    // The profile is optional. It gets the same warm-up count as the frame times, so both leave
    // out the same number of frames.
    if (!profile.empty()) {
      demo.profile = bench::ReadProfile(profile, kWarmUpFrames, bad);
      demo.badLines += bad;
      demo.hasProfile = demo.profile.frames > 0;
    }
    demos.push_back(demo);
  }
  // The larger size first.
  std::stable_sort(demos.begin(), demos.end(), [](const bench::DemoRun& a, const bench::DemoRun& b) {
    return a.width * a.height > b.width * b.height;
  });

  std::vector<bench::BenchRun> benches;
  for (const std::string& infoName : platform::ListFiles((folder + "/bench-*.info").c_str())) {
    const std::string stem = folder + "/" + infoName.substr(0, infoName.size() - 5);
    const auto info = bench::ReadInfo(ReadText(stem + ".info"));
    bench::BenchRun run;
    // Here the prefix has six characters, so 6 + 5 = 11 go: "bench-tree.info" leaves "tree".
    run.name = infoName.substr(6, infoName.size() - 11);
    run.exitCode = static_cast<int>(NumberOr(info, "exit_code", -1));
    run.seconds = NumberOr(info, "seconds", 0);
    run.output = ReadText(stem + ".out");
    run.points = bench::ReadBenchResults(run.output, run.badLines);
    benches.push_back(run);
  }

  std::vector<bench::ThrowRun> throws;
  for (const std::string& infoName : platform::ListFiles((folder + "/throw-*.info").c_str())) {
    const std::string stem = folder + "/" + infoName.substr(0, infoName.size() - 5);
    const auto info = bench::ReadInfo(ReadText(stem + ".info"));
    bench::ThrowRun run;
    run.label = infoName.substr(6, infoName.size() - 11);
    run.width = static_cast<int>(NumberOr(info, "width", 0));
    run.height = static_cast<int>(NumberOr(info, "height", 0));
    run.exitCode = static_cast<int>(NumberOr(info, "exit_code", -1));
    if (info.count("load")) run.load = info.at("load");
    // The counts come first because at() throws on a missing key; && stops before reaching it.
    const bool ranges = info.count("before_frames") && info.count("rest_frames") &&
                        bench::ParseFrameRange(info.at("before_frames"), run.beforeFirst, run.beforeLast) &&
                        bench::ParseFrameRange(info.at("rest_frames"), run.restFirst, run.restLast);
    // Without two parsed ranges and a clean exit the frame times are not summarized, but the run
    // is still added to the list.
    if (ranges && run.exitCode == 0) bench::SummarizeThrows(ReadText(stem + ".csv"), run);
    run.cpu = bench::ReadFrameCpu(ReadText(stem + ".out"));
    throws.push_back(run);
  }

  bench::PeerSideBySide peer;
  {
    const auto info = bench::ReadInfo(ReadText(folder + "/peer.info"));
    const auto text = [&](const char* key) { return info.count(key) ? info.at(key) : std::string(); };
    peer.status = text("status");
    peer.folder = text("folder");
    peer.cores = text("cores");
    peer.load = text("load");
    // Unlike the runs above, a missing exit code counts as 0 here.
    peer.exitCode = static_cast<int>(NumberOr(info, "exit_code", 0));
    const std::vector<bench::PeerRunLine> lines =
        bench::ReadPeerResults(ReadText(folder + "/peer.tsv"), peer.badLines);
    peer.comparisons = bench::ComparePeer(lines);
    peer.footprints = bench::PeerFootprints(lines);
  }

  const bench::Targets targets;
  const std::string chartPath = folder + "/chart.png";
  // Drawn before the report, which is given the chart's name only if the file was written. A
  // failed chart is reported but does not change the exit status.
  const bool chartWritten = bench::DrawChart(demos, benches, targets).WritePNG(chartPath.c_str());
  if (!chartWritten) std::fprintf(stderr, "bench_report: cannot write %s\n", chartPath.c_str());
  const std::string markdown =
      bench::WriteMarkdown(demos, benches, machine, chartWritten ? "chart.png" : "", targets, throws, peer);
  const std::string reportPath = folder + "/report.md";
  FILE* file = platform::OpenFile(reportPath.c_str(), "w");
  // The null test must come before fwrite; a short write counts as failure too.
  if (!file || std::fwrite(markdown.data(), 1, markdown.size(), file) != markdown.size()) {
    std::fprintf(stderr, "bench_report: cannot write %s\n", reportPath.c_str());
    if (file) std::fclose(file);
    return 1;
  }
  std::fclose(file);
  std::printf("bench_report: %zu demo runs, %zu micro-benchmarks: %s%s\n", demos.size(), benches.size(),
              reportPath.c_str(), chartWritten ? " and chart.png" : "");
  return 0;
}
