// The input phase over the whole corpus, stage by stage: reading, preparing (tabs and hidden
// marks), splitting into batches, taking the comments out, and the whole ProcessFile with every
// analysis.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "CorpusGuard.h"
#include "analysis/Analysis.h"
#include "analysis/Batches.h"
#include "analysis/Comments.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/ScriptReader.h"
#include "analysis/SourceFile.h"
#include "foundation/VbText.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

// Built once on first use: every .sql file under the corpus folder, with the extension lower-cased
// first so ".SQL" counts too, sorted so that every run walks the files in the same order.
const std::vector<std::string>& CorpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(test::CorpusFolder())) {
      if (e.is_regular_file() && vb::LCase(e.path().extension().string()) == ".sql") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }();
  return files;
}

// Read once, in the order of CorpusFiles, so the later stages are timed without the cost of
// reading.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (const auto& f : CorpusFiles()) out.push_back(ReadScriptFile(f));
    return out;
  }();
  return texts;
}

// The same two calls BM_PrepareAndHide times, done once here so that BM_Split starts from text
// already past that stage.
const std::vector<std::string>& Prepared() {
  static const std::vector<std::string> prepared = [] {
    AnalysisProgress progress;
    std::vector<std::string> out;
    for (const auto& t : Texts()) out.push_back(HideQuotesInComments(progress, PrepareSourceText(t, 1)));
    return out;
  }();
  return prepared;
}

// Only the batches IsProcedureBatch accepts, copied into strings of their own so that they outlive
// the Batches object rebuilt for each file.
const std::vector<std::string>& ProcedureBatches() {
  static const std::vector<std::string> batches = [] {
    std::vector<std::string> out;
    for (const auto& t : Prepared()) {
      Batches split;
      split.Split(t, "corpus");
      for (const auto& b : split) {
        if (const std::string text(b.Text); IsProcedureBatch(text)) out.push_back(text);
      }
    }
    return out;
  }();
  return batches;
}

// Summed again on every call; the stages report their throughput against this one base, the size
// of the texts as read.
int64_t TotalBytes() {
  int64_t n = 0;
  for (const auto& t : Texts()) n += static_cast<int64_t>(t.size());
  return n;
}

void BM_ReadScripts(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  for (auto _ : state) {
    for (const auto& f : CorpusFiles()) benchmark::DoNotOptimize(ReadScriptFile(f));
  }
  // Throughput is iterations times the corpus size: three iterations over 10 MB report 30 MB
  // processed.
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void BM_PrepareAndHide(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  AnalysisProgress progress;
  for (auto _ : state) {
    for (const auto& t : Texts()) benchmark::DoNotOptimize(HideQuotesInComments(progress, PrepareSourceText(t, 1)));
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void BM_Split(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  for (auto _ : state) {
    for (const auto& t : Prepared()) {
      Batches split;
      split.Split(t, "corpus");
      // Reading the count keeps the compiler from dropping the split as unused.
      benchmark::DoNotOptimize(split.Count());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// No byte count is set here, since only the procedure batches are scanned, not the whole corpus.
void BM_ExtractComments(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  for (auto _ : state) {
    for (const auto& b : ProcedureBatches()) {
      std::string comments;
      benchmark::DoNotOptimize(ExtractComments(SilentHost(), b, comments));
    }
  }
}

// ProcessFile for every file of the corpus: the input phase of a run.
void BM_ProcessFile(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  RunOptions options;
  options.IncludeRaiseErrors = true;
  options.UseExtendedProperties = true;
  const ProjectConfiguration configuration;
  const ColourTables colours;
  AnalysisProgress progress;
  for (auto _ : state) {
    // The catalogue and the analysis are built afresh in each iteration, so every pass starts from
    // an empty catalogue instead of adding to the procedures of the previous one.
    Catalogue catalogue;
    Analysis analysis(options, configuration, colours, catalogue, SilentHost(), progress);
    for (const auto& f : CorpusFiles()) ProcessFile(analysis, {f, fs::path(f).filename().string()});
    benchmark::DoNotOptimize(catalogue.Procs.Count());
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

}  // namespace

BENCHMARK(BM_ReadScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndHide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractComments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessFile)->Unit(benchmark::kMillisecond);
