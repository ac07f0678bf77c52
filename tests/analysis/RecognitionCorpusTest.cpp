// Every procedure that the real scripts of the corpus create or alter must become a record,
// without a crash, a hang or a failed batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Batches.h"
#include "analysis/Comments.h"
#include "analysis/ScriptReader.h"
#include "analysis/SourceFile.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "support/Corpus.h"

using namespace tessary;
using namespace tessary::test;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusScripts() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(test::CorpusFolder())) {
    if (entry.is_regular_file() && vb::LCase(entry.path().extension().string()) == ".sql") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// T-SQL as the server reads it, without comments (block comments nest) and string literals.
std::string CodeOnly(const std::string& text) {
  std::string out;
  size_t i = 0;
  int depth = 0;
  while (i < text.size()) {
    if (depth > 0) {
      if (text.compare(i, 2, "/*") == 0) {
        ++depth, i += 2;
      } else if (text.compare(i, 2, "*/") == 0) {
        --depth, i += 2;
        out += ' ';
      } else {
        ++i;
      }
    } else if (text.compare(i, 2, "/*") == 0) {
      depth = 1, i += 2;
    } else if (text.compare(i, 2, "--") == 0) {
      i = std::min(text.size(), text.find('\n', i));
    } else if (text[i] == '[' || text[i] == '"') {
      // A delimited name is code, whatever it holds; a doubled closer stays inside it.
      const char close = text[i] == '[' ? ']' : '"';
      size_t end = i + 1;
      while (end < text.size() && (text[end] != close || (end + 1 < text.size() && text[end + 1] == close))) {
        end += text[end] == close ? 2 : 1;
      }
      out.append(text, i, end + 1 - i);
      i = end + 1;
    } else if (text[i] == '\'') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '\'' && (i + 1 >= text.size() || text[i + 1] != '\'')) break;
        if (text[i] == '\'') ++i;
      }
      ++i;
      out += "''";
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Names compare as the catalogue compares them; the code text the analysis reads has single blanks.
std::string Key(const std::string& name) {
  return Regex(" {2,}").Replace(vb::LCase(ProcDetails::NormaliseName(name)), " ");
}

// "a . [b . c]" -> "a.[b . c]": blanks go around the dots between the parts only.
std::string WithoutBlanksAroundDots(const std::string& name) {
  std::string out;
  char close = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (close) {
      if (c == close) close = 0;
    } else if (c == '[' || c == '"') {
      close = c == '[' ? ']' : '"';
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      continue;
    }
    out += c;
  }
  return out;
}

// The names after CREATE/ALTER PROCEDURE in the code, counted on their own.
std::multiset<std::string> DefinedProcedures(const std::string& text) {
  std::multiset<std::string> names;
  const auto& re = Regex(
      R"(\b(create|alter)\s+proc(edure)?\s+((\[[^\]]+\]|"[^"]+"|[\w#@$]+)([ \t]*\.[ \t]*(\[[^\]]+\]|"[^"]+"|[\w#@$]+)|\.)*))");
  for (const auto& m : re.Execute(CodeOnly(text))) {
    const std::string name = WithoutBlanksAroundDots(m.SubMatches[2]);
    names.insert(name.find("]]") != std::string::npos ? name : Key(name));
  }
  return names;
}

class ProcNames : public AnalysisProgress {
 public:
  std::multiset<std::string> Names;
  void CurrentProc(const std::string& name) override { Names.insert(Key(name)); }
};

}  // namespace

TEST(RecognitionCorpus, EveryDefinedProcedureBecomesARecord) {
  TESSARY_REQUIRE_CORPUS();
  const auto files = CorpusScripts();
  ASSERT_GT(files.size(), 100u) << test::CorpusFolder();
  size_t defined = 0, found = 0;
  for (const auto& file : files) {
    ProcNames events;
    AnalysisRun run(&events);
    run.Options.IncludeRaiseErrors = true;
    run.Options.UseExtendedProperties = true;
    run.Options.IncludeSource = true;
    ProcessFile(run.Analysis, {file.string(), file.filename().string()});
    const ScriptedHost& host = run.Host;
    EXPECT_TRUE(host.Asked.empty()) << file << ": " << (host.Asked.empty() ? "" : host.Asked[0].Text);
    const auto expected = DefinedProcedures(ReadScriptFile(file.string()));
    std::set<std::string> catalogue;
    for (const auto& p : run.Procs) catalogue.insert(Key(p->Name));
    for (const auto& name : expected) {
      // A bracketed name ends at its first "]", as the toolkit reads it: "]]" is not taken as an escape.
      if (name.find("]]") != std::string::npos) continue;
      EXPECT_GE(events.Names.count(name), expected.count(name)) << file << ": " << name;
      EXPECT_EQ(catalogue.count(name), 1u) << file << ": " << name;
    }
    defined += expected.size();
    found += events.Names.size();
  }
  EXPECT_GE(found, defined);
  EXPECT_GT(defined, 1400u);  // the independent count itself still sees the corpus
  std::cout << "corpus: " << files.size() << " files, " << defined << " procedures defined, " << found
            << " recognised\n";
}

// The indexed comment scans give exactly what the plain ones give, batch by batch, on real scripts.
TEST(RecognitionCorpus, IndexedCommentScansMatchThePlainForm) {
  TESSARY_REQUIRE_CORPUS();
  size_t batches = 0;
  for (const auto& file : CorpusScripts()) {
    AnalysisProgress progress;
    const std::string text = HideQuotesInComments(progress, PrepareSourceText(ReadScriptFile(file.string()), 1));
    Batches split;
    split.Split(text, file.string());
    for (const auto& batch : split) {
      if (batch.Text.size() > 1000000) continue;  // the plain form is quadratic
      std::string indexedComments, plainComments;
      const std::string indexed = ExtractComments(SilentHost(), batch.Text, indexedComments, CommentScan::Indexed);
      const std::string plain = ExtractComments(SilentHost(), batch.Text, plainComments, CommentScan::Plain);
      ASSERT_EQ(indexed, plain) << file << " batch " << batch.Key;
      ASSERT_EQ(indexedComments, plainComments) << file << " batch " << batch.Key;
      ++batches;
    }
  }
  EXPECT_GT(batches, 2000u);
}
