/*
 * Colours T-SQL source for HTML pages in passes over one string. Existing colouring marks are
 * stripped first. Comments, string literals, double-quoted names and bracketed names are then each
 * wrapped in a pair of single-character region marks, and keyword lists are coloured outside those
 * regions. The region marks then become font tags, written with markup marks rather than real
 * angle brackets. SectionSQLCode escapes the source's own < and >, turns the markup marks into
 * real tags and lays out blanks and line breaks. ProcessPRE and ProcessMorvaneTag rewrite tagged
 * sections of a page in place, shifting positions after each replacement.
 */
#include "output/SqlColoring.h"

#include <algorithm>
#include <vector>

#include "analysis/HiddenMarks.h"
#include "analysis/SqlQuotesAndComments.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "run/HTMLGenerator.h"

namespace tessary {

namespace {

constexpr char kColouringMarks[] = {kRegionCommentStart, kRegionCommentEnd, kRegionStringStart,
                                    kRegionStringEnd,    kRegionQuotedStart, kRegionQuotedEnd,
                                    kMarkupOpen,         kMarkupClose,       kMarkupBlank};

bool IsColouringMark(char c) { return std::find(std::begin(kColouringMarks), std::end(kColouringMarks), c) != std::end(kColouringMarks); }

// Dropping every mark first means the passes that follow see only the marks they add themselves,
// never ones left in the input.
std::string WithoutColouringMarks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (!IsColouringMark(c)) out += c;
  return out;
}

// Sorted 0-based positions of one character, for "next occurrence" questions in O(log n).
class CharPositions {
 public:
  CharPositions(const std::string& text, char c) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == c) at_.push_back(static_cast<int32_t>(i));
  }
  // The first position at or after index, -1 when none.
  int32_t NextFrom(int32_t index) const {
    // Uses lower_bound on the sorted positions. Over positions {2, 4, 9}, NextFrom(4) gives 4,
    // NextFrom(5) gives 9 and NextFrom(10) gives -1.
    const auto it = std::lower_bound(at_.begin(), at_.end(), index);
    return it == at_.end() ? -1 : *it;
  }

 private:
  std::vector<int32_t> at_;
};

// Looking forward from an index: inside a region when its next end mark comes before its next
// start mark (or there is an end mark and no start mark).
class RegionLookAhead {
 public:
  RegionLookAhead(const std::string& text, char start, char end) : starts_(text, start), ends_(text, end) {}
  // Decides from the marks ahead only, so no scan back is needed. With a start at 3 and an end at
  // 8, Inside(5) is true because end 8 comes before any start, and Inside(2) is false because
  // start 3 comes first.
  bool Inside(int32_t index) const {
    const int32_t e = ends_.NextFrom(index);
    if (e < 0) return false;
    const int32_t s = starts_.NextFrom(index);
    return s < 0 || e < s;
  }

 private:
  CharPositions starts_, ends_;
};

// Builds a pass's output: the text between regions copied, regions wrapped in marks or copied.
class RegionWriter {
 public:
  explicit RegionWriter(const std::string& text) : text_(text) { out_.reserve(text.size() + text.size() / 8); }
  // Region [from, to) of the input (0-based); marked when startMark is not 0.
  void Region(size_t from, size_t to, char startMark, char endMark) {
    // Copies the unmarked gap since the previous region. Regions must come in text order without
    // overlap, since the gap length is from - copied_.
    out_.append(text_, copied_, from - copied_);
    if (startMark) out_ += startMark;
    out_.append(text_, from, to - from);
    if (startMark) out_ += endMark;
    copied_ = to;
  }
  std::string Finish() {
    // Appends whatever follows the last region; with no regions the output is a copy of the input.
    out_.append(text_, copied_, std::string::npos);
    return std::move(out_);
  }

 private:
  const std::string& text_;
  std::string out_;
  size_t copied_ = 0;
};

// A region of a pass: 1-based start, exclusive end; end 0 when the region is not closed.
struct Span {
  // For example, a region covering 0-based characters 4 to 9 is Span{5, 11}; MarkRegions subtracts
  // one from both before writing.
  int32_t start = 0, end = 0;
};

// One region pass: each match opens a region (unless it lies in the region taken last); locate
// gives its extent, marked decides whether it gets the marks or is copied as it is. An unclosed
// region ends the pass, the rest copied unchanged.
template <class Locate, class Marked>
std::string MarkRegions(const std::string& text, const char* pattern, char startMark, char endMark, Locate locate,
                        Marked marked) {
  const auto matches = Regex(pattern).Execute(text);
  if (matches.empty()) return text;
  const SqlTextIndex index(text);
  RegionWriter writer(text);
  int32_t lastEnd = 0;
  for (const auto& m : matches) {
    const Span span = locate(m);
    // A match that starts before the end of the region just taken lies inside it and opens
    // nothing. An example is the second "--" in "-- a -- b" on one line.
    if (span.start < lastEnd) continue;
    if (span.end == 0) break;
    lastEnd = span.end;
    // The region is recorded as taken even when marked says no and it is copied unchanged, so
    // matches inside it are still skipped.
    writer.Region(span.start - 1, span.end - 1, marked(index, span.start) ? startMark : 0, endMark);
  }
  return writer.Finish();
}

// Both tests are made for every region, so that the validity test writes its log lines either way.
std::string MarkLineComments(const std::string& text) {
  return MarkRegions(
      text, "[^-]--|^--", kRegionCommentStart, kRegionCommentEnd,
      [&](const RegexMatch& m) {
        // f is the 1-based position of the first dash. "^--" matches at 0 and gives 1. " --"
        // matched at 0-based 4 includes one leading character, so its dash is at 1-based 6.
        const int32_t f = m.FirstIndex + (m.Value[0] == '-' ? 1 : 2);
        const int32_t e = vb::InStr(f, text, "\r\n");
        // The comment ends before the CR of "\r\n", leaving the line break outside. With no "\r\n"
        // after it, it runs to the end of the text, so a line comment always closes.
        return Span{f, e ? e : vb::Len(text) + 1};
      },
      [](const SqlTextIndex& index, int32_t f) {
        const bool valid = index.IsValidSQL(f, 1, true, true);
        return !index.IsInStringLeft(f - 1) && valid;
      });
}

std::string MarkBlockComments(const std::string& text) {
  return MarkRegions(
      text, "/\\*|^/\\*", kRegionCommentStart, kRegionCommentEnd,
      [&](const RegexMatch& m) {
        const int32_t p = m.FirstIndex + 1;
        const int32_t close = vb::InStr(p + 2, text, "*/");
        return Span{p, close ? close + 2 : 0};
      },
      [](const SqlTextIndex& index, int32_t p) {
        const bool valid = index.IsValidSQL(p, 1, true, true);
        return !index.IsInStringLeft(p - 1) && valid;
      });
}

// Strings run from a quote mark to the next one; quote marks inside marked comments are passed over.
std::string MarkQuotedStrings(const std::string& text, const char* pattern, char startMark, char endMark) {
  const auto matches = Regex(pattern).Execute(text);
  if (matches.empty()) return text;
  // Only comment marks are consulted here, which is why the comment passes must run before this
  // one.
  const RegionLookAhead comments(text, kRegionCommentStart, kRegionCommentEnd);
  RegionWriter writer(text);
  for (size_t i = 0; i < matches.size();) {
    const int32_t open = matches[i].FirstIndex;
    // A quote mark inside a comment is passed over on its own, and the next quote mark becomes the
    // opener.
    if (comments.Inside(open)) {
      ++i;
      continue;
    }
    if (i + 1 >= matches.size()) break;  // no partner: copied unchanged
    // The region runs from the opening quote through its partner, both included. With doubled
    // quotes, 'it''s' is marked as two adjacent strings, 'it' and 's'.
    writer.Region(open, matches[i + 1].FirstIndex + 1, startMark, endMark);
    i += 2;
  }
  return writer.Finish();
}

std::string MarkBracketedNames(const std::string& text) {
  return MarkRegions(
      text, "\\[|^\\[", kRegionQuotedStart, kRegionQuotedEnd,
      [&](const RegexMatch& m) {
        const int32_t p = m.FirstIndex + 1;
        const int32_t close = vb::InStr(p, text, "]");
        return Span{p, close ? close + 1 : 0};
      },
      [](const SqlTextIndex& index, int32_t p) { return !index.IsInStringLeft(p - 1) && !index.IsInMarkedComment(p); });
}

std::string ColourAll(std::string text, const Attributes& table, bool wholeWord) {
  for (const auto& item : table) text = AddKeyWordColor(text, item->Key, item->Value, wholeWord);
  return text;
}

std::string ColourWordLists(const HTMLGenerator& gen, std::string text, const Attributes* execs) {
  // The SET list is applied only when "set" followed by white space appears somewhere. The system
  // list is applied only when "sys" appears in any case.
  if (Regex("\\bset\\s+").Test(text)) text = ColourAll(std::move(text), gen.ColorSetTable, true);
  text = ColourAll(std::move(text), gen.ColorTable, true);
  if (text.find("@@") != std::string::npos) text = ColourAll(std::move(text), gen.ColorGlobal, false);
  if (vb::InStr(text, "sys", vb::Compare::Text)) text = ColourAll(std::move(text), gen.ColorSystem, true);
  if (execs) {
    for (const auto& exec : *execs) {
      // Exec names are looked up with brackets and single quotes removed, so "[dbo].[Foo]" is
      // looked up as "dbo.Foo". The text is then searched for the key held in the procedure table.
      const std::string name = vb::Replace(vb::Replace(vb::Replace(exec->Key, "[", ""), "]", ""), "'", "");
      if (!gen.ColorProcTable.Exists(name)) continue;
      const auto entry = gen.ColorProcTable.Item(name);
      text = AddKeyWordColor(text, entry->Key, entry->Value, true);
    }
  }
  return text;
}

std::string FontStart(const std::string& colour) {
  // The tag is built from markup marks instead of '<', '>' and a blank. SectionSQLCode escapes the
  // source's own angle brackets before turning the marks into real characters, so the tag survives
  // intact.
  return std::string(1, kMarkupOpen) + "font" + kMarkupBlank + "color=" + colour + kMarkupClose;
}

std::string FontEnd() { return std::string(1, kMarkupOpen) + "/font" + kMarkupClose; }

std::string RegionsToMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    switch (c) {
      // Comments come out teal, strings red, and double-quoted or bracketed names black.
      case kRegionCommentStart: out += FontStart("'teal'"); break;
      case kRegionStringStart: out += FontStart("'red'"); break;
      case kRegionQuotedStart: out += FontStart("'black'"); break;
      case kRegionCommentEnd:
      case kRegionStringEnd:
      case kRegionQuotedEnd: out += FontEnd(); break;
      default: out += c;
    }
  }
  return out;
}

// The regions that a word inside must not be coloured: comments, strings, quoted names.
class MarkedRegions {
 public:
  explicit MarkedRegions(const std::string& text)
      : comments_(text, kRegionCommentStart, kRegionCommentEnd),
        strings_(text, kRegionStringStart, kRegionStringEnd),
        quoted_(text, kRegionQuotedStart, kRegionQuotedEnd) {}
  // A word is skipped when its match begins inside a comment, a string or a quoted name.
  bool Inside(int32_t index) const {
    return comments_.Inside(index) || strings_.Inside(index) || quoted_.Inside(index);
  }

 private:
  RegionLookAhead comments_, strings_, quoted_;
};

}  // namespace

std::string AddKeyWordColor(const std::string& text, const std::string& word, const std::string& colour,
                            bool wholeWord) {
  try {
    // The quick case-insensitive test avoids the regex and the region scan for words that do not
    // occur. An empty word or colour leaves the text unchanged.
    if (word.empty() || colour.empty() || vb::InStr(text, word, vb::Compare::Text) == 0) return text;
    const std::string w = RegexEscape(word);
    // With wholeWord, each match carries one delimiter before the word (unless it is at the very
    // start) and one after, and a run like " a,a," is a single match. A word at the very end of
    // the text, with nothing after it, is not matched.
    const auto matches =
        Regex(wholeWord ? "[^\\w#@](" + w + "[^\\w#@])+|^" + w + "[^\\w#@]" : w).Execute(text);
    if (matches.empty()) return text;
    const MarkedRegions regions(text);
    std::string out;
    out.reserve(text.size() + matches.size() * 32);
    size_t copied = 0;
    for (const auto& m : matches) {
      // The test uses the match's first character, which for whole words is the delimiter before
      // the word.
      if (regions.Inside(m.FirstIndex)) continue;
      out.append(text, copied, m.FirstIndex - copied);
      std::string lead, part = m.Value, trail;
      if (wholeWord) {
        // Only a match at index 0 that begins with the word came from the "^" alternative and so
        // has no leading delimiter. In "x select y" with "select", the match " select " splits
        // into lead " ", "select" and trail " ".
        const bool atStart = m.FirstIndex == 0 && vb::EqualsNoCase(vb::Left(m.Value, vb::Len(word)), word);
        if (!atStart) {
          lead = part.substr(0, 1);
          part.erase(0, 1);
        }
        trail = part.substr(part.size() - 1);
        part.pop_back();
      }
      out += lead + FontStart(colour) + part + FontEnd() + trail;
      // Continuing after the whole match keeps the trailing delimiter, already written, from being
      // copied twice.
      copied = static_cast<size_t>(m.FirstIndex + m.Length);
    }
    out.append(text, copied, std::string::npos);
    return out;
  } catch (...) {
    RethrowWithPrefix("modHelper::AddKeyWordColor::");
  }
}

std::string ColorCodeSource(const HTMLGenerator& gen, const std::string& text, const Attributes* execs) {
  try {
    // The order is required. Comment marks must exist before MarkQuotedStrings and
    // MarkBracketedNames consult them, and words are coloured last so that every marked region can
    // be skipped.
    std::string s = WithoutColouringMarks(text);
    s = MarkLineComments(s);
    s = MarkBlockComments(s);
    s = MarkQuotedStrings(s, "'|^'", kRegionStringStart, kRegionStringEnd);
    s = MarkQuotedStrings(s, "\"|^\"", kRegionQuotedStart, kRegionQuotedEnd);
    s = MarkBracketedNames(s);
    s = ColourWordLists(gen, std::move(s), execs);
    return RestoreHiddenMarks(RegionsToMarkup(s));
  } catch (...) {
    RethrowWithPrefix("modHelper::ColorCodeSource::");
  }
}

void SectionSQLCode(std::string& text, bool wrap) {
  try {
    // Real angle brackets are escaped before the markup marks become '<' and '>', so only the
    // colouring tags remain as tags.
    std::string s = vb::Replace(text, ">", "&gt;");
    s = vb::Replace(s, "<", "&lt;");
    s = vb::Replace(s, std::string(1, kMarkupOpen), "<");
    s = vb::Replace(s, std::string(1, kMarkupClose), ">");
    s = vb::Replace(s, "\r", "");
    s = vb::Replace(s, std::string(1, kMarkupBlank), " ");
    // Runs twice because Replace works left to right without overlap. Three blanks become "&nbsp;
    // " after one pass and "&nbsp;&nbsp; " after the second, while four become "&nbsp; &nbsp; " at
    // once.
    s = vb::Replace(s, "  ", "&nbsp; ");
    s = vb::Replace(s, "  ", "&nbsp; ");
    s = vb::Replace(s, "\n", " <br>");
    if (wrap) s = "<table border=\"0\"><tr><td nowrap class='clsSource'> " + s + "</td></tr></table>";
    text = std::move(s);
  } catch (...) {
    RethrowWithPrefix("modHelper::SectionSQLCode::");
  }
}

// Gives text for plain output: hidden marks are restored first, then every colouring mark is
// removed.
std::string PlainSQLText(const std::string& source) { return WithoutColouringMarks(RestoreHiddenMarks(source)); }

namespace {

// Walks the opening and closing tags of one kind of section; for each complete section, calls
// replace(text, openMatchPosition, closeMatchPosition, closeLength) (1-based positions in the
// current text), which rewrites text and returns how much longer it became.
template <class Replace>
void WalkSections(std::string& text, const std::string& pattern, Replace replace) {
  const auto matches = Regex(pattern).Execute(text);
  // Matches are found once, on the original text, so delta adds the growth of earlier replacements
  // to later positions. After a section grew by 10, a tag at original 1-based 50 is sought at 60.
  int32_t delta = 0;
  int32_t openAt = 0;
  for (const auto& m : matches) {
    const int32_t pos = m.FirstIndex + 1 + delta;
    // A closing tag has '/' right after '<'. A second opening tag before any close is ignored, and
    // a closing tag with no open one is skipped.
    const bool closing = m.Value.size() > 1 && m.Value[1] == '/';
    if (!closing) {
      if (openAt == 0) openAt = pos;
    } else if (openAt != 0) {
      delta += replace(text, openAt, pos, m.Length);
      openAt = 0;
    }
  }
}

std::string PreSectionText(std::string section) {
  section = vb::Replace(vb::Replace(section, "\r", ""), "\n", "");
  section = Regex("<br>( |\\n)?").Replace(section, "");
  section = vb::Replace(section, "  ", " &nbsp;");
  return HideDashes(section);
}

}  // namespace

void ProcessPRE(std::string& text) {
  try {
    WalkSections(text, "<pre(\\s|>)|^<pre(\\s|>)|</pre>|</pre>$",
                 [](std::string& t, int32_t openAt, int32_t closeAt, int32_t closeLength) -> int32_t {
                   // The head is the opening tag and the one character after its ">".
                   const int32_t from = vb::InStr(openAt, t, ">") + 2;
                   const int32_t to = closeAt + closeLength;  // exclusive
                   // from <= 2 means no '>' was found, since InStr gave 0. The section runs from
                   // one character after '>' through the closing tag: for "<pre>\nab</pre>" at 1,
                   // it is "ab</pre>", from 7 up to 15.
                   if (from <= 2 || from > to) return 0;
                   const std::string section = vb::Mid(t, from, to - from);
                   const std::string done = PreSectionText(section);
                   t = vb::Left(t, from - 1) + done + vb::Mid(t, to);
                   // The rewritten section replaces the original in place, and the change in
                   // length goes back to WalkSections for the positions that follow.
                   return vb::Len(done) - vb::Len(section);
                 });
  } catch (...) {
    RethrowWithPrefix("modHelper::ProcessPRE::");
  }
}

void ProcessMorvaneTag(const HTMLGenerator& gen, std::string& text, const std::string& tag) {
  try {
    // Only the SQL tag is known; any other is logged and its sections are left untouched.
    if (tag != "SQL") {
      WriteLog("Unknown morvane tag [" + tag + "] encountered.", LogAlways);
      return;
    }
    const std::string open = "<morvane:" + tag + ">", close = "</morvane:" + tag + ">";
    const std::string pattern = open + "|^" + open + "|" + close + "|" + close + "$";
    WalkSections(text, pattern,
                 [&](std::string& t, int32_t openAt, int32_t closeAt, int32_t closeLength) -> int32_t {
                   const int32_t from = openAt + vb::Len(open);
                   std::string sql = RestoreHiddenMarks(ColorCodeSource(gen, vb::Mid(t, from, closeAt - from), nullptr));
                   SectionSQLCode(sql, true);
                   // The coloured, wrapped block replaces the whole span, both tags included, so
                   // the growth is measured against that full length.
                   const int32_t replaced = closeAt + closeLength - openAt;
                   t = vb::Left(t, openAt - 1) + sql + vb::Mid(t, closeAt + closeLength);
                   return vb::Len(sql) - replaced;
                 });
  } catch (...) {
    RethrowWithPrefix("modHelper::ProcessMorvaneTag::");
  }
}

}  // namespace tessary
