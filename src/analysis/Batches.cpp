#include "analysis/Batches.h"

#include <algorithm>

#include "analysis/Analysis.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary {

namespace {

std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// 1-based starts of every match of the pattern, in text order.
std::vector<int32_t> MatchStarts(const char* pattern, const std::string& text) {
  std::vector<int32_t> starts;
  for (const auto& m : Regex(pattern).Execute(text)) starts.push_back(m.FirstIndex + 1);
  return starts;
}

// Whether a mark stands at or before the position, where the last one is, and whether one follows.
struct MarksAround {
  bool before = false, after = false;
  int32_t last = 0;
};

MarksAround Around(int32_t position, const std::vector<int32_t>& starts) {
  MarksAround around;
  const auto next = std::upper_bound(starts.begin(), starts.end(), position);
  if (next != starts.begin()) {
    around.before = true;
    around.last = *std::prev(next);
  }
  around.after = next != starts.end();
  return around;
}

bool Invalid(const std::string& line) {
  WriteLog(line, LogAlways);
  return false;
}

}  // namespace

Batches::Batches(StatusFn status, YieldFn yield) : status_(std::move(status)), yield_(std::move(yield)) {}

void Batches::Status(const std::string& text) const {
  if (status_) status_(text);
}

void Batches::Yield() const {
  if (yield_) yield_();
}

void Batches::AddItem(const std::string& text, size_t offset) {
  try {
    items_.push_back(Batch{std::to_string(items_.size()), text, offset});
  } catch (...) {
    RethrowWithPrefix("Batches::AddItem::");
  }
}

bool IsValidBatchSQL(int32_t position, const std::vector<int32_t>& openers, const std::vector<int32_t>& closers) {
  try {
    const MarksAround c = Around(position, closers);
    const MarksAround o = Around(position, openers);
    const bool OB = o.before, CB = c.before, OA = o.after, CA = c.after;
    if (!OB && !CB && OA == CA) return true;
    if (OB && CB && !OA && !CA) return true;
    if (OB && !CB && !CA) {
      return Invalid(
          "IsValidBatchSQL has found an opening element, but no closing element.  The batch will be treated as a "
          "fragment.  Parsing errors may result.");
    }
    if (OB && !CB && !OA && CA) {
      return Invalid(
          "IsValidBatchSQL: We are contained within a multiline comment block.  The string will be considered a "
          "fragment not valid SQL.");
    }
    if (OB && CB) {
      if (o.last < c.last) return true;
      if (OA && CA) {
        return Invalid(
            "IsValidBatchSQL: We are contained within a bounded multiline comment block.  The string will be "
            "considered a fragment not valid SQL.");
      }
      if (OA) {
        return Invalid(
            "IsValidBatchSQL has found previous open and close in string fragment.  The batch will be treated as "
            "a fragment not valid SQL.  Parsing errors may result.");
      }
      return Invalid(
          "IsValidBatchSQL: Found closing element after our point of interest.  The string will be considered a "
          "fragment.  Parsing errors may result.");
    }
    return Invalid(
        "IsValidBatchSQL found indeterminate batch.  The batch will be treated as a fragment.  Parsing errors may "
        "result. Check mask: [" +
        TrueFalse(OB) + ", " + TrueFalse(CB) + ", " + TrueFalse(OA) + ", " + TrueFalse(CA) + "]");
  } catch (...) {
    RethrowWithPrefix("Batches::IsValidBatchSQL::");
  }
}

void Batches::Split(const std::string& text, const std::string& filePath) {
  try {
    if (text.empty()) return;
    const std::vector<int32_t> openers = MatchStarts(R"(/\*)", text);
    const std::vector<int32_t> closers = MatchStarts(R"(\*/)", text);
    RemoveAll();
    const auto separators = Regex(R"([\n\r]{1}[ \t]*(go)[ \t]*[-/\n\r]{1}|[\n\r]{1}[ \t]*(go)[ \t]*$)").Execute(text);
    if (separators.empty()) {
      Add(text);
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
      if (!IsValidBatchSQL(p, openers, closers)) {
        WriteLog("Block [" + std::to_string(i) + "] is not valid SQL, skipping", LogAlways);
        continue;
      }
      if (start < p) {
        Add(vb::Mid(text, start, p - start + 1), static_cast<size_t>(start - 1));
      } else {
        WriteLog("Split, middle processing end (" + std::to_string(p) + ") not greater than start (" +
                     std::to_string(start) + ") in file [" + filePath +
                     "].  This generally indicates a zero length batch.",
                 LogAlways);
      }
      found = true;
      last = sep.Value.back();
      start = (last == 'o' || last == 'O') ? p + sep.Length : p + sep.Length - 1;
    }
    if (found) {
      // The last batch drops the separator's line break, but keeps a comment that follows GO whole.
      const int32_t from = (last == '-' || last == '/') ? start : start + 1;
      if (std::string rest = vb::Mid(text, from); !rest.empty()) Add(rest, static_cast<size_t>(from - 1));
    } else {
      WriteLog("Split: We have no more sections to work with. No sections contain SQL in file [" + filePath +
                   "].  Entire file will be considered a batch.",
               LogAlways);
      Add(text);
    }
    if (n > 10) Status("");
  } catch (...) {
    RethrowWithPrefix("Batches::Split::");
  }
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

// One pass over the quote and comment marks of the text. Every mark inside a region (string or
// comment) is ignored; when the region closes, the marks inside it are hidden at once. The matches
// keep their positions because hiding keeps the length; a match hidden meanwhile no longer holds
// its characters in W and is passed over.
class QuoteHider {
 public:
  explicit QuoteHider(const std::string& text) : w_(text) {}

  void Mark(size_t p, const std::string& m) {
    if (w_.compare(p, m.size(), m) != 0) return;
    if (m == "/*") {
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
  bool Outside() const { return !inBlock_ && !inSingle_ && !inDouble_; }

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
    if (runLength % 2 == 0 || inBlock_ || inOther) return;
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
  bool inBlock_ = false, inSingle_ = false, inDouble_ = false;
  size_t regionStart_ = 0;  // 0-based start of the open region's body
  size_t lastEnd_ = 0;      // 0-based position where the text outside any region resumes
};

}  // namespace

std::string HideQuotesInComments(AnalysisProgress& progress, const std::string& text) {
  try {
    const auto matches = Regex("\\*/|/\\*|--|'+|\"+").Execute(text);
    const std::string count = std::to_string(matches.size());
    QuoteHider hider(text);
    for (size_t i = 0; i < matches.size(); ++i) {
      if ((i + 1) % 200 == 0) {
        progress.Status("Preparing source file section ... (" + std::to_string(i + 1) + " of " + count + ")");
      }
      hider.Mark(static_cast<size_t>(matches[i].FirstIndex), matches[i].Value);
    }
    return hider.Text();
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::HideQuotesInComments::");
  }
}

std::string PrepareSourceText(const std::string& text, int32_t tabSize) {
  return vb::Replace(" \r\n" + text, "\t", vb::Space(tabSize));
}

}  // namespace tessary
