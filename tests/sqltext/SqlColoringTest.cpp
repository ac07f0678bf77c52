/*
 * Tests the SQL colouring in two steps. ColorCodeSource wraps keywords, strings, comments and
 * bracketed or double-quoted names in font elements written in the internal kMarkupOpen and
 * kMarkupClose characters. SectionSQLCode then turns those into tags, escapes the source's own
 * angle brackets, turns line breaks into <br> and keeps indentation, optionally inside a table.
 * Small hand-made tables pin exact output, and corpus scripts compare the colouring with the
 * uncoloured text and with simple reference forms written here. ProcessPRE and ProcessMorvaneTag
 * are checked on short HTML fragments.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "analysis/Analysis.h"
#include "analysis/Batches.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlColoring.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Small, known colour tables.
class SmallColourTables {
 public:
  SmallColourTables() {
    // Only these six keywords are coloured, so other words in the expectations, such as AND or
    // SET, stay plain.
    for (const char* w : {"SELECT", "FROM", "WHERE", "AS", "ON", "EXEC"}) colours.ColorTable.Add(w, "blue");
    colours.ColorSetTable.Add("NOCOUNT", "blue");
    colours.ColorGlobal.Add("@@ROWCOUNT", "magenta");
    colours.ColorSystem.Add("sys.objects", "green");
    colours.ColorProcTable.Add("sp_who", "darkred");
  }
  // Coloured and sectioned without the table, so expectations read as HTML.
  std::string Html(const std::string& source, const Attributes* execs = nullptr) const {
    // When execs is given, it lists the executed procedures that may be coloured from
    // ColorProcTable; with nullptr, no procedure is coloured.
    std::string s = ColorCodeSource(colours, source, execs);
    SectionSQLCode(s, false);
    return s;
  }
  ColourTables colours;
};

// Hides the dashes, stars and double quotes but keeps the single quotes, so a "--" inside the
// literal is not taken for a line comment; the expected HTML shows it restored.
std::string Hidden(std::string text) {  // the "--" of a prepared string
  return HideInSingleQuotes(text);
}

TEST(SqlColoringTest, ColourCodeSource) {
  SmallColourTables c;
  struct Case {
    const char* name;
    std::string source, html;
  };
  // A line comment ends before the break, and each "\r\n" or "\n" becomes " <br>". Leading blanks
  // alternate "&nbsp;" and " " to keep their width, and a region with no closing mark stays
  // uncoloured. A keyword needs a character after it, so the final ON of "SET NOCOUNT ON" stays
  // plain.
  const Case cases[] = {
      {"string with dashes, then a line comment", "SELECT " + Hidden("'a -- b'") + " FROM t -- note",
       "<font color=blue>SELECT</font> <font color='red'>'a -- b'</font> <font color=blue>FROM</font> t "
       "<font color='teal'>-- note</font>"},
      {"keywords in comments, strings and brackets stay plain", "select [select], 'select' /* select */ select;",
       "<font color=blue>select</font> <font color='black'>[select]</font>, <font color='red'>'select'</font> "
       "<font color='teal'>/* select */</font> <font color=blue>select</font>;"},
      {"line comment ends at the line break", "a -- x\r\nFROM b",
       "a <font color='teal'>-- x</font> <br><font color=blue>FROM</font> b"},
      {"line comment ends at a Unix line break too", "a -- x\nFROM b",
       "a <font color='teal'>-- x</font> <br><font color=blue>FROM</font> b"},
      {"a comment at the very start", "-- head\r\nx", "<font color='teal'>-- head</font> <br>x"},
      {"double-quoted names", "SELECT \"a b\" FROM t",
       "<font color=blue>SELECT</font> <font color='black'>\"a b\"</font> <font color=blue>FROM</font> t"},
      {"an unclosed string is left as it is", "x = 'abc", "x = 'abc"},
      {"an unclosed block comment is left as it is", "x /* abc", "x /* abc"},
      {"an unclosed bracket is left as it is", "x [abc", "x [abc"},
      {"comparisons are escaped", "WHERE a < b AND c > d", "<font color=blue>WHERE</font> a &lt; b AND c &gt; d"},
      {"indentation keeps its width", "    x", "&nbsp; &nbsp; x"},
      {"SET options only after SET", "NOCOUNT", "NOCOUNT"},
      {"SET options after SET; a word needs a character after it", "SET NOCOUNT ON",
       "SET <font color=blue>NOCOUNT</font> ON"},
      {"global variables inside words", "x=@@rowcount;", "x=<font color=magenta>@@rowcount</font>;"},
      {"system objects", "FROM sys.objects o", "<font color=blue>FROM</font> <font color=green>sys.objects</font> o"},
      {"names that look like words are not split", "SELECT selected, #select, @select",
       "<font color=blue>SELECT</font> selected, #select, @select"},
  };
  for (const auto& k : cases) EXPECT_EQ(c.Html(k.source), k.html) << k.name;
}

// The listed "[sp_who]" matches sp_who in the code without its brackets. dbo.Other is listed but
// is absent from ColorProcTable, so it stays plain.
TEST(SqlColoringTest, ExecutedProceduresColouredFromTheProcedureTable) {
  SmallColourTables c;
  Attributes execs;
  execs.Add("[sp_who]", "");
  execs.Add("dbo.Other", "");
  EXPECT_EQ(c.Html("EXEC sp_who EXEC dbo.Other", &execs),
            "<font color=blue>EXEC</font> <font color=darkred>sp_who</font> <font color=blue>EXEC</font> dbo.Other");
  EXPECT_EQ(c.Html("EXEC sp_who"), "<font color=blue>EXEC</font> sp_who");
}

// Non-ASCII letters must pass byte for byte, and the N of a Unicode literal stays outside the
// string's font element.
TEST(SqlColoringTest, TextInAnyLanguagePassesUnchanged) {
  SmallColourTables c;
  const std::string source =
      "SELECT 'Привет, мир' AS [Имя клиента], N'Ωμέγα' FROM Straße -- комментарий: café, naïve, Øre\r\n"
      "/* Ещё один комментарий — ü */ SELECT ÀÉÎÕÜ";
  const std::string html = c.Html(source);
  EXPECT_EQ(html,
            "<font color=blue>SELECT</font> <font color='red'>'Привет, мир'</font> <font color=blue>AS</font> "
            "<font color='black'>[Имя клиента]</font>, N<font color='red'>'Ωμέγα'</font> <font color=blue>FROM</font> "
            "Straße <font color='teal'>-- комментарий: café, naïve, Øre</font> <br>"
            "<font color='teal'>/* Ещё один комментарий — ü */</font> <font color=blue>SELECT</font> ÀÉÎÕÜ");
}

TEST(SqlColoringTest, SourceCannotProduceMarkup) {
  SmallColourTables c;
  // The internal markup and region characters are dropped from the source, so its text cannot open
  // a tag or a region; PlainSQLText drops them too.
  const std::string source = std::string("a ") + kMarkupOpen + "script" + kMarkupClose + " b" + kRegionCommentStart;
  EXPECT_EQ(c.Html(source), "a script b");
  std::string plain = PlainSQLText(source + "'x'");
  SectionSQLCode(plain, false);
  EXPECT_EQ(plain, "a script b'x'");
}

TEST(SqlColoringTest, AddKeyWordColor) {
  // Expectations are written in the internal markup characters, because AddKeyWordColor works
  // before SectionSQLCode makes tags.
  const std::string F = std::string(1, kMarkupOpen) + "font" + kMarkupBlank + "color=c" + kMarkupClose;
  const std::string E = std::string(1, kMarkupOpen) + "/font" + kMarkupClose;
  struct Case {
    const char* name;
    std::string text, word, colour;
    bool whole;
    std::string result;
  };
  // A whole word needs a delimiter after it and a delimiter or the text's start before it, and the
  // delimiters stay outside the element. An empty colour changes nothing. Without whole, the word
  // is found anywhere and keeps the text's case. A word between region marks is skipped, and the
  // dot of sys.objects matches only a dot.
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
  // With the flag set, the code sits after a leading blank in a one-cell table of class clsSource.
  EXPECT_EQ(s, "<table border=\"0\"><tr><td nowrap class='clsSource'> a <br>b</td></tr></table>");
}

TEST(SqlColoringTest, ProcessPRE) {
  struct Case {
    const char* name;
    std::string text, result;
  };
  // Inside each pre section, line breaks after the first character and a trailing "<br>" go, blank
  // runs become " &nbsp;" and "--" is hidden. Tags may carry attributes and any case. Unpaired
  // tags, and tags that only start with "pre", stay unchanged.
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
  SmallColourTables c;
  const std::string table = "<table border=\"0\"><tr><td nowrap class='clsSource'> ";
  struct Case {
    const char* name;
    std::string text, result;
  };
  // Each morvane:SQL section, named in any case, becomes its coloured code in the clsSource table;
  // other tag names and an unclosed section stay unchanged.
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
    ProcessMorvaneTag(c.colours, t, "SQL");
    EXPECT_EQ(t, k.result) << k.name;
  }
}

TEST(SqlColoringTest, UnknownMorvaneTagIsLogged) {
  test::TempDir dir;
  // The log goes to a file in a temporary folder so the message can be read back, and the path is
  // emptied again at the end.
  SetLogFilePath((dir / "run.log").string());
  SmallColourTables c;
  std::string t = "<morvane:XML>x</morvane:XML>";
  ProcessMorvaneTag(c.colours, t, "XML");
  EXPECT_EQ(t, "<morvane:XML>x</morvane:XML>");
  EXPECT_NE(test::ReadFile(dir / "run.log").find("Unknown morvane tag [XML] encountered."), std::string::npos);
  SetLogFilePath("");
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// The colouring adds markup and changes nothing else: with the font elements taken out, every
// corpus script reads exactly as its uncoloured form.
TEST(SqlColoringCorpusTest, ColouringOnlyAddsMarkup) {
  TESSARY_REQUIRE_CORPUS();
  const ColourTables colours = test::DataColourTables();
  const RegExp& fonts = Regex("<font color=[^>]*>|</font>");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".sql") continue;
    ++files;
    const std::string source = test::ReadFile(entry.path());
    // Both sides get the same "\r\n" around the script and the same sectioning, so whatever
    // differs once the fonts are stripped is a change to the text itself.
    std::string coloured = ColorCodeSource(colours, "\r\n" + source + "\r\n", nullptr);
    SectionSQLCode(coloured, true);
    std::string plain = PlainSQLText("\r\n" + source + "\r\n");
    SectionSQLCode(plain, true);
    ASSERT_EQ(fonts.Replace(coloured, ""), plain) << entry.path();
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

std::string Font(const std::string& colour) {
  return std::string(1, kMarkupOpen) + "font" + kMarkupBlank + "color=" + colour + kMarkupClose;
}
const std::string kFontEnd = std::string(1, kMarkupOpen) + "/font" + kMarkupClose;

// The word colouring as first written: for every match, a forward search for the next marks.
std::string PlainAddKeyWordColor(const std::string& text, const std::string& word, const std::string& colour,
                                 bool whole) {
  const std::string w = RegexEscape(word);
  std::string out;
  size_t copied = 0;
  // For a whole word, a match takes one delimiter before and after, repeating over back-to-back
  // occurrences, or starts at the text's start with no delimiter before it.
  for (const auto& m : Regex(whole ? "[^\\w#@](" + w + "[^\\w#@])+|^" + w + "[^\\w#@]" : w).Execute(text)) {
    bool inside = false;
    for (const auto& [start, end] :
         {std::pair{kRegionCommentStart, kRegionCommentEnd}, std::pair{kRegionStringStart, kRegionStringEnd},
          std::pair{kRegionQuotedStart, kRegionQuotedEnd}}) {
      // A match is inside a region when, looking forward, that region's end mark comes before its
      // next start mark; this search is repeated for every match and each kind of region.
      const size_t e = text.find(end, m.FirstIndex), s = text.find(start, m.FirstIndex);
      inside = inside || (e != std::string::npos && (s == std::string::npos || e < s));
    }
    if (inside) continue;
    out += text.substr(copied, m.FirstIndex - copied);
    std::string v = m.Value;
    // A match at index 0 starting with a letter or digit came from the ^ branch, so it has no
    // leading delimiter to keep outside.
    const bool atStart = m.FirstIndex == 0 && text.compare(0, 1, v, 0, 1) == 0 && std::isalnum(v[0]);
    std::string lead = whole && !atStart ? v.substr(0, 1) : "";
    std::string trail = whole ? v.substr(v.size() - 1) : "";
    out += lead + Font(colour) + v.substr(lead.size(), v.size() - lead.size() - trail.size()) + kFontEnd + trail;
    // Skipped matches leave copied where it was, so their text is copied unchanged with the next
    // piece.
    copied = m.FirstIndex + m.Length;
  }
  return out + text.substr(copied);
}

// Corpus scripts with their comments, strings and names marked, and no word coloured yet: the
// colouring's output with empty word lists, its font elements turned back into region marks.
std::string RegionMarked(const std::string& source) {
  // With empty tables, only comments, strings and quoted names get teal, red or black fonts. Each
  // opening font is turned into its region start mark, and each closing one into the end mark of
  // the innermost open region, which is kept on the stack.
  const std::string coloured = ColorCodeSource(ColourTables(), source, nullptr);
  const std::pair<std::string, std::pair<char, char>> kinds[] = {
      {Font("'teal'"), {kRegionCommentStart, kRegionCommentEnd}},
      {Font("'red'"), {kRegionStringStart, kRegionStringEnd}},
      {Font("'black'"), {kRegionQuotedStart, kRegionQuotedEnd}}};
  std::string out;
  std::vector<char> open;  // regions may nest (a quoted name inside a string)
  for (size_t i = 0; i < coloured.size();) {
    bool tag = false;
    for (const auto& [font, marks] : kinds) {
      if (coloured.compare(i, font.size(), font) == 0) {
        out += marks.first;
        open.push_back(marks.second);
        i += font.size();
        tag = true;
      }
    }
    if (!tag && coloured.compare(i, kFontEnd.size(), kFontEnd) == 0) {
      out += open.back();
      open.pop_back();
      i += kFontEnd.size();
    } else if (!tag) {
      out += coloured[i++];
    }
  }
  return out;
}

TEST(SqlColoringCorpusTest, WordColouringEqualsThePlainForm) {
  TESSARY_REQUIRE_CORPUS();
  // The words cover the whole-word branch, the anywhere branch, an escaped dot and a single
  // letter.
  const char* files[] = {"first-responder-kit/sp_Blitz.sql", "maintenance-solution/MaintenanceSolution.sql"};
  for (const char* file : files) {
    const std::string text = RegionMarked(test::ReadFile(test::CorpusFolder() / file));
    for (const auto& [word, whole] :
         {std::pair{"select", true}, std::pair{"FROM", true}, std::pair{"@@ROWCOUNT", false},
          std::pair{"sys.objects", true}, std::pair{"N", true}}) {
      EXPECT_EQ(AddKeyWordColor(text, word, "c", whole), PlainAddKeyWordColor(text, word, "c", whole))
          << file << " " << word;
    }
  }
}

// The inverse of RegionMarked: start marks become the three coloured fonts, and every end mark
// becomes a closing element.
std::string RegionsToMarkupForTest(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == kRegionCommentStart)
      out += Font("'teal'");
    else if (c == kRegionStringStart)
      out += Font("'red'");
    else if (c == kRegionQuotedStart)
      out += Font("'black'");
    else if (c == kRegionCommentEnd || c == kRegionStringEnd || c == kRegionQuotedEnd)
      out += kFontEnd;
    else
      out += c;
  }
  return out;
}

// The word lists applied one word after another (the region flags carried along) give what the
// plain form gives when it searches the marks again for every match of every word.
TEST(SqlColoringCorpusTest, ColourCodeSourceEqualsThePlainChain) {
  TESSARY_REQUIRE_CORPUS();
  const ColourTables colours = test::DataColourTables();
  // Prepared as the source pages get it: quote and comment marks inside strings and comments
  // hidden, so that the regions never overlap.
  AnalysisProgress progress;
  const std::string source = HideQuotesInComments(
      progress, PrepareSourceText(test::ReadFile(test::CorpusFolder() / "first-responder-kit" / "sp_Blitz.sql"), 1));
  std::string plain = RegionMarked(source);
  // Each word is applied to the previous word's output, table by table in the order below.
  const auto apply = [&](const Attributes& table, bool whole) {
    for (const auto& item : table) plain = PlainAddKeyWordColor(plain, item->Key, item->Value, whole);
  };
  apply(colours.ColorSetTable, true);  // the script holds SET, @@ and sys
  apply(colours.ColorTable, true);
  apply(colours.ColorGlobal, false);
  apply(colours.ColorSystem, true);
  // ColorCodeSource restores hidden marks in its output, so the chain is restored too once its
  // marks are fonts. ColorProcTable is left out because no executed procedures are passed.
  EXPECT_EQ(ColorCodeSource(colours, source, nullptr), RestoreHiddenMarks(RegionsToMarkupForTest(plain)));
}

}  // namespace
}  // namespace tessary
