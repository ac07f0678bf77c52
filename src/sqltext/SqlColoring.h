#pragma once
// SQL shown as coloured HTML, and the mark-up that documentation blocks may carry (<pre> sections
// and <morvane:SQL> sections).
//
// Colouring is two steps: ColorCodeSource marks comments, strings, bracketed names and the words
// of the five colour tables with private characters (so the source's own "<" and ">" can still be
// escaped afterwards), then SectionSQLCode escapes the text and turns the private characters into
// real markup:
//
//   std::string html = ColorCodeSource(colours, "\r\n" + source + "\r\n", &*proc.Execs);
//   SectionSQLCode(html, true);
//
// For a page that shows the source uncoloured, call SectionSQLCode on PlainSQLText(source).
#include <string>

#include "foundation/Attributes.h"
#include "sqltext/ReservedMarks.h"

namespace tessary::inline sqltext {

// The five colour tables of the support files: word (or name) -> colour.
struct ColourTables {
  Attributes ColorTable;      // keywords
  Attributes ColorProcTable;  // system procedures, coloured where the text executes them
  Attributes ColorSetTable;   // SET options
  Attributes ColorGlobal;     // @@ variables
  Attributes ColorSystem;     // system tables and views
};

// How the words of the colour tables are found. OneByOne searches the text for each word in turn,
// each search seeing the markup of the words before; OnePass finds them all in one walk over the
// text, which gives the same result when the tables' words cannot meet (as the installed ones)
// and the text neither starts nor ends with a word, and raises an error elsewhere; Fastest is
// OnePass where it applies and OneByOne elsewhere. Tests compare the forms.
enum class ColouringForm { Fastest, OneByOne, OnePass };

// Marks comments (teal), apostrophe strings (red), double-quoted strings and bracketed names
// (black) and the words of the colour tables; execs (may be null) names the procedures the text
// executes, coloured when the procedure table lists them. Hidden marks are restored. Characters
// that the colouring uses for its own marks are dropped from the input, so source text can never
// produce markup.
std::string ColorCodeSource(const ColourTables& colours, const std::string& text, const Attributes* execs,
                            ColouringForm form = ColouringForm::Fastest);

// Wraps every whole-word (or, without wholeWord, every) occurrence of word outside a marked region
// in a font element of the colour. Returns text unchanged when word or colour is empty or absent.
std::string AddKeyWordColor(const std::string& text, const std::string& word, const std::string& colour,
                            bool wholeWord);

// Escapes "&", "<" and ">", turns the generated markup into HTML, keeps runs of blanks and line breaks
// visible; with wrap, encloses the result in the source table.
void SectionSQLCode(std::string& text, bool wrap);

// The source with hidden marks restored and the colouring's private characters removed: what
// SectionSQLCode may be given when the source is shown without colours.
std::string PlainSQLText(const std::string& source);

// Lays the <pre> sections of a documentation block on one line ("--" hidden, blanks kept).
void ProcessPRE(std::string& text);

// Replaces each <morvane:SQL> ... </morvane:SQL> section by the coloured, sectioned SQL. Only the
// tag "SQL" is known; any other tag is logged and changes nothing.
void ProcessMorvaneTag(const ColourTables& colours, std::string& text, const std::string& tag);

}  // namespace tessary::sqltext
