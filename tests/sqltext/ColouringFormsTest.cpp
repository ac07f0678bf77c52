// The word colouring in one pass gives what colouring the words one by one gives: on small texts
// that meet each rule of the one pass (and on texts and tables outside it, where the fastest form
// falls back), and on every procedure of the corpus with the installed colour tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/SourceFile.h"
#include "foundation/ErrorHandler.h"
#include "sqltext/SqlColoring.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// The OnePass form throws TessaryError on a text or table it does not cover, so true means one
// pass coloured the text and false means only the other forms can.
bool ColoursInOnePass(const ColourTables& colours, const std::string& text, const Attributes* execs) {
  try {
    ColorCodeSource(colours, text, execs, ColouringForm::OnePass);
    return true;
  } catch (const TessaryError&) {
    return false;
  }
}

struct FormCase {
  std::string name;
  std::string text;
  std::vector<std::string> execs;
  // Compared with whether ColorCodeSource in OnePass form throws for this case.
  bool onePass;  // whether the one pass covers it (else the fastest form colours one by one)
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class ColouringForms : public ::testing::TestWithParam<FormCase> {};

// Three checks: the default form equals OneByOne, OnePass succeeds exactly when expected, and
// something was coloured blue, so the equality is not between two uncoloured texts.
TEST_P(ColouringForms, FastestEqualsOneByOne) {
  const FormCase& c = GetParam();
  const ColourTables colours = DataColourTables();
  Attributes execs;
  // Each executed name is added with an empty value.
  for (const std::string& e : c.execs) execs.Add(e, "");
  const std::string fastest = ColorCodeSource(colours, c.text, &execs);
  EXPECT_EQ(fastest, ColorCodeSource(colours, c.text, &execs, ColouringForm::OneByOne));
  EXPECT_EQ(ColoursInOnePass(colours, c.text, &execs), c.onePass);
  EXPECT_NE(fastest.find("color=blue"), std::string::npos) << "nothing was coloured";
}

// Most texts begin and end with CRLF; the last two cases drop one of them and are outside one
// pass, so a word at the very start or end of the text falls back to one by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColouringForms,
    ::testing::Values(
        FormCase{
            "words, comments, strings and names", "\r\nselect [select], 'select' /* select */ from t;\r\n", {}, true},
        FormCase{"a word repeated one delimiter apart is one match", "\r\nselect select,select  select\r\n", {}, true},
        FormCase{"a match whose delimiter ends a string is passed over", "\r\nselect 'x'select select\r\n", {}, true},
        FormCase{"dotted names, and one that an earlier word breaks up",
                 "\r\nselect * from sys.objects,sys.objects o join sys.sysobjects s on master.sys.columns.x\r\n",
                 {},
                 true},
        FormCase{"set options only with SET; globals only with @@",
                 "\r\nSET NOCOUNT ON; select @@ROWCOUNT,@@error\r\n",
                 {},
                 true},
        FormCase{"a global in a comment or string", "\r\nselect 1 -- @@ROWCOUNT\r\nprint '@@ERROR'\r\n", {}, true},
        FormCase{"executed system procedures",
                 "\r\nexec sp_executesql @s; EXEC [sp_help] 'x'\r\n",
                 {"sp_executesql", "[sp_help]", "dbo.Other"},
                 true},
        FormCase{"a procedure executed under two names",
                 "\r\nexec sp_help; exec [sp_help]\r\n",
                 {"sp_help", "[sp_help]"},
                 false},
        FormCase{"a global inside a longer word", "\r\nselect @@ROWCOUNTS\r\n", {}, false},
        FormCase{"a word at the start", "select 1\r\n", {}, false},
        FormCase{"a word at the end", "\r\nselect 1 from t", {}, false}),
    CaseName());

// Each case changes one colour table so that its words overlap; OnePass must refuse, and the
// default form must still equal OneByOne.
TEST(ColouringForms, TablesWhoseWordsMeetAreColouredOneByOne) {
  struct TableCase {
    const char* name;
    void (*change)(ColourTables&);
  } cases[] = {
      {"a word in two tables", [](ColourTables& c) { c.ColorSystem.Add("select", "green"); }},
      {"a word inside the markup", [](ColourTables& c) { c.ColorTable.Add("color", "blue"); }},
      {"a dotted name whose part is a later word", [](ColourTables& c) { c.ColorSystem.Add("objects", "green"); }},
      {"a word with a blank", [](ColourTables& c) { c.ColorTable.Add("order by", "blue"); }},
  };
  // The text holds every word the changes touch: select, color, objects, and the two words of
  // order by.
  const std::string text = "\r\nselect color from sys.objects order by 1\r\n";
  for (const auto& c : cases) {
    // Fresh tables for each case, so one change does not carry over into the next.
    ColourTables colours = DataColourTables();
    c.change(colours);
    EXPECT_FALSE(ColoursInOnePass(colours, text, nullptr)) << c.name;
    EXPECT_EQ(ColorCodeSource(colours, text, nullptr), ColorCodeSource(colours, text, nullptr, ColouringForm::OneByOne))
        << c.name;
  }
}

// Every procedure of the corpus, coloured as its source page colours it.
TEST(ColouringFormsCorpus, EveryProcedureIsColouredInOnePassAsOneByOne) {
  TESSARY_REQUIRE_CORPUS();
  // Log output goes to /dev/null while the corpus is analysed, and the path is reset at the end.
  SetLogFilePath("/dev/null");
  const ColourTables colours = DataColourTables();
  RunOptions options;
  options.IncludeSource = true;
  const ProjectConfiguration configuration;
  Catalogue catalogue;
  AnalysisProgress progress;
  Analysis analysis(options, configuration, colours, catalogue, SilentHost(), progress);
  for (const auto& e : fs::recursive_directory_iterator(CorpusFolder()))
    if (e.is_regular_file() && e.path().extension() == ".sql")
      ProcessFile(analysis, {e.path().string(), e.path().filename().string()});
  // A small count would mean the corpus was not really read.
  ASSERT_GT(catalogue.Procs.Count(), 100);
  for (const auto& proc : catalogue.Procs) {
    // Wrapped in CRLF on both sides, the way a source page wraps it before colouring.
    const std::string text = "\r\n" + proc->Source + "\r\n";
    // ASSERT stops at the first procedure whose two forms differ and prints its name.
    ASSERT_EQ(ColorCodeSource(colours, text, &*proc->Execs, ColouringForm::OnePass),
              ColorCodeSource(colours, text, &*proc->Execs, ColouringForm::OneByOne))
        << proc->Name;
  }
  SetLogFilePath("");
}

}  // namespace
}  // namespace tessary::test
