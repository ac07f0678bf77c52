#pragma once
// Helpers of the analysis tests: fixture paths, an event recorder, and everything an analysis
// works with filled in memory (the run log of one test is test::LogCapture, every trace level by
// default).
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary::test {

inline std::string RecognitionFixture(const std::string& name) {
  return std::string(TESSARY_FIXTURES_DIR) + "/recognition/" + name;
}

// Records the events of a run in order, as "Name(argument)"; Abort is what AbortRequested answers.
class EventRecorder : public AnalysisProgress {
 public:
  std::vector<std::string> Seen;
  bool Abort = false;
  void FilePercentage(int32_t percent) override { Seen.push_back("FilePercentage(" + std::to_string(percent) + ")"); }
  void Status(const std::string& text) override { Seen.push_back("Status(" + text + ")"); }
  void CurrentProc(const std::string& name) override { Seen.push_back("CurrentProc(" + name + ")"); }
  void AbortProcessing(bool abort) override {
    Seen.push_back(std::string("AbortProcessing(") + (abort ? "1" : "0") + ")");
  }
  bool AbortRequested() const override { return Abort; }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& s : Seen) n += s == event;
    return n;
  }
};

// What the analysis of one run works with, in memory: the options as a run sets them (set more
// before the first batch), the built-in configuration, empty colour tables, an empty catalogue,
// a scripted host, and an event recorder unless the test brings its own progress. The analysis
// reads the script "f.sql" until told otherwise, and reads files from disk unless the test brings
// its own.
struct AnalysisRun {
  explicit AnalysisRun(AnalysisProgress* progress = nullptr, const ScriptFiles* scripts = nullptr)
      : Analysis(Options, Configuration, Colours, Catalogue, Host, progress ? *progress : Events,
                 scripts ? *scripts : DiskScriptFiles()) {
    Analysis.Input = {"/src/f.sql", "f.sql"};
  }
  AnalysisRun(const AnalysisRun&) = delete;
  AnalysisRun& operator=(const AnalysisRun&) = delete;

  // The case rule reaches the catalogue and the batch collections, as the run driver sets it.
  void SetCaseSensitive(bool value) {
    Options.CaseSensitive = value;
    Catalogue.Procs.CaseSensitive = value;
    Analysis.Batch.Reset(value);
  }

  RunOptions Options;
  ProjectConfiguration Configuration;
  ColourTables Colours;
  tessary::Catalogue Catalogue;
  ScriptedHost Host;
  EventRecorder Events;
  tessary::Analysis Analysis;
  BatchState& Batch = Analysis.Batch;
  ProcDetails& Procs = Catalogue.Procs;
};

}  // namespace tessary::test
