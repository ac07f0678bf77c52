#include "sqltext/SqlColoring.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary {

namespace {

constexpr char kColouringMarks[] = {kRegionCommentStart, kRegionCommentEnd,  kRegionStringStart,
                                    kRegionStringEnd,    kRegionQuotedStart, kRegionQuotedEnd,
                                    kMarkupOpen,         kMarkupClose,       kMarkupBlank};

bool IsColouringMark(char c) {
  return std::find(std::begin(kColouringMarks), std::end(kColouringMarks), c) != std::end(kColouringMarks);
}

std::string WithoutColouringMarks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (!IsColouringMark(c)) out += c;
  return out;
}

// One kind of marked region: its start and end marks.
struct RegionKind {
  char start, end;
};
constexpr RegionKind kCommentRegions{kRegionCommentStart, kRegionCommentEnd};
constexpr RegionKind kAllRegions[] = {
    kCommentRegions, {kRegionStringStart, kRegionStringEnd}, {kRegionQuotedStart, kRegionQuotedEnd}};

// inside[i] is 1 when, looking forward from index i, the next mark of one of the kinds is an end
// mark: the character lies in a marked region. One backward scan answers every index (plus one
// entry for the end of the text), instead of a forward search per question.
std::vector<char> InsideRegions(const std::string& text, const RegionKind* kinds, size_t kindCount) {
  std::vector<char> inside(text.size() + 1, 0);
  std::array<bool, std::size(kAllRegions)> endNearest{};
  kindCount = std::min(kindCount, endNearest.size());
  for (size_t i = text.size(); i-- > 0;) {
    bool any = false;
    for (size_t k = 0; k < kindCount; ++k) {
      if (text[i] == kinds[k].start) endNearest[k] = false;
      if (text[i] == kinds[k].end) endNearest[k] = true;
      any = any || endNearest[k];
    }
    inside[i] = any;
  }
  return inside;
}

// Builds a pass's output: the text between regions copied, regions wrapped in marks or copied.
class RegionWriter {
 public:
  explicit RegionWriter(const std::string& text) : text_(text) { out_.reserve(text.size() + text.size() / 8); }
  // Region [from, to) of the input (0-based); marked when startMark is not 0.
  void Region(size_t from, size_t to, char startMark, char endMark) {
    out_.append(text_, copied_, from - copied_);
    if (startMark) out_ += startMark;
    out_.append(text_, from, to - from);
    if (startMark) out_ += endMark;
    copied_ = to;
  }
  std::string Finish() {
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
    if (span.start < lastEnd) continue;
    if (span.end == 0) break;
    lastEnd = span.end;
    writer.Region(span.start - 1, span.end - 1, marked(index, span.start) ? startMark : 0, endMark);
  }
  return writer.Finish();
}

// Where the line that holds position p ends (1-based, exclusive of the CR LF or of a lone LF, as
// scripts saved on Linux have), or after the text.
int32_t LineEnd(const std::string& text, int32_t p) {
  const int32_t lf = vb::InStr(p, text, "\n");
  if (lf == 0) return vb::Len(text) + 1;
  return lf > p && text[lf - 2] == '\r' ? lf - 1 : lf;
}

// Both tests are made for every region, so that the validity test writes its log lines either way.
std::string MarkLineComments(const std::string& text) {
  return MarkRegions(
      text, "[^-]--|^--", kRegionCommentStart, kRegionCommentEnd,
      [&](const RegexMatch& m) {
        const int32_t f = m.FirstIndex + (m.Value[0] == '-' ? 1 : 2);
        return Span{f, LineEnd(text, f)};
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
  const std::vector<char> inComment = InsideRegions(text, &kCommentRegions, 1);
  RegionWriter writer(text);
  for (size_t i = 0; i < matches.size();) {
    const int32_t open = matches[i].FirstIndex;
    if (inComment[open]) {
      ++i;
      continue;
    }
    if (i + 1 >= matches.size()) break;  // no partner: copied unchanged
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

std::string FontStart(const std::string& colour) {
  return std::string(1, kMarkupOpen) + "font" + kMarkupBlank + "color=" + colour + kMarkupClose;
}

std::string FontEnd() { return std::string(1, kMarkupOpen) + "/font" + kMarkupClose; }

std::string RegionsToMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    switch (c) {
      case kRegionCommentStart:
        out += FontStart("'teal'");
        break;
      case kRegionStringStart:
        out += FontStart("'red'");
        break;
      case kRegionQuotedStart:
        out += FontStart("'black'");
        break;
      case kRegionCommentEnd:
      case kRegionStringEnd:
      case kRegionQuotedEnd:
        out += FontEnd();
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A text being coloured word by word, with the region flags of its characters carried along:
// the markup inserted for a word holds no region marks, so every original character keeps its
// flag, and an inserted character takes the flag of the original character after it.
class FlaggedText {
 public:
  explicit FlaggedText(std::string text)
      : text_(std::move(text)), inside_(InsideRegions(text_, kAllRegions, std::size(kAllRegions))) {}
  const std::string& Text() const { return text_; }
  std::string Release() { return std::move(text_); }
  // Colours every occurrence of word outside the marked regions.
  void Colour(const std::string& word, const std::string& colour, bool wholeWord);

 private:
  void Original(size_t from, size_t length) {
    out_.append(text_, from, length);
    outInside_.insert(outInside_.end(), inside_.begin() + from, inside_.begin() + from + length);
  }
  void Inserted(const std::string& markup, size_t before) {
    out_ += markup;
    outInside_.insert(outInside_.end(), markup.size(), inside_[before]);
  }

  std::string text_, out_;
  std::vector<char> inside_, outInside_;
};

void FlaggedText::Colour(const std::string& word, const std::string& colour, bool wholeWord) {
  if (word.empty() || colour.empty() || vb::InStr(text_, word, vb::Compare::Text) == 0) return;
  const std::string w = RegexEscape(word);
  const auto matches = Regex(wholeWord ? "[^\\w#@](" + w + "[^\\w#@])+|^" + w + "[^\\w#@]" : w).Execute(text_);
  out_.clear();
  outInside_.clear();
  size_t copied = 0;
  for (const auto& m : matches) {
    const auto at = static_cast<size_t>(m.FirstIndex), length = static_cast<size_t>(m.Length);
    if (inside_[at]) continue;
    Original(copied, at - copied);
    // A whole word keeps its delimiters outside the colour; one at the very start has none before it.
    const bool atStart = m.FirstIndex == 0 && vb::EqualsNoCase(vb::Left(m.Value, vb::Len(word)), word);
    const size_t lead = wholeWord && !atStart ? 1 : 0, trail = wholeWord ? 1 : 0;
    Original(at, lead);
    Inserted(FontStart(colour), at + lead);
    Original(at + lead, length - lead - trail);
    Inserted(FontEnd(), at + length - trail);
    Original(at + length - trail, trail);
    copied = at + length;
  }
  if (copied == 0) return;
  Original(copied, text_.size() - copied);
  outInside_.push_back(0);
  text_.swap(out_);
  inside_.swap(outInside_);
}

void ColourAll(FlaggedText& text, const Attributes& table, bool wholeWord) {
  for (const auto& item : table) text.Colour(item->Key, item->Value, wholeWord);
}

std::string ColourWordLists(const ColourTables& colours, std::string source, const Attributes* execs) {
  FlaggedText text(std::move(source));
  if (Regex("\\bset\\s+").Test(text.Text())) ColourAll(text, colours.ColorSetTable, true);
  ColourAll(text, colours.ColorTable, true);
  if (text.Text().find("@@") != std::string::npos) ColourAll(text, colours.ColorGlobal, false);
  if (vb::InStr(text.Text(), "sys", vb::Compare::Text)) ColourAll(text, colours.ColorSystem, true);
  if (execs) {
    for (const auto& exec : *execs) {
      const std::string name = vb::Replace(vb::Replace(vb::Replace(exec->Key, "[", ""), "]", ""), "'", "");
      if (!colours.ColorProcTable.Exists(name)) continue;
      const auto entry = colours.ColorProcTable.Item(name);
      text.Colour(entry->Key, entry->Value, true);
    }
  }
  return text.Release();
}

}  // namespace

std::string AddKeyWordColor(const std::string& text, const std::string& word, const std::string& colour,
                            bool wholeWord) {
  try {
    if (word.empty() || colour.empty() || vb::InStr(text, word, vb::Compare::Text) == 0) return text;
    FlaggedText flagged(text);
    flagged.Colour(word, colour, wholeWord);
    return flagged.Release();
  } catch (...) {
    RethrowWithPrefix("modHelper::AddKeyWordColor::");
  }
}

std::string ColorCodeSource(const ColourTables& colours, const std::string& text, const Attributes* execs) {
  try {
    std::string s = WithoutColouringMarks(text);
    s = MarkLineComments(s);
    s = MarkBlockComments(s);
    s = MarkQuotedStrings(s, "'|^'", kRegionStringStart, kRegionStringEnd);
    s = MarkQuotedStrings(s, "\"|^\"", kRegionQuotedStart, kRegionQuotedEnd);
    s = MarkBracketedNames(s);
    s = ColourWordLists(colours, std::move(s), execs);
    return RestoreHiddenMarks(RegionsToMarkup(s));
  } catch (...) {
    RethrowWithPrefix("modHelper::ColorCodeSource::");
  }
}

void SectionSQLCode(std::string& text, bool wrap) {
  try {
    std::string s = vb::Replace(text, "&", "&amp;");
    s = vb::Replace(s, ">", "&gt;");
    s = vb::Replace(s, "<", "&lt;");
    s = vb::Replace(s, std::string(1, kMarkupOpen), "<");
    s = vb::Replace(s, std::string(1, kMarkupClose), ">");
    s = vb::Replace(s, "\r", "");
    s = vb::Replace(s, std::string(1, kMarkupBlank), " ");
    s = vb::Replace(s, "  ", "&nbsp; ");
    s = vb::Replace(s, "  ", "&nbsp; ");
    s = vb::Replace(s, "\n", " <br>");
    if (wrap) s = "<table border=\"0\"><tr><td nowrap class='clsSource'> " + s + "</td></tr></table>";
    text = std::move(s);
  } catch (...) {
    RethrowWithPrefix("modHelper::SectionSQLCode::");
  }
}

std::string PlainSQLText(const std::string& source) { return WithoutColouringMarks(RestoreHiddenMarks(source)); }

namespace {

// Walks the opening and closing tags of one kind of section; for each complete section, calls
// replace(text, openMatchPosition, closeMatchPosition, closeLength) (1-based positions in the
// current text), which rewrites text and returns how much longer it became.
template <class Replace>
void WalkSections(std::string& text, const std::string& pattern, Replace replace) {
  const auto matches = Regex(pattern).Execute(text);
  int32_t delta = 0;
  int32_t openAt = 0;
  for (const auto& m : matches) {
    const int32_t pos = m.FirstIndex + 1 + delta;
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
                   if (from <= 2 || from > to) return 0;
                   const std::string section = vb::Mid(t, from, to - from);
                   const std::string done = PreSectionText(section);
                   t = vb::Left(t, from - 1) + done + vb::Mid(t, to);
                   return vb::Len(done) - vb::Len(section);
                 });
  } catch (...) {
    RethrowWithPrefix("modHelper::ProcessPRE::");
  }
}

void ProcessMorvaneTag(const ColourTables& colours, std::string& text, const std::string& tag) {
  try {
    if (tag != "SQL") {
      WriteLog("Unknown morvane tag [" + tag + "] encountered.", LogAlways);
      return;
    }
    const std::string open = "<morvane:" + tag + ">", close = "</morvane:" + tag + ">";
    const std::string pattern = open + "|^" + open + "|" + close + "|" + close + "$";
    WalkSections(text, pattern, [&](std::string& t, int32_t openAt, int32_t closeAt, int32_t closeLength) -> int32_t {
      const int32_t from = openAt + vb::Len(open);
      std::string sql = RestoreHiddenMarks(ColorCodeSource(colours, vb::Mid(t, from, closeAt - from), nullptr));
      SectionSQLCode(sql, true);
      const int32_t replaced = closeAt + closeLength - openAt;
      t = vb::Left(t, openAt - 1) + sql + vb::Mid(t, closeAt + closeLength);
      return vb::Len(sql) - replaced;
    });
  } catch (...) {
    RethrowWithPrefix("modHelper::ProcessMorvaneTag::");
  }
}

}  // namespace tessary
