// What the site costs on top of `tessary build`: the whole run on the corpus (reading, pages,
// contents, index, summary pages and the help compiler when it is installed) without the site and
// with it, and the site's stage alone (call graphs, data, search index, index and search pages).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>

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

// The stages of a normal run; the site's stage is timed apart.
class TimedStages : public RunStages {
 public:
  double SiteSeconds = 0;
  void WriteSite(RunState& run) override {
    const auto start = std::chrono::steady_clock::now();
    RunStages::WriteSite(run);
    SiteSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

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
  state.counters["site_s"] = benchmark::Counter(stages.SiteSeconds, benchmark::Counter::kAvgIterations);
  fs::remove_all(output);
}

}  // namespace

BENCHMARK(BM_Build)->ArgName("site")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->MeasureProcessCPUTime();
