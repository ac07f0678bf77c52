// What the site costs on top of `tessary build`: the whole run on the corpus (reading, pages,
// contents, index, summary pages and the help compiler when it is installed) without the site and
// with it; the stages apart: the pages (with the source pages), the site's own stage (drawings,
// data, search index, index and search pages) and the help compiler; and what the run leaves in
// the output folder (bytes and files, the compiled help file among them).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <utility>

#include "CorpusGuard.h"
#include "foundation/VbText.h"
#include "run/RunDriver.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

class QuietHost : public UserInterface {
 public:
  MsgResult Message(const std::string&, const std::string&, MsgButtons, MsgIcon) override { return MsgResult::OK; }
  void Yield() override {}
};

// Adds the wall-clock seconds of a stage to a sum.
template <class Stage>
void Timed(double& sum, Stage&& stage) {
  const auto start = std::chrono::steady_clock::now();
  stage();
  sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The stages of a normal run; the pages, the site and the help compiler are timed apart.
class TimedStages : public RunStages {
 public:
  double PagesSeconds = 0, SiteSeconds = 0, CompileSeconds = 0;
  void WriteOutput(RunState& run, OutputProgress& progress, UserInterface& host) override {
    Timed(PagesSeconds, [&] { RunStages::WriteOutput(run, progress, host); });
  }
  void WriteSite(RunState& run) override {
    Timed(SiteSeconds, [&] { RunStages::WriteSite(run); });
  }
  void CompileOutput(RunState& run, UserInterface& host, const ProcessWatch& watch) override {
    Timed(CompileSeconds, [&] { RunStages::CompileOutput(run, host, watch); });
  }
};

// The bytes and files the run left in the output folder.
std::pair<uintmax_t, size_t> FolderSize(const fs::path& folder) {
  uintmax_t bytes = 0;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    bytes += entry.file_size();
    ++files;
  }
  return {bytes, files};
}

RunRequest CorpusRequest(const fs::path& output, bool site) {
  RunRequest request;
  request.SourceDirectory = test::CorpusFolder().string();
  request.OutputDirectory = output.string();
  request.OutputFileName = "Corpus";
  request.AllFilesOption = true;
  for (const auto& e : fs::recursive_directory_iterator(test::CorpusFolder())) {
    if (e.is_regular_file() && vb::LCase(e.path().extension().string()) == ".sql") {
      request.Files.push_back(fs::relative(e.path(), test::CorpusFolder()).string());
    }
  }
  request.Options.IncludeSource = true;
  request.Options.ColorizeSource = true;
  request.Options.WriteSite = site;
  return request;
}

void BM_Build(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  const bool site = state.range(0) != 0;
  const fs::path output = fs::temp_directory_path() / ("tessary-bench-site-" + std::to_string(getpid()));
  fs::create_directories(output);
  const RunRequest request = CorpusRequest(output, site);
  QuietHost host;
  RunObserver observer;
  TimedStages stages;
  for (auto _ : state) {
    RunDriver driver(host, observer, &stages);
    if (driver.Run(request).Status != RunStatus::Completed) state.SkipWithError("the run failed");
  }
  state.counters["pages_s"] = benchmark::Counter(stages.PagesSeconds, benchmark::Counter::kAvgIterations);
  state.counters["site_s"] = benchmark::Counter(stages.SiteSeconds, benchmark::Counter::kAvgIterations);
  state.counters["chmcmd_s"] = benchmark::Counter(stages.CompileSeconds, benchmark::Counter::kAvgIterations);
  const auto [bytes, files] = FolderSize(output);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["files"] = static_cast<double>(files);
  fs::remove_all(output);
}

}  // namespace

BENCHMARK(BM_Build)->ArgName("site")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->MeasureProcessCPUTime();
