// The result-set search (select lists, data sources, WHERE sub-queries) over the largest
// procedures of the corpus, prepared as the recognition hands them over.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../tests/analysis/CorpusProcedures.h"
#include "CorpusGuard.h"
#include "analysis/Analysis.h"
#include "analysis/ResultSetAnalysis.h"
#include "analysis/SelectList.h"
#include "foundation/ErrorHandler.h"

namespace {

using tessary::test::resultsets::CorpusProcedure;

// Cached per relative path for the whole program; a script that yields no procedures leaves an
// empty entry, so it is read again on every call.
const std::vector<CorpusProcedure>& Procedures(const std::string& relative) {
  static std::map<std::string, std::vector<CorpusProcedure>> cache;
  auto& procs = cache[relative];
  if (procs.empty()) procs = tessary::test::resultsets::CorpusProcedures(tessary::test::CorpusFolder() / relative);
  return procs;
}

void CheckProcedures(benchmark::State& state, const std::vector<CorpusProcedure>& procs) {
  // Warnings go to a throw-away log; the figures are about the analysis, not the disk.
  tessary::SetLogFilePath((std::filesystem::temp_directory_path() / "bench_ResultSets.log").string());
  // The count is reset in each iteration, so the counter reports the result sets of one pass over
  // the procedures, not a sum over all iterations.
  int64_t resultSets = 0;
  int64_t bytes = 0;
  tessary::BatchState batch;
  for (auto _ : state) {
    resultSets = 0;
    for (const auto& p : procs) {
      // The batch is reset before each procedure and given that procedure's name and flags, so
      // nothing found in the previous body carries over into this one.
      batch.Reset(false);
      batch.CurrentProcedure = p.Name;
      batch.UsesCursors = p.UsesCursors;
      batch.UsesExecuteSql = p.UsesExecuteSql;
      tessary::CheckResultSets(batch, tessary::SilentHost(), p.Body);
      resultSets += batch.CurrentResultSets->Count();
    }
  }
  // The bytes are summed after the timed loop, so adding them up is not part of the measured time.
  for (const auto& p : procs) bytes += static_cast<int64_t>(p.Body.size());
  state.counters["procedures"] = static_cast<double>(procs.size());
  state.counters["result_sets"] = static_cast<double>(resultSets);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_CheckResultSets(benchmark::State& state, const std::string& relative) {
  if (!CorpusPresent(state)) return;
  CheckProcedures(state, Procedures(relative));
}

// Every procedure of every corpus script, gathered once into a single list and then checked as one
// workload.
void BM_CheckResultSetsWholeCorpus(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  static const std::vector<CorpusProcedure> all = [] {
    std::vector<CorpusProcedure> procs;
    for (const auto& file : tessary::test::resultsets::CorpusScripts(tessary::test::CorpusFolder()))
      for (auto& p : tessary::test::resultsets::CorpusProcedures(file)) procs.push_back(std::move(p));
    return procs;
  }();
  CheckProcedures(state, all);
}

// Sub-queries nested in WHERE clauses: each level is found by every scan around it.
void BM_NestedSubQueries(benchmark::State& state) {
  // For range 2 the text becomes "SELECT a FROM t0 WHERE a IN (SELECT a FROM t1 WHERE a IN (SELECT
  // a FROM t2))": each step opens one level and adds one closing bracket to the tail. No corpus is
  // needed.
  std::string sql = "SELECT a FROM t0";
  std::string close;
  for (int64_t i = 1; i <= state.range(0); ++i) {
    sql += " WHERE a IN (SELECT a FROM t" + std::to_string(i);
    close += ")";
  }
  sql += close;
  tessary::SetLogFilePath((std::filesystem::temp_directory_path() / "bench_ResultSets.log").string());
  for (auto _ : state) {
    // A fresh result set in each iteration, so nothing from the previous parse is kept.
    tessary::ResultSet rs;
    benchmark::DoNotOptimize(tessary::ParseResultSet(rs, sql, "dbo.P"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sql.size()));
}

// The capture name becomes the suffix of the benchmark's name, and the string is the script's path
// below the corpus folder.
BENCHMARK_CAPTURE(BM_CheckResultSets, sp_Blitz, std::string("first-responder-kit/sp_Blitz.sql"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckResultSets, sp_BlitzCache, std::string("first-responder-kit/sp_BlitzCache.sql"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckResultSets, sp_BlitzIndex, std::string("first-responder-kit/sp_BlitzIndex.sql"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckResultSets, sp_BlitzFirst, std::string("first-responder-kit/sp_BlitzFirst.sql"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckResultSets, DatabaseBackup, std::string("maintenance-solution/DatabaseBackup.sql"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckResultSetsWholeCorpus)->Unit(benchmark::kMillisecond);
// Nesting depths of 10, 50 and 500 levels show how the time grows with depth.
BENCHMARK(BM_NestedSubQueries)->Arg(10)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
