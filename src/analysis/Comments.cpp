#include "analysis/Comments.h"

#include <algorithm>
#include <vector>

#include "analysis/SqlQuotesAndComments.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "run/HTMLGenerator.h"

namespace tessary {

namespace {

// Quote counts of every prefix of a text, so that IsInString of a prefix costs nothing.
class QuoteCounts {
 public:
  explicit QuoteCounts(const std::string& text) : single_(text.size() + 1), double_(text.size() + 1) {
    for (size_t i = 0; i < text.size(); ++i) {
      single_[i + 1] = single_[i] + (text[i] == '\'');
      double_[i + 1] = double_[i] + (text[i] == '"');
    }
  }
  // IsInString of the first length characters, less the quotes removed from them so far.
  bool IsInStringLeft(int32_t length) const {
    const auto n = static_cast<size_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(single_.size()) - 1));
    return (single_[n] - removedSingle_) % 2 != 0 || (double_[n] - removedDouble_) % 2 != 0;
  }
  // Quotes of [from, to) (0-based) that are no longer in the text; every later question covers them.
  void Removed(size_t from, size_t to) {
    removedSingle_ += single_[to] - single_[from];
    removedDouble_ += double_[to] - double_[from];
  }

 private:
  std::vector<int32_t> single_, double_;
  int32_t removedSingle_ = 0, removedDouble_ = 0;
};

// The two questions of the line-comment scan over the working copy W, which loses its comments
// as the scan goes. The index is built on the text before any comment was blanked; its answers
// stay those of W as long as every blanked comment held no visible quote or block mark and every
// "--" the scan passed over was blanked (so W lost only whole "--" ... line-feed spans). Once that
// no longer holds, W is asked directly.
class LineCommentOracle {
 public:
  LineCommentOracle(const std::string& text, CommentScan scan)
      : stale_(scan == CommentScan::Plain),
        index_(scan == CommentScan::Indexed ? text : std::string_view()),
        counts_(text) {}

  bool IsValidSQL(const std::string& w, int32_t position) const {
    return stale_ ? tessary::IsValidSQL(w, position, 0, false, true) : index_.IsValidSQL(position, 0, false, true);
  }
  bool IsInStringLeft(const std::string& w, int32_t length) const {
    return stale_ ? IsInString(vb::Left(w, length)) : counts_.IsInStringLeft(length);
  }
  // W[from, to) (0-based) became blanks.
  void Blanked(const std::string& w, size_t from, size_t to) {
    counts_.Removed(from, to);
    const std::string_view span(w.data() + from, to - from);
    if (span.find_first_of("'\"") != std::string_view::npos || span.find("/*") != std::string_view::npos ||
        span.find("*/") != std::string_view::npos) {
      stale_ = true;
    }
    blankedEnd_ = static_cast<int32_t>(to);
  }
  // The dashes at the 1-based position stay in W.
  void PassedOver(int32_t position) {
    if (position > blankedEnd_) stale_ = true;
  }

 private:
  bool stale_;
  SqlTextIndex index_;
  QuoteCounts counts_;
  int32_t blankedEnd_ = 0;  // 1-based end of the last blanked span
};

}  // namespace

std::string ExtractSingleLineComments(HTMLGenerator& gen, const std::string& text, std::string& comments,
                                      CommentScan scan) {
  try {
    std::string w = text;
    LineCommentOracle oracle(text, scan);
    int32_t lastEnd = 0;
    for (const auto& m : Regex("[^-]--").Execute(text)) {
      gen.Yield();
      const int32_t d = m.FirstIndex + 2;  // 1-based position of the first dash
      if (lastEnd >= d || !oracle.IsValidSQL(w, d)) {
        oracle.PassedOver(d);
        continue;
      }
      const bool beforeInString = oracle.IsInStringLeft(w, m.FirstIndex + 1);
      lastEnd = vb::InStr(d, w, "\n");
      const bool isComment = !beforeInString || oracle.IsInStringLeft(w, lastEnd);
      if (!isComment) {
        oracle.PassedOver(d);
        continue;
      }
      if (lastEnd > 0) {
        const auto from = static_cast<size_t>(d - 1), len = static_cast<size_t>(lastEnd - d + 1);
        comments += "\n" + w.substr(from, len);
        oracle.Blanked(w, from, from + len);
        w.replace(from, len, len, ' ');
      } else {
        // The comment runs to the end of the text: every later match lies inside it.
        comments += vb::Mid(w, d);
        w.resize(static_cast<size_t>(d - 1));
        break;
      }
    }
    return w;
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::ExtractSingleLineComments::");
  }
}

std::string RemoveOldStyleComments(HTMLGenerator& gen, const std::string& text, std::string& comments,
                                   CommentScan scan) {
  try {
    const auto openers = Regex(R"(/\*)").Execute(text);
    if (openers.empty()) return text;
    const SqlTextIndex index(scan == CommentScan::Indexed ? std::string_view(text) : std::string_view());
    auto inString = [&](int32_t length) {
      return scan == CommentScan::Plain ? IsInString(vb::Left(text, length)) : index.IsInStringLeft(length);
    };
    auto valid = [&](int32_t position) {
      return scan == CommentScan::Plain ? IsValidSQL(text, position, 1, true, true)
                                        : index.IsValidSQL(position, 1, true, true);
    };
    std::string out;
    out.reserve(text.size());
    int32_t start = 1;
    for (const auto& m : openers) {
      gen.Yield();
      const int32_t p = m.FirstIndex + 1;
      if (start < p) out.append(text, static_cast<size_t>(start - 1), static_cast<size_t>(p - start));
      int32_t e = vb::InStr(p + 2, text, "*/");
      std::string comment;
      if (e > 0) {
        comment = text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(e + 2 - p));
        e += 2;
      }
      if (inString(p) || !valid(p)) {
        out += comment;
      } else if (!comment.empty()) {
        comments += "\r\n" + comment;
      }
      start = e > 0 ? e : p;
    }
    out += vb::Mid(text, start);
    return out;
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::RemoveOldStyleComments::");
  }
}

std::string ExtractComments(HTMLGenerator& gen, const std::string& text, std::string& comments, CommentScan scan) {
  try {
    gen.Yield();
    std::string code = vb::Replace(text, "\r", "");
    code = ExtractSingleLineComments(gen, code, comments, scan);
    code = Regex(" {2,}").Replace(code, " ");
    code = RemoveOldStyleComments(gen, code, comments, scan);
    code = ExtractSingleLineComments(gen, code, comments, scan);
    code = Regex(" {2,}").Replace(vb::Replace(code, "\n", " "), " ");
    comments = vb::Replace(comments, "\n", " \r\n");
    return code;
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::ExtractComments::");
  }
}

}  // namespace tessary
