/*
 * Tests how SQL source becomes coloured HTML. ColorCodeSource is driven through a generator whose
 * five colour tables are emptied and refilled with a few known entries, and SectionSQLCode then
 * lays out the lines. Further tests cover AddKeyWordColor on single words written in the internal
 * markup characters, ProcessPRE on pre sections, and ProcessMorvaneTag on embedded SQL sections,
 * including the log line it writes for an unknown tag. The expectations show the fixed colours
 * used: red for strings, teal for comments, black for bracketed and double-quoted names, and plain
 * text for unknown words.
 */
#include <gtest/gtest.h>

#include "analysis/HiddenMarks.h"
#include "foundation/ErrorHandler.h"
#include "output/SqlColoring.h"
#include "run/HTMLGenerator.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// A generator with small, known colour tables.
class ColouringGenerator {
 public:
  // The tables are cleared before the known entries are added. Only these entries can colour a
  // word, so "AND" in the comparison case stays plain.
  ColouringGenerator() {
    for (Attributes* t : {&gen.ColorTable, &gen.ColorSetTable, &gen.ColorGlobal, &gen.ColorSystem, &gen.ColorProcTable})
      t->RemoveAll();
    for (const char* w : {"SELECT", "FROM", "WHERE", "AS", "ON", "EXEC"}) gen.ColorTable.Add(w, "blue");
    gen.ColorSetTable.Add("NOCOUNT", "blue");
    gen.ColorGlobal.Add("@@ROWCOUNT", "magenta");
    gen.ColorSystem.Add("sys.objects", "green");
    gen.ColorProcTable.Add("sp_who", "darkred");
  }
  // Coloured and sectioned without the table, so expectations read as HTML.
  std::string Html(const std::string& source, const Attributes* execs = nullptr) const {
    // Passing false to SectionSQLCode leaves out the table wrapper; SectionSQLCodeWraps shows the
    // wrapped form.
    std::string s = ColorCodeSource(gen, source, execs);
    SectionSQLCode(s, false);
    return s;
  }
  // Public so that the ProcessMorvaneTag tests can pass the generator straight in.
  HTMLGenerator gen;
};

// The first case needs this so the dashes inside 'a -- b' are not read as a line comment. The
// expectation shows the whole string red and only "-- note" teal.
std::string Hidden(std::string text) {  // the "--" of a prepared string
  return HideInSingleQuotes(text);
}

TEST(SqlColoringTest, ColourCodeSource) {
  ColouringGenerator c;
  struct Case {
    const char* name;
    std::string source, html;
  };
  // Each CR LF comes out as " <br>". Four spaces of indentation become "&nbsp; &nbsp; ". In "SET
  // NOCOUNT ON", ON is in the table but stays plain because no character follows it.
  const Case cases[] = {
      {"string with dashes, then a line comment", "SELECT " + Hidden("'a -- b'") + " FROM t -- note",
       "<font color=blue>SELECT</font> <font color='red'>'a -- b'</font> <font color=blue>FROM</font> t "
       "<font color='teal'>-- note</font>"},
      {"keywords in comments, strings and brackets stay plain", "select [select], 'select' /* select */ select;",
       "<font color=blue>select</font> <font color='black'>[select]</font>, <font color='red'>'select'</font> "
       "<font color='teal'>/* select */</font> <font color=blue>select</font>;"},
      {"line comment ends at the line break", "a -- x\r\nFROM b",
       "a <font color='teal'>-- x</font> <br><font color=blue>FROM</font> b"},
      {"a comment at the very start", "-- head\r\nx", "<font color='teal'>-- head</font> <br>x"},
      {"double-quoted names", "SELECT \"a b\" FROM t",
       "<font color=blue>SELECT</font> <font color='black'>\"a b\"</font> <font color=blue>FROM</font> t"},
      {"an unclosed string is left as it is", "x = 'abc", "x = 'abc"},
      {"an unclosed block comment is left as it is", "x /* abc", "x /* abc"},
      {"an unclosed bracket is left as it is", "x [abc", "x [abc"},
      {"comparisons are escaped", "WHERE a < b AND c > d",
       "<font color=blue>WHERE</font> a &lt; b AND c &gt; d"},
      {"indentation keeps its width", "    x", "&nbsp; &nbsp; x"},
      {"SET options only after SET", "NOCOUNT", "NOCOUNT"},
      {"SET options after SET; a word needs a character after it", "SET NOCOUNT ON",
       "SET <font color=blue>NOCOUNT</font> ON"},
      {"global variables inside words", "x=@@rowcount;", "x=<font color=magenta>@@rowcount</font>;"},
      {"system objects", "FROM sys.objects o",
       "<font color=blue>FROM</font> <font color=green>sys.objects</font> o"},
      {"names that look like words are not split", "SELECT selected, #select, @select",
       "<font color=blue>SELECT</font> selected, #select, @select"},
  };
  // The case name is streamed into each failure so a failing row can be found.
  for (const auto& k : cases) EXPECT_EQ(c.Html(k.source), k.html) << k.name;
}

// Only names listed in the procedure table and also passed in execs are coloured. The execs key is
// "[sp_who]", yet bare "sp_who" in the source matches it. dbo.Other is passed but has no colour
// entry, so it stays plain.
TEST(SqlColoringTest, ExecutedProceduresColouredFromTheProcedureTable) {
  ColouringGenerator c;
  Attributes execs;
  execs.Add("[sp_who]", "");
  execs.Add("dbo.Other", "");
  EXPECT_EQ(c.Html("EXEC sp_who EXEC dbo.Other", &execs),
            "<font color=blue>EXEC</font> <font color=darkred>sp_who</font> <font color=blue>EXEC</font> dbo.Other");
  // Without an execs list, sp_who stays plain even though the procedure table has it.
  EXPECT_EQ(c.Html("EXEC sp_who"), "<font color=blue>EXEC</font> sp_who");
}

TEST(SqlColoringTest, TextInAnyLanguagePassesUnchanged) {
  ColouringGenerator c;
  // The UTF-8 bytes of Cyrillic, Greek and accented Latin text must pass through byte for byte,
  // both in plain code and inside strings, brackets and comments.
  const std::string source =
      "SELECT 'Привет, мир' AS [Имя клиента], N'Ωμέγα' FROM Straße -- комментарий: café, naïve, Øre\r\n"
      "/* Ещё один комментарий — ü */ SELECT ÀÉÎÕÜ";
  const std::string html = c.Html(source);
  // The N before a Unicode string stays outside the red font, and "Straße" is not taken for a
  // keyword.
  EXPECT_EQ(html,
            "<font color=blue>SELECT</font> <font color='red'>'Привет, мир'</font> <font color=blue>AS</font> "
            "<font color='black'>[Имя клиента]</font>, N<font color='red'>'Ωμέγα'</font> <font color=blue>FROM</font> "
            "Straße <font color='teal'>-- комментарий: café, naïve, Øre</font> <br>"
            "<font color='teal'>/* Ещё один комментарий — ü */</font> <font color=blue>SELECT</font> ÀÉÎÕÜ");
}

// The internal markup characters and the region comment start are dropped from source text, so the
// source cannot produce tags of its own.
TEST(SqlColoringTest, SourceCannotProduceMarkup) {
  ColouringGenerator c;
  const std::string source = std::string("a ") + kMarkupOpen + "script" + kMarkupClose + " b" + kRegionCommentStart;
  EXPECT_EQ(c.Html(source), "a script b");
  // PlainSQLText drops the same characters and leaves the string 'x' uncoloured.
  std::string plain = PlainSQLText(source + "'x'");
  SectionSQLCode(plain, false);
  EXPECT_EQ(plain, "a script b'x'");
}

TEST(SqlColoringTest, AddKeyWordColor) {
  // F and E are the font tags in the internal markup characters, the form AddKeyWordColor produces
  // before the markup becomes HTML.
  const std::string F = std::string(1, kMarkupOpen) + "font" + kMarkupBlank + "color=c" + kMarkupClose;
  const std::string E = std::string(1, kMarkupOpen) + "/font" + kMarkupClose;
  struct Case {
    const char* name;
    std::string text, word, colour;
    bool whole;
    std::string result;
  };
  // Matching ignores case and keeps the source's own spelling. For example, "@@ERROR" finds
  // "@@error" inside "a@@errorb" when whole is false. A whole word needs a character after it, so
  // "x select" is left alone. An empty colour adds nothing. The dot in "sys.objects" matches only
  // a dot, so "sysXobjects" stays plain. Text between the \x03 and \x04 marks of a string is not
  // searched.
  const Case cases[] = {
      {"at the start", "select x", "select", "c", true, F + "select" + E + " x"},
      {"delimiters stay outside", "(select)", "select", "c", true, "(" + F + "select" + E + ")"},
      {"not at the end of the text", "x select", "select", "c", true, "x select"},
      {"word absent", "x", "select", "c", true, "x"},
      {"empty colour", "select x", "select", "", true, "select x"},
      {"not whole word", "a@@errorb", "@@ERROR", "c", false, "a" + F + "@@error" + E + "b"},
      {"inside a marked string", std::string("x \x03 select \x04"), "select", "c", true,
       std::string("x \x03 select \x04")},
      {"regex characters in the word", "x sys.objects sysXobjects ", "sys.objects", "c", true,
       "x " + F + "sys.objects" + E + " sysXobjects "},
  };
  for (const auto& k : cases) EXPECT_EQ(AddKeyWordColor(k.text, k.word, k.colour, k.whole), k.result) << k.name;
}

TEST(SqlColoringTest, SectionSQLCodeWraps) {
  std::string s = "a\r\nb";
  SectionSQLCode(s, true);
  // With true, the lines go in a one-cell table of class clsSource, with a blank before the first
  // line.
  EXPECT_EQ(s, "<table border=\"0\"><tr><td nowrap class='clsSource'> a <br>b</td></tr></table>");
}

TEST(SqlColoringTest, ProcessPRE) {
  struct Case {
    const char* name;
    std::string text, result;
  };
  // Lines inside a pre section are joined onto one line, and "<br>" tags are removed. Leading
  // blanks keep their width as " &nbsp;". An upper-case opening tag with attributes counts. The
  // second row checks that the second section is still found after the first has shrunk. Unpaired
  // tags, and "<prefix>", are left untouched.
  const Case cases[] = {
      {"section laid on one line", "<pre>\r\nline 1\r\n  line -- 2<br>\r\n</pre>",
       "<pre>\rline 1 &nbsp;line \x08\x08 2</pre>"},
      {"two sections, lengths tracked", "<pre>\nA\nB</pre> mid <PRE class=x>\nC\nD</pre> end",
       "<pre>\nAB</pre> mid <PRE class=x>\nCD</pre> end"},
      {"closing tag without an opening one", "a</pre>\nb", "a</pre>\nb"},
      {"opening tag without a closing one", "<pre>\na\nb", "<pre>\na\nb"},
      {"not a pre tag", "<prefix>\na\n</pre>", "<prefix>\na\n</pre>"},
  };
  for (const auto& k : cases) {
    std::string t = k.text;
    ProcessPRE(t);
    EXPECT_EQ(t, k.result) << k.name;
  }
}

TEST(SqlColoringTest, ProcessMorvaneTag) {
  ColouringGenerator c;
  // The table head that a coloured SQL section is wrapped in, as SectionSQLCode with true writes
  // it.
  const std::string table = "<table border=\"0\"><tr><td nowrap class='clsSource'> ";
  struct Case {
    const char* name;
    std::string text, result;
  };
  // The tag match ignores case, only sections of the named tag are replaced, and an opening tag
  // without its closing tag leaves the text as it was.
  const Case cases[] = {
      {"section coloured in place", "Try <morvane:SQL>SELECT 1</morvane:SQL> now.",
       "Try " + table + "<font color=blue>SELECT</font> 1</td></tr></table> now."},
      {"two sections, any case", "<MORVANE:sql>SELECT a</morvane:SQL>|<morvane:SQL>x < y</morvane:SQL>",
       table + "<font color=blue>SELECT</font> a</td></tr></table>|" + table + "x &lt; y</td></tr></table>"},
      {"other tags are left alone", "<morvane:XML><a/></morvane:XML>", "<morvane:XML><a/></morvane:XML>"},
      {"unclosed section is left alone", "<morvane:SQL>SELECT 1", "<morvane:SQL>SELECT 1"},
  };
  for (const auto& k : cases) {
    std::string t = k.text;
    ProcessMorvaneTag(c.gen, t, "SQL");
    EXPECT_EQ(t, k.result) << k.name;
  }
}

TEST(SqlColoringTest, UnknownMorvaneTagIsLogged) {
  test::TempDir dir;
  // Sends the log into the temporary folder, so the message can be read back below.
  SetLogFilePath((dir / "run.log").string());
  ColouringGenerator c;
  std::string t = "<morvane:XML>x</morvane:XML>";
  ProcessMorvaneTag(c.gen, t, "XML");
  // An unknown tag leaves the text unchanged and is only reported in the log.
  EXPECT_EQ(t, "<morvane:XML>x</morvane:XML>");
  EXPECT_NE(test::ReadFile(dir / "run.log").find("Unknown morvane tag [XML] encountered."), std::string::npos);
  // The checks above do not stop the test on failure, so this reset always runs and later tests do
  // not write into the removed folder.
  SetLogFilePath("");
}

}  // namespace
}  // namespace tessary
