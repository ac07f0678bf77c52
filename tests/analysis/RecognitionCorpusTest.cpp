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
#include "model/DetailNames.h"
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
      R"(\b(create|alter)\s+proc(edure)?\s+((\[(?:[^\]]|\]\])+\]|"[^"]+"|[\w#@$]+)([ \t]*\.[ \t]*(\[(?:[^\]]|\]\])+\]|"[^"]+"|[\w#@$]+)|\.)*))");
  for (const auto& m : re.Execute(CodeOnly(text))) {
    const std::string name = WithoutBlanksAroundDots(m.SubMatches[2]);
    names.insert(name.find("]]") != std::string::npos ? name : Key(name));
  }
  return names;
}

struct DefinedObject {
  ObjectKind Kind;
  std::string Name;
};

// The offsets of code that stand inside a [delimited] or "delimited" name.
std::vector<bool> InsideDelimitedNames(const std::string& code) {
  std::vector<bool> inside(code.size(), false);
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != '[' && code[i] != '"') continue;
    const char close = code[i] == '[' ? ']' : '"';
    size_t end = i + 1;
    while (end < code.size() && (code[end] != close || (end + 1 < code.size() && code[end + 1] == close)))
      end += code[end] == close ? 2 : 1;
    for (size_t k = i + 1; k < end && k < code.size(); ++k) inside[k] = true;
    i = end;
  }
  return inside;
}

bool IsTemporary(const std::string& name) { return CleanName(name).starts_with('#'); }

// The functions, views, triggers, tables (not temporary) and table types the code creates or
// alters, counted on their own.
std::vector<DefinedObject> DefinedObjects(const std::string& text) {
  const std::string name = R"(((\[[^\]]+\]|"[^"]+"|[\w#@$]+)([ \t]*\.[ \t]*(\[[^\]]+\]|"[^"]+"|[\w#@$]+))*))";
  const auto& modules = Regex(R"(\b(create(\s+or\s+alter)?|alter)\s+(function|view|trigger)\s+)" + name);
  const auto& tables = Regex(R"(\bcreate\s+table\s+)" + name);
  const auto& types = Regex(R"(\bcreate\s+type\s+)" + name + R"(\s+as\s+table\b)");
  std::vector<DefinedObject> found;
  const std::string code = CodeOnly(text);
  const std::vector<bool> inside = InsideDelimitedNames(code);
  const auto inCode = [&](const RegexMatch& m) { return !inside[static_cast<size_t>(m.FirstIndex)]; };
  for (const auto& m : modules.Execute(code)) {
    if (!inCode(m) || IsTemporary(m.SubMatches[3])) continue;
    const std::string word = vb::LCase(m.SubMatches[2]);
    const ObjectKind kind = word == "function" ? ObjectKind::Function
                            : word == "view"   ? ObjectKind::View
                                               : ObjectKind::Trigger;
    found.push_back({kind, WithoutBlanksAroundDots(m.SubMatches[3])});
  }
  for (const auto& m : tables.Execute(code)) {
    if (inCode(m) && !IsTemporary(m.SubMatches[0]))
      found.push_back({ObjectKind::Table, WithoutBlanksAroundDots(m.SubMatches[0])});
  }
  for (const auto& m : types.Execute(code)) {
    if (inCode(m)) found.push_back({ObjectKind::TableType, WithoutBlanksAroundDots(m.SubMatches[0])});
  }
  return found;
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
      // A name with "]]" is not compared: this reference does not unescape it as the catalogue does.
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

TEST(RecognitionCorpus, EveryDefinedObjectBecomesARecord) {
  TESSARY_REQUIRE_CORPUS();
  std::map<ObjectKind, size_t> defined, found;
  for (const auto& file : CorpusScripts()) {
    AnalysisRun run;
    run.Options.Objects = ObjectKindSet::All();
    run.Options.UseExtendedProperties = true;
    ProcessFile(run.Analysis, {file.string(), file.filename().string()});
    EXPECT_TRUE(run.Host.Asked.empty()) << file << ": " << (run.Host.Asked.empty() ? "" : run.Host.Asked[0].Text);
    for (const auto& object : DefinedObjects(ReadScriptFile(file.string()))) {
      ++defined[object.Kind];
      const bool recorded = run.Catalogue.Objects.Find(object.Kind, object.Name, false) != nullptr;
      found[object.Kind] += recorded ? 1 : 0;
      EXPECT_TRUE(recorded) << file << ": " << ObjectKindLabel(object.Kind) << " " << object.Name;
    }
  }
  for (const auto& [kind, count] : defined)
    std::cout << ObjectKindPlural(kind) << ": " << count << " defined, " << found[kind] << " recorded\n";
  // The independent count itself still sees the corpus's objects.
  EXPECT_GT(defined[ObjectKind::Function], 50u);
  EXPECT_GT(defined[ObjectKind::Table], 20u);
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
      const std::string batchText(batch.Text);
      const std::string indexed = ExtractComments(SilentHost(), batchText, indexedComments, CommentScan::Indexed);
      const std::string plain = ExtractComments(SilentHost(), batchText, plainComments, CommentScan::Plain);
      ASSERT_EQ(indexed, plain) << file << " batch " << batch.Index;
      ASSERT_EQ(indexedComments, plainComments) << file << " batch " << batch.Index;
      ++batches;
    }
  }
  EXPECT_GT(batches, 2000u);
}
