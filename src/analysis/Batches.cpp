#include "analysis/Batches.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <stdexcept>

#include "analysis/Analysis.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary::inline analysis {

namespace {

// 1-based starts of every match of the pattern, in text order.
std::vector<int32_t> MatchStarts(const char* pattern, const std::string& text) {
  std::vector<int32_t> starts;
  Regex(pattern).ForEachMatch(text, [&starts](const RegexMatch& m) {
    starts.push_back(m.FirstIndex + 1);
    return true;
  });
  return starts;
}

// Decides which GO lines split, walking the comment marks and the GO lines once, in text order.
// A GO line inside a block comment that closes later in the text does not split; a block comment
// that never closes ends at the next GO line, so it cannot swallow the rest of the script.
class CommentTracker {
 public:
  CommentTracker(std::vector<int32_t> openers, std::vector<int32_t> closers)
      : openers_(std::move(openers)), closers_(std::move(closers)) {}

  // Whether the GO line at the 1-based position of text splits; the marks before it are read first.
  bool Splits(int32_t position, const std::string& text, const std::string& filePath) {
    ReadMarksBefore(position);
    if (!inComment_) return true;
    if (!closers_.empty() && closers_.back() > position) return false;
    // The lines are counted only for this message: a script of GO lines alone needs no index.
    if (!lines_) lines_.emplace(text);
    WriteLog("Split: the block comment on line " + std::to_string(lines_->LineAt(static_cast<size_t>(opened_ - 1)) - 1) +
                 " of file [" + filePath + "] is never closed; it ends at the next GO line.",
             LogAlways);
    inComment_ = false;
    return true;
  }

 private:
  // A mark counts when it does not overlap the one before ("/*/" opens and does not close).
  void ReadMarksBefore(int32_t position) {
    for (;;) {
      const int32_t o = o_ < openers_.size() ? openers_[o_] : INT32_MAX;
      const int32_t c = c_ < closers_.size() ? closers_[c_] : INT32_MAX;
      const int32_t next = std::min(o, c);
      if (next >= position) return;
      if (next == o) {
        ++o_;
        if (!inComment_ && o >= free_) inComment_ = true, opened_ = o, free_ = o + 2;
      } else {
        ++c_;
        if (inComment_ && c >= free_) inComment_ = false, free_ = c + 2;
      }
    }
  }

  std::vector<int32_t> openers_, closers_;
  size_t o_ = 0, c_ = 0;
  bool inComment_ = false;
  int32_t opened_ = 0;  // 1-based start of the open comment
  int32_t free_ = 0;    // the first position where a mark may start
  std::optional<LineIndex> lines_;
};

// A GO line that may end a batch: where it stands and the character it ends with.
struct Separator {
  int32_t FirstIndex;  // 0-based
  int32_t Length;
  char Last;
};

std::vector<Separator> Separators(const std::string& text) {
  std::vector<Separator> separators;
  Regex(R"([\n\r]{1}[ \t]*(go)[ \t]*[-/\n\r]{1}|[\n\r]{1}[ \t]*(go)[ \t]*$)")
      .ForEachMatch(text, [&](const RegexMatch& m) {
        separators.push_back({m.FirstIndex, m.Length, m.Value.back()});
        return true;
      });
  return separators;
}

}  // namespace

Batches::Batches(StatusFn status, YieldFn yield) : status_(std::move(status)), yield_(std::move(yield)) {}

void Batches::Status(const std::string& text) const {
  if (status_) status_(text);
}

void Batches::Yield() const {
  if (yield_) yield_();
}

Batch Batches::At(size_t i) const {
  const Span span = spans_[i];
  return {static_cast<int32_t>(i), text_.substr(span.Offset, span.Length), span.Offset};
}

void Batches::Add(size_t offset, size_t length) {
  WithPrefix("Batches::AddItem::", [&] {
    spans_.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
  });
}

void Batches::Split(const std::string& text, const std::string& filePath) {
  WithPrefix("Batches::Split::", [&] {
    if (text.empty()) return;
    if (text.size() > UINT32_MAX) throw std::length_error("a script of 4 GiB or more cannot be split into batches");
    text_ = text;
    CommentTracker comments(MatchStarts(R"(/\*)", text), MatchStarts(R"(\*/)", text));
    RemoveAll();
    const std::vector<Separator> separators = Separators(text);
    spans_.reserve(separators.size() + 1);  // at most one batch per separator and the rest
    if (separators.empty()) {
      Add(0, text.size());
      return;
    }
    const auto n = static_cast<int32_t>(separators.size());
    int32_t start = 1;
    bool found = false;
    char last = '\0';  // the last character of the last valid separator
    for (int32_t i = 0; i < n; ++i) {
      if (i % 10 == 0) {
        const std::string progress = "(" + std::to_string(i) + " of " + std::to_string(n - 1) + ")";
        Status("Validating batches ... " + progress);
        Yield();
        WriteLog("Validating batch ... " + progress, LogBatches);
      }
      Yield();
      const auto& sep = separators[static_cast<size_t>(i)];
      const int32_t p = sep.FirstIndex + 1;
      if (!comments.Splits(p, text, filePath)) {
        WriteLog("Block [" + std::to_string(i) + "] is not valid SQL, skipping", LogAlways);
        continue;
      }
      if (start < p) {
        Add(static_cast<size_t>(start - 1), static_cast<size_t>(p - start + 1));
      } else {
        WriteLog("Split, middle processing end (" + std::to_string(p) + ") not greater than start (" +
                     std::to_string(start) + ") in file [" + filePath +
                     "].  This generally indicates a zero length batch.",
                 LogAlways);
      }
      found = true;
      last = sep.Last;
      start = (last == 'o' || last == 'O') ? p + sep.Length : p + sep.Length - 1;
    }
    if (found) {
      // The last batch drops the separator's line break, but keeps a comment that follows GO whole.
      const int32_t from = (last == '-' || last == '/') ? start : start + 1;
      if (static_cast<size_t>(from) <= text.size())
        Add(static_cast<size_t>(from - 1), text.size() - static_cast<size_t>(from - 1));
    } else {
      WriteLog("Split: We have no more sections to work with. No sections contain SQL in file [" + filePath +
                   "].  Entire file will be considered a batch.",
               LogAlways);
      Add(0, text.size());
    }
    if (n > 10) Status("");
  });
}

namespace {

bool Holds(std::string_view text, std::initializer_list<std::string_view> marks) {
  for (auto mark : marks) {
    if (text.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// Replaces W[from, to) by hide(W[from, to)) when that span holds one of the marks; same length.
void HideSpan(std::string& w, size_t from, size_t to, std::initializer_list<std::string_view> marks,
              std::string (*hide)(std::string_view)) {
  if (to <= from) return;
  const std::string_view span(w.data() + from, to - from);
  if (Holds(span, marks)) w.replace(from, to - from, hide(span));
}

// One pass over the quote and comment marks of the text. Every mark inside a region (string,
// bracketed name or comment) is ignored; when the region closes, the marks inside it are hidden at once. The matches
// keep their positions because hiding keeps the length; a match hidden meanwhile no longer holds
// its characters in W and is passed over. A GO line ends a string, and a block comment that does
// not close later in the text, as it ends the batch (Batches::Split): no region runs on into the
// batches after it.
class QuoteHider {
 public:
  explicit QuoteHider(const std::string& text) : w_(text), lastCloser_(text.rfind("*/")) {}

  void Mark(size_t p, std::string_view m) {
    if (w_.compare(p, m.size(), m) != 0) return;
    if (m[0] == '\r' || m[0] == '\n') {
      GoLine(p);
    } else if (m == "[") {
      OpenBracket(p);
    } else if (m[0] == ']') {
      CloseBracket(p, m.size());
    } else if (m == "/*") {
      OpenBlock(p);
    } else if (m == "*/") {
      CloseBlock(p);
    } else if (m == "--") {
      LineComment(p);
    } else if (m[0] == '\'') {
      Quote(p, m.size(), inSingle_, inDouble_, {"\"", "/*", "*/", "--"}, HideInSingleQuotes);
    } else {
      Quote(p, m.size(), inDouble_, inSingle_, {"'", "/*", "*/", "--"}, HideInDoubleQuotes);
    }
  }
  const std::string& Text() const { return w_; }

 private:
  bool Outside() const { return !inBlock_ && !inSingle_ && !inDouble_ && !inBracket_; }

  // A bracketed name: "]]" stands for "]" inside it.
  void OpenBracket(size_t p) {
    if (!Outside()) return;
    inBracket_ = true;
    regionStart_ = p + 1;
  }
  void CloseBracket(size_t p, size_t runLength) {
    if (!inBracket_ || runLength % 2 == 0) return;
    HideSpan(w_, regionStart_, p, {"'", "\"", "--", "/*", "*/"}, HideInBrackets);
    inBracket_ = false;
    lastEnd_ = p;
  }

  void GoLine(size_t p) {
    if (inBlock_ && lastCloser_ != std::string::npos && lastCloser_ > p) return;
    if (inBlock_) CloseBlock(p);
    if (inSingle_) Quote(p, 1, inSingle_, inDouble_, {"\"", "/*", "*/", "--"}, HideInSingleQuotes);
    if (inDouble_) Quote(p, 1, inDouble_, inSingle_, {"'", "/*", "*/", "--"}, HideInDoubleQuotes);
    if (inBracket_) CloseBracket(p, 1);
  }

  void OpenBlock(size_t p) {
    if (!Outside()) return;
    if (IsInSingleLineComment(std::string_view(w_).substr(lastEnd_, p > lastEnd_ ? p - lastEnd_ : 0))) return;
    regionStart_ = p + 2;
    inBlock_ = true;
  }
  void CloseBlock(size_t p) {
    if (!inBlock_) return;
    HideSpan(w_, regionStart_, p, {"'", "\"", "--"}, HideInBlockComment);
    inBlock_ = false;
    lastEnd_ = p;
  }
  void LineComment(size_t p) {
    if (!Outside()) return;
    const size_t body = p + 2;
    const size_t lineBreak = w_.find_first_of("\n\r", body);
    const size_t end = lineBreak == std::string::npos ? w_.size() : lineBreak + 1;
    HideSpan(w_, body, end, {"\"", "'", "/*", "*/"}, HideInLineComment);
    lastEnd_ = end;
  }
  // A run of odd length opens a string when outside and closes the open string of its own kind.
  void Quote(size_t p, size_t runLength, bool& inThis, bool inOther, std::initializer_list<std::string_view> marks,
             std::string (*hide)(std::string_view)) {
    if (runLength % 2 == 0 || inBlock_ || inOther || inBracket_) return;
    if (!inThis) {
      inThis = true;
      regionStart_ = p + 1;
    } else {
      HideSpan(w_, regionStart_, p, marks, hide);
      inThis = false;
      lastEnd_ = p;
    }
  }

  std::string w_;
  size_t lastCloser_;  // 0-based start of the text's last "*/"
  bool inBlock_ = false, inSingle_ = false, inDouble_ = false, inBracket_ = false;
  size_t regionStart_ = 0;  // 0-based start of the open region's body
  size_t lastEnd_ = 0;      // 0-based position where the text outside any region resumes
};

}  // namespace

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The length of the GO line whose line break is at p; 0 when none begins there.
size_t GoLineLength(std::string_view t, size_t p) {
  size_t i = p + 1;
  while (i < t.size() && IsBlankOrTab(t[i])) ++i;
  if (i + 1 >= t.size() || vb::LowerAscii(t[i]) != 'g' || vb::LowerAscii(t[i + 1]) != 'o') return 0;
  i += 2;
  while (i < t.size() && IsBlankOrTab(t[i])) ++i;
  if (i < t.size() && std::string_view("-/\n\r").find(t[i]) == std::string_view::npos) return 0;
  return i - p;
}

// The length of the run of c that starts at p.
size_t RunLength(std::string_view t, size_t p, char c) {
  size_t i = p;
  while (i < t.size() && t[i] == c) ++i;
  return i - p;
}

// The length of the mark at p, 0 when none begins there.
size_t MarkLength(std::string_view t, size_t p) {
  const char c = t[p];
  const char next = p + 1 < t.size() ? t[p + 1] : '\0';
  switch (c) {
    case '*':
      return next == '/' ? 2 : 0;
    case '/':
      return next == '*' ? 2 : 0;
    case '-':
      return next == '-' ? 2 : 0;
    case '\'':
    case '"':
    case ']':
      return RunLength(t, p, c);
    case '[':
      return 1;
    case '\n':
    case '\r':
      return GoLineLength(t, p);
    default:
      return 0;
  }
}

// The characters a mark may begin with.
constexpr std::array<bool, 256> kMayStartMark = [] {
  std::array<bool, 256> starts{};
  for (const char c : {'*', '/', '-', '\'', '"', '[', ']', '\n', '\r'}) starts[static_cast<unsigned char>(c)] = true;
  return starts;
}();

}  // namespace

std::vector<MarkSpan> QuoteAndCommentMarks(std::string_view text) {
  std::vector<MarkSpan> marks;
  for (size_t p = 0; p < text.size();) {
    const size_t length = kMayStartMark[static_cast<unsigned char>(text[p])] ? MarkLength(text, p) : 0;
    if (length == 0) {
      ++p;
      continue;
    }
    marks.push_back({p, length});
    p += length;
  }
  return marks;
}

std::string HideQuotesInComments(AnalysisProgress& progress, const std::string& text) {
  return WithPrefix("HTMLGenerator::HideQuotesInComments::", [&] {
    const std::vector<MarkSpan> marks = QuoteAndCommentMarks(text);
    const std::string count = std::to_string(marks.size());
    QuoteHider hider(text);
    for (size_t i = 0; i < marks.size(); ++i) {
      if ((i + 1) % 200 == 0) {
        progress.Status("Preparing source file section ... (" + std::to_string(i + 1) + " of " + count + ")");
      }
      hider.Mark(marks[i].At, std::string_view(text).substr(marks[i].At, marks[i].Length));
    }
    return hider.Text();
  });
}

namespace {
// The first tab or first byte of a no-break space at or after `from`, or the text's end.
size_t RunEnd(std::string_view text, size_t from) {
  while (from < text.size() && text[from] != '\t' && text[from] != kNoBreakSpace[0]) ++from;
  return from;
}
}  // namespace

std::string PrepareSourceText(const std::string& text, int32_t tabSize) {
  // One pass into one string: a large script is not copied once per replacement.
  const std::string tab = vb::Space(tabSize);
  std::string out = " \r\n";
  out.reserve(out.size() + text.size());
  size_t i = 0;
  while (i < text.size()) {
    // The text up to the next tab or possible no-break space goes across as it stands.
    const size_t mark = RunEnd(text, i);
    out.append(text, i, mark - i);
    i = mark;
    if (i == text.size()) break;
    if (text[i] == '\t') {
      out += tab;
      ++i;
    } else if (text.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
      out += ' ';
      i += kNoBreakSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace tessary::analysis
