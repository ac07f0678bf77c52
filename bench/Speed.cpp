// The figures that scripts/bench sets against their floors: colouring the source of the largest
// procedure against reading it, analysing a generated procedure dense with CASE expressions at
// 1x, 4x and 16x its size (the time should grow with the text), analysing IndexOptimize, and
// writing the pages of tSQLt and of 1,000 / 2,000 / 4,000 generated procedures (linear too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CorpusGuard.h"
#include "analysis/Analysis.h"
#include "analysis/ScriptReader.h"
#include "analysis/SourceFile.h"
#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "output/ProcedurePages.h"
#include "run/SupportFiles.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

const SupportFiles& Support() {
  static const SupportFiles support = [] {
    SetLogFilePath("/dev/null");  // log lines would otherwise be written again on every iteration
    SupportFiles s;
    LoadSupportFiles(fs::path(TESSARY_SOURCE_DIR) / "data", SilentHost(), s);
    return s;
  }();
  return support;
}

// A folder of its own for the files one benchmark writes, emptied when the program ends.
fs::path ScratchFolder(const std::string& name) {
  static const fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("tessary-bench-" + std::to_string(::getpid()));
    fs::create_directories(r);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("tessary-bench-" + std::to_string(::getpid())), ec);
    });
    return r;
  }();
  const fs::path folder = root / name;
  fs::create_directories(folder);
  return folder;
}

// A run's options, configuration and catalogue, filled by analysing files.
struct AnalysedRun {
  RunOptions Options;
  ProjectConfiguration Configuration;
  Catalogue Procs;

  explicit AnalysedRun(const std::vector<fs::path>& files) {
    Options.IncludeRaiseErrors = true;
    Options.IncludeSource = true;  // the procedures keep their text
    AnalysisProgress progress;
    Analysis analysis(Options, Configuration, Support().Colours, Procs, SilentHost(), progress);
    for (const auto& f : files) ProcessFile(analysis, {f.string(), f.filename().string()});
  }
};

std::vector<fs::path> SqlFilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && vb::LCase(e.path().extension().string()) == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// ---- colouring ----

const ProcDetail& SpBlitz() {
  static const AnalysedRun run({test::CorpusFolder() / "first-responder-kit" / "sp_Blitz.sql"});
  return **run.Procs.Procs.begin();
}

void BM_ReadSource(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  const fs::path file = test::CorpusFolder() / "first-responder-kit" / "sp_Blitz.sql";
  for (auto _ : state) benchmark::DoNotOptimize(ReadScriptFile(file.string()));
}

// What the source page does with the procedure's text.
void BM_ColourSource(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  const ProcDetail& proc = SpBlitz();
  for (auto _ : state) {
    std::string html = ColorCodeSource(Support().Colours, "\r\n" + proc.Source + "\r\n", &*proc.Execs);
    SectionSQLCode(html, true);
    benchmark::DoNotOptimize(html);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(proc.Source.str().size()));
}

// ---- analysis ----

// One procedure of `blocks` statements, each dense with CASE expressions, nested and in select
// lists, conditions and assignments, as index maintenance procedures write them.
std::string CaseHeavyProcedure(int blocks) {
  std::string text =
      "CREATE PROCEDURE dbo.CaseHeavy\r\n  @Mode int = 1,\r\n  @Threshold int = 30,\r\n  @Result nvarchar(max) = NULL "
      "OUTPUT\r\nAS\r\nBEGIN\r\n  SET NOCOUNT ON;\r\n  DECLARE @Value int, @Text nvarchar(400);\r\n";
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    text += "  SELECT i.name AS IndexName" + n +
            ",\r\n    CASE WHEN i.type = 1 THEN 'CLUSTERED' WHEN i.type = 2 THEN 'NONCLUSTERED' ELSE 'HEAP' END AS "
            "IndexType" +
            n +
            ",\r\n    CASE @Mode WHEN 1 THEN CASE WHEN s.avg_fragmentation_in_percent > @Threshold THEN 'REBUILD' "
            "ELSE 'REORGANIZE' END WHEN 2 THEN 'NONE' END AS Action" +
            n +
            ",\r\n    CASE WHEN p.rows > 1000 THEN (SELECT COUNT(*) FROM sys.partitions x WHERE x.object_id = "
            "i.object_id) ELSE 0 END AS Parts" +
            n + "\r\n  FROM sys.indexes i\r\n  JOIN sys.partitions p ON p.object_id = i.object_id\r\n" +
            "  WHERE i.is_disabled = CASE WHEN @Mode > 0 THEN 0 ELSE 1 END;\r\n" +
            "  SET @Value = CASE WHEN @Value IS NULL THEN " + n + " ELSE @Value + " + n + " END;\r\n" +
            "  SET @Text = CASE @Value % 3 WHEN 0 THEN N'three' WHEN 1 THEN N'one' ELSE N'two' END + N'" + n +
            "';\r\n  IF @Mode = CASE WHEN @Value > " + n +
            " THEN 1 ELSE 2 END\r\n    EXEC dbo.LogAction @Text = @Text;\r\n";
  }
  return text + "  SET @Result = @Text;\r\nEND\r\nGO\r\n";
}

void BM_CaseHeavy(benchmark::State& state) {
  const int blocks = 12 * static_cast<int>(state.range(0));
  const fs::path file = ScratchFolder("case") / ("CaseHeavy" + std::to_string(state.range(0)) + ".sql");
  const std::string text = CaseHeavyProcedure(blocks);
  WriteFile(file, text);
  for (auto _ : state) {
    const AnalysedRun run({file});
    benchmark::DoNotOptimize(run.Procs.Procs.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(std::to_string(text.size() / 1024) + " KB");
}

void BM_AnalyseFile(benchmark::State& state, const char* file) {
  if (!CorpusPresent(state)) return;
  for (auto _ : state) {
    const AnalysedRun run({test::CorpusFolder() / file});
    benchmark::DoNotOptimize(run.Procs.Procs.Count());
  }
}

// ---- pages ----

// Procedures of a few lines each, every one calling the next, ten to a file.
std::vector<fs::path> GeneratedProcedures(int count) {
  const fs::path folder = ScratchFolder("generated" + std::to_string(count));
  std::vector<fs::path> files;
  for (int f = 0; f < count / 10; ++f) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      const std::string k = std::to_string(f * 10 + i), next = std::to_string((f * 10 + i + 1) % count);
      text += "-- Returns the order " + k + ".\r\nCREATE PROCEDURE dbo.usp_Proc" + k +
              " @Id int, @Name varchar(20) = NULL\r\nAS\r\nBEGIN\r\n  SELECT o.Id, o.Name FROM dbo.Orders o WHERE "
              "o.Id = @Id;\r\n  EXEC dbo.usp_Proc" +
              next + " @Id;\r\nEND\r\nGO\r\n";
    }
    files.push_back(folder / ("f" + std::to_string(f) + ".sql"));
    WriteFile(files.back(), text);
  }
  return files;
}

// The page stage (procedure and example pages, without source pages) for the analysed files;
// the analysis runs outside the timing, afresh for every iteration since the stage links the
// catalogue's procedures.
void WritePages(benchmark::State& state, const std::vector<fs::path>& files, const std::string& name) {
  const fs::path output = ScratchFolder("pages-" + name);
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AnalysedRun run(files);
    run.Options.OutputDirectory = output.string();
    run.Options.IncludeSource = false;
    OutputLists lists;
    OutputProgress progress;
    const PageSetup setup{run.Options, Support().Templates, Support().Colours, run.Configuration};
    state.ResumeTiming();
    WriteOutput(setup, run.Procs, lists, progress, SilentHost());
    pages = lists.OutputFiles.Count();
  }
  state.SetLabel(std::to_string(pages) + " pages");
}

void BM_WritePagesOfFolder(benchmark::State& state, const char* folder) {
  if (!CorpusPresent(state)) return;
  WritePages(state, SqlFilesBelow(test::CorpusFolder() / folder), folder);
}

void BM_WriteGeneratedPages(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WritePages(state, GeneratedProcedures(count), std::to_string(count));
}

}  // namespace

BENCHMARK(BM_ReadSource)->Name("BM_ReadSource/sp_Blitz")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourSource)->Name("BM_ColourSource/sp_Blitz")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaseHeavy)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseFile, IndexOptimize, "maintenance-solution/IndexOptimize.sql")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePagesOfFolder, tsqlt, "tsqlt")
    ->Name("BM_WritePages/tsqlt")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGeneratedPages)
    ->Name("BM_WritePages/generated")
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
