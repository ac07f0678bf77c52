#include "sqltext/SqlColoring.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary::inline sqltext {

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
        const int32_t close = BracketEnd(std::string_view(text).substr(static_cast<size_t>(p - 1)));
        return Span{p, close ? p + close : 0};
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

// The name an executed procedure is listed under in the procedure table.
std::string ProcTableName(const std::string& exec) {
  return vb::Replace(vb::Replace(vb::Replace(exec, "[", ""), "]", ""), "'", "");
}

// ---- The word colouring in one pass ----
//
// The word-by-word form searches the whole text once per word of the tables. When the tables
// keep their words apart (no word in two tables, no word inside another's markup or inside a
// @@ variable of the global table, dotted names whose parts are no later words and that cannot
// overlap one another), a word's matches do not depend on the other words' markup, so every
// match can be found in one walk over the words of the text, looking each up once. Where the
// tables or the text are outside that (a word at the very start or end of the text, a @@ variable
// inside a longer word), ColourWordLists colours word by word.

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '@';
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A word of the text: a run of word characters [start, end).
struct TextWord {
  size_t start, end;
};

std::vector<TextWord> WordsOf(std::string_view text) {
  std::vector<TextWord> words;
  for (size_t i = 0; i < text.size();) {
    if (!IsWordCharacter(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsWordCharacter(text[i])) ++i;
    words.push_back({start, i});
  }
  return words;
}

// A word of the tables: its parts upper-cased (one for a plain word, more for a dotted name).
struct TableWord {
  std::vector<std::string> parts;
  std::string whole;  // upper-cased, dots included
  const std::string* colour;
  size_t order;       // place in the order the word-by-word form colours the words
  bool dead = false;  // a dotted name that an earlier word always breaks up
};

class OnePassColouring {
 public:
  // False when the tables are outside what one pass reproduces.
  bool Prepare(const ColourTables& colours, const std::string& text, const Attributes* execs);
  // The text with the words coloured; nullopt when the text is outside what one pass reproduces.
  std::optional<std::string> Colour(const std::string& text, const std::vector<char>& inside);

 private:
  bool AddTable(const Attributes& table, bool global);
  bool AddWord(const std::string& key, const std::string& colour, bool global);
  bool MarkupKeepsWordsApart() const;
  bool DottedNamesKeepApart();
  // The table word whose parts the text words from index i on spell, or nullptr.
  const TableWord* WordAt(const std::string& text, const std::vector<TextWord>& words, size_t i) const;
  bool Spells(const std::string& text, const std::vector<TextWord>& words, size_t i, const TableWord& word) const;
  bool GlobalsAreWholeWords(const std::string& text, const std::vector<TextWord>& words,
                            const std::vector<char>& inside) const;

  std::vector<TableWord> words_;                                      // whole-word tables
  std::vector<TableWord> globals_;                                    // the @@ variables (matched anywhere)
  std::unordered_map<std::string, std::vector<size_t>> byFirstPart_;  // into words_
  std::unordered_map<std::string, size_t> globalByName_;              // into globals_
  std::unordered_set<std::string> seen_;
};

bool OnePassColouring::AddWord(const std::string& key, const std::string& colour, bool global) {
  if (key.empty() || colour.empty()) return true;  // never coloured
  TableWord word{{}, UpperAscii(key), &colour, words_.size() + globals_.size()};
  if (!seen_.insert(word.whole).second) return false;  // in two tables: coloured twice
  if (global) {
    // "@@" and word characters, with no further "@@" that could start an overlapping match.
    if (word.whole.size() < 3 || word.whole.compare(0, 2, "@@") != 0 || word.whole.find('@', 2) != std::string::npos)
      return false;
    if (!std::all_of(word.whole.begin(), word.whole.end(), IsWordCharacter)) return false;
    globalByName_.emplace(word.whole, globals_.size());
    globals_.push_back(std::move(word));
    return true;
  }
  for (const auto& part : vb::Split(word.whole, ".")) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), IsWordCharacter)) return false;
    if (!word.parts.empty() && word.parts.back() == part) return false;
    word.parts.push_back(part);
  }
  byFirstPart_[word.parts.front()].push_back(words_.size());
  words_.push_back(std::move(word));
  return true;
}

bool OnePassColouring::AddTable(const Attributes& table, bool global) {
  for (const auto& item : table)
    if (!AddWord(item->Key, item->Value, global)) return false;
  return true;
}

bool OnePassColouring::MarkupKeepsWordsApart() const {
  std::unordered_set<std::string> parts;  // every word that a whole-word match could find
  for (const auto& w : words_) parts.insert(w.parts.begin(), w.parts.end());
  std::unordered_set<const std::string*> colours;
  for (const auto& w : words_) colours.insert(w.colour);
  for (const auto& w : globals_) colours.insert(w.colour);
  for (const std::string* colour : colours) {
    const std::string markup = UpperAscii(FontStart(*colour) + FontEnd());
    if (markup.find("@@") != std::string::npos || markup.find("SYS") != std::string::npos ||
        markup.find("SET") != std::string::npos)
      return false;
    for (const TextWord& w : WordsOf(markup))
      if (parts.count(markup.substr(w.start, w.end - w.start))) return false;
  }
  // A @@ variable inside another word would be coloured inside that word's colour.
  for (const auto& global : globals_)
    for (const std::string& word : seen_)
      if (word != global.whole && word.find(global.whole) != std::string::npos) return false;
  return true;
}

bool OnePassColouring::DottedNamesKeepApart() {
  std::unordered_map<std::string, size_t> plainOrder;  // plain word -> its order
  for (const auto& w : words_)
    if (w.parts.size() == 1) plainOrder.emplace(w.parts[0], w.order);
  std::vector<const TableWord*> live;
  for (auto& w : words_) {
    if (w.parts.size() == 1) continue;
    for (const auto& part : w.parts) {
      const auto plain = plainOrder.find(part);
      if (plain == plainOrder.end()) continue;
      // A part coloured before the name breaks every occurrence of the name up; one coloured
      // after it would be coloured again inside the name.
      if (plain->second > w.order) return false;
      w.dead = true;
    }
    if (!w.dead) live.push_back(&w);
  }
  // Two live names (or one with itself) must not be able to share words of the text.
  for (const TableWord* a : live) {
    for (const TableWord* b : live) {
      for (size_t k = 1; k < a->parts.size(); ++k) {
        const size_t n = std::min(a->parts.size() - k, b->parts.size());
        if (std::equal(a->parts.begin() + k, a->parts.begin() + k + n, b->parts.begin())) return false;
      }
      if (a != b && a->parts.size() > b->parts.size() &&
          std::search(a->parts.begin(), a->parts.end(), b->parts.begin(), b->parts.end()) != a->parts.end())
        return false;
    }
  }
  return true;
}

bool OnePassColouring::Prepare(const ColourTables& colours, const std::string& text, const Attributes* execs) {
  if (Regex("\\bset\\s+").Test(text) && !AddTable(colours.ColorSetTable, false)) return false;
  if (!AddTable(colours.ColorTable, false)) return false;
  if (text.find("@@") != std::string::npos && !AddTable(colours.ColorGlobal, true)) return false;
  if (vb::InStr(text, "sys", vb::Compare::Text) && !AddTable(colours.ColorSystem, false)) return false;
  if (execs) {
    for (const auto& exec : *execs) {
      const std::string name = ProcTableName(exec->Key);
      if (!colours.ColorProcTable.Exists(name)) continue;
      const auto entry = colours.ColorProcTable.Item(name);
      // entry is a copy of the stored item's pointer; the colour string lives in the table.
      if (!AddWord(entry->Key, entry->Value, false)) return false;
    }
  }
  return MarkupKeepsWordsApart() && DottedNamesKeepApart();
}

bool OnePassColouring::Spells(const std::string& text, const std::vector<TextWord>& words, size_t i,
                              const TableWord& word) const {
  if (i + word.parts.size() > words.size()) return false;
  for (size_t k = 0; k < word.parts.size(); ++k) {
    const TextWord& w = words[i + k];
    const std::string& part = word.parts[k];
    if (w.end - w.start != part.size()) return false;
    for (size_t c = 0; c < part.size(); ++c)
      if (UpperAscii(std::string_view(&text[w.start + c], 1))[0] != part[c]) return false;
    // Parts are joined by exactly one dot.
    if (k > 0 && (words[i + k - 1].end + 1 != w.start || text[w.start - 1] != '.')) return false;
  }
  return true;
}

const TableWord* OnePassColouring::WordAt(const std::string& text, const std::vector<TextWord>& words, size_t i) const {
  const auto candidates =
      byFirstPart_.find(UpperAscii(std::string_view(text).substr(words[i].start, words[i].end - words[i].start)));
  if (candidates == byFirstPart_.end()) return nullptr;
  for (const size_t c : candidates->second)
    if (!words_[c].dead && Spells(text, words, i, words_[c])) return &words_[c];
  return nullptr;
}

bool OnePassColouring::GlobalsAreWholeWords(const std::string& text, const std::vector<TextWord>& words,
                                            const std::vector<char>& inside) const {
  if (globals_.empty()) return true;
  for (const TextWord& w : words) {
    const std::string upper = UpperAscii(std::string_view(text).substr(w.start, w.end - w.start));
    for (size_t at = upper.find("@@"); at != std::string::npos; at = upper.find("@@", at + 1)) {
      for (const TableWord& g : globals_)
        if (upper.compare(at, g.whole.size(), g.whole) == 0 && !inside[w.start + at] &&
            (at != 0 || g.whole.size() != upper.size()))
          return false;
    }
  }
  return true;
}

std::optional<std::string> OnePassColouring::Colour(const std::string& text, const std::vector<char>& inside) {
  // A word at the very start or end of the text is matched differently by the word-by-word form.
  if (text.empty() || IsWordCharacter(text.front()) || IsWordCharacter(text.back())) return std::nullopt;
  const std::vector<TextWord> words = WordsOf(text);
  if (!GlobalsAreWholeWords(text, words, inside)) return std::nullopt;

  struct Span {
    size_t start, end;
    const std::string* colour;
  };
  std::vector<Span> spans;
  for (size_t i = 0; i < words.size();) {
    const size_t start = words[i].start;
    const std::string upper = UpperAscii(std::string_view(text).substr(start, words[i].end - start));
    if (const auto g = globalByName_.find(upper); g != globalByName_.end()) {
      if (!inside[start]) spans.push_back({start, words[i].end, globals_[g->second].colour});
      ++i;
      continue;
    }
    const TableWord* word = WordAt(text, words, i);
    if (!word) {
      ++i;
      continue;
    }
    // Occurrences one delimiter apart are one match of the word-by-word form, coloured as one;
    // the match is passed over when the delimiter before it lies in a comment, string or name.
    const size_t n = word->parts.size();
    size_t last = i;
    while (last + n < words.size() && words[last + n].start == words[last + n - 1].end + 1 &&
           Spells(text, words, last + n, *word))
      last += n;
    if (!inside[start - 1]) spans.push_back({start, words[last + n - 1].end, word->colour});
    i = last + n;
  }

  std::string out;
  out.reserve(text.size() + spans.size() * 32);
  size_t copied = 0;
  for (const Span& s : spans) {
    out.append(text, copied, s.start - copied);
    out += FontStart(*s.colour);
    out.append(text, s.start, s.end - s.start);
    out += FontEnd();
    copied = s.end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

void ColourAll(FlaggedText& text, const Attributes& table, bool wholeWord) {
  for (const auto& item : table) text.Colour(item->Key, item->Value, wholeWord);
}

std::string ColourWordsOneByOne(const ColourTables& colours, std::string source, const Attributes* execs) {
  FlaggedText text(std::move(source));
  if (Regex("\\bset\\s+").Test(text.Text())) ColourAll(text, colours.ColorSetTable, true);
  ColourAll(text, colours.ColorTable, true);
  if (text.Text().find("@@") != std::string::npos) ColourAll(text, colours.ColorGlobal, false);
  if (vb::InStr(text.Text(), "sys", vb::Compare::Text)) ColourAll(text, colours.ColorSystem, true);
  if (execs) {
    for (const auto& exec : *execs) {
      const std::string name = ProcTableName(exec->Key);
      if (!colours.ColorProcTable.Exists(name)) continue;
      const auto entry = colours.ColorProcTable.Item(name);
      text.Colour(entry->Key, entry->Value, true);
    }
  }
  return text.Release();
}

std::optional<std::string> ColourWordsInOnePass(const ColourTables& colours, const std::string& source,
                                                const Attributes* execs) {
  OnePassColouring colouring;
  if (!colouring.Prepare(colours, source, execs)) return std::nullopt;
  return colouring.Colour(source, InsideRegions(source, kAllRegions, std::size(kAllRegions)));
}

std::string ColourWordLists(const ColourTables& colours, std::string source, const Attributes* execs,
                            ColouringForm form) {
  if (form == ColouringForm::OneByOne) return ColourWordsOneByOne(colours, std::move(source), execs);
  if (auto coloured = ColourWordsInOnePass(colours, source, execs)) return std::move(*coloured);
  if (form == ColouringForm::OnePass)
    throw TessaryError(ErrInvalidArgument, "SqlColoring",
                       "The text or the colour tables cannot be coloured in one pass.");
  return ColourWordsOneByOne(colours, std::move(source), execs);
}

}  // namespace

std::string AddKeyWordColor(const std::string& text, const std::string& word, const std::string& colour,
                            bool wholeWord) {
  return WithPrefix("modHelper::AddKeyWordColor::", [&] {
    if (word.empty() || colour.empty() || vb::InStr(text, word, vb::Compare::Text) == 0) return text;
    FlaggedText flagged(text);
    flagged.Colour(word, colour, wholeWord);
    return flagged.Release();
  });
}

std::string ColorCodeSource(const ColourTables& colours, const std::string& text, const Attributes* execs,
                            ColouringForm form) {
  return WithPrefix("modHelper::ColorCodeSource::", [&] {
    std::string s = WithoutColouringMarks(text);
    s = MarkLineComments(s);
    s = MarkBlockComments(s);
    s = MarkQuotedStrings(s, "'|^'", kRegionStringStart, kRegionStringEnd);
    s = MarkQuotedStrings(s, "\"|^\"", kRegionQuotedStart, kRegionQuotedEnd);
    s = MarkBracketedNames(s);
    s = ColourWordLists(colours, std::move(s), execs, form);
    return RestoreHiddenMarks(RegionsToMarkup(s));
  });
}

void SectionSQLCode(std::string& text, bool wrap) {
  WithPrefix("modHelper::SectionSQLCode::", [&] {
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
  });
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
  WithPrefix("modHelper::ProcessPRE::", [&] {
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
  });
}

void ProcessMorvaneTag(const ColourTables& colours, std::string& text, const std::string& tag) {
  WithPrefix("modHelper::ProcessMorvaneTag::", [&] {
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
  });
}

}  // namespace tessary::sqltext
