#pragma once
// The procedure bodies of a corpus script as the result-set search receives them (comments taken
// out, literals joined, INSERT ... SELECT hidden, the nature flags set), for the corpus test and
// the benchmark. Header-only so that bench/ can use it without the test support library.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/Batches.h"
#include "analysis/Comments.h"
#include "analysis/NatureAnalysis.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/ScriptReader.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/SqlWords.h"

namespace tessary::test::resultsets {

struct CorpusProcedure {
  std::string Name;
  std::string Body;
  bool UsesCursors = false;
  bool UsesExecuteSql = false;
};

inline std::vector<CorpusProcedure> CorpusProcedures(const std::filesystem::path& file) {
  AnalysisProgress progress;
  BatchState batch;
  std::string text = ReadScriptFile(file.string());
  text = HideQuotesInComments(progress, PrepareSourceText(text, 1));
  Batches batches;
  batches.Split(text, file.string());
  std::vector<CorpusProcedure> procedures;
  for (const Batch& script : batches) {
    const std::string scriptText(script.Text);
    if (!IsProcedureBatch(scriptText)) continue;
    batch.Reset(false);
    std::string comments;
    const std::string code = ExtractComments(SilentHost(), scriptText, comments);
    for (const auto& m : Regex(R"((\bcreate|\balter)\s+proc(edure)?\b\s*(as\s+)*)").Execute(code)) {
      CorpusProcedure p;
      p.Body = vb::LTrim(vb::Mid(code, m.FirstIndex + m.Length + 1));
      std::string formatted;
      p.Name = GetIdentifer(p.Body, "Stored procedure", formatted);
      batch.CurrentProcedure = p.Name;
      CheckNature(batch, HasExecuteSQL(p.Body) ? p.Body : BlankStringLiterals(p.Body));
      p.Body = AdjustInsertSelect(batch, SilentHost(), ConcatenateStrings(p.Body));
      p.UsesCursors = batch.UsesCursors;
      p.UsesExecuteSql = batch.UsesExecuteSql;
      procedures.push_back(std::move(p));
    }
  }
  return procedures;
}

// Every script of the corpus, largest first.
inline std::vector<std::filesystem::path> CorpusScripts(const std::filesystem::path& corpus) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(corpus, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && vb::EqualsNoCase(it->path().extension().string(), ".sql"))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return std::filesystem::file_size(a) > std::filesystem::file_size(b); });
  return files;
}

}  // namespace tessary::test::resultsets
