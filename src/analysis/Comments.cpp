#include "analysis/Comments.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary::inline analysis {

namespace {

// Where the line feeds of a text are, less those blanked since, so that the line feeds of a range
// cost a binary search.
class LineFeedPositions {
 public:
  explicit LineFeedPositions(const std::string& text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) lineFeeds_.push_back(at);
  }
  // Whether a line feed is left in [from, to) (0-based).
  bool LineFeedBetween(size_t from, size_t to) const {
    if (from >= to) return false;
    return Before(lineFeeds_, to) - Before(lineFeeds_, from) >
           Before(blankedLineFeeds_, to) - Before(blankedLineFeeds_, from);
  }
  // [from, to) became blanks; it ends with its line feed.
  void Blanked(size_t to) { blankedLineFeeds_.push_back(to - 1); }

 private:
  static size_t Before(const std::vector<size_t>& positions, size_t n) {
    return static_cast<size_t>(std::lower_bound(positions.begin(), positions.end(), n) - positions.begin());
  }
  std::vector<size_t> lineFeeds_;
  std::vector<size_t> blankedLineFeeds_;  // ascending
};

// The questions of the line-comment scan over the working copy W, which loses its comments (from
// "--" through the line feed) as the scan goes. The index describes W as it was when built, and
// stays right while each blanked comment holds no visible quote or block mark and no "--" left
// in W stands on the line that the blanking joins to the next; otherwise it is built again. (With
// no quote blanked, the quote parity of every prefix is the index's.)
class LineCommentOracle {
 public:
  LineCommentOracle(const std::string& w, CommentScan scan) : w_(w), plain_(scan == CommentScan::Plain) {
    if (w.compare(0, 2, "--") == 0) lastPassed_ = 0;  // never matched, so never taken
  }

  bool IsValidSQL(int32_t position) {
    if (plain_) return tessary::IsValidSQL(w_, position, 0, false, true);
    if (dirty_) Build();
    return index_->IsValidSQL(position, 0, false, true);
  }
  bool IsInStringLeft(int32_t length) {
    if (plain_) return IsInString(vb::Left(w_, length));
    if (dirty_) Build();
    return index_->IsInStringLeft(length);
  }
  // Called before W[from, to) (0-based, ending with its line feed) becomes blanks.
  void Blanking(size_t from, size_t to) {
    blankedEnd_ = to;
    if (plain_ || dirty_) return;
    const std::string_view span(w_.data() + from, to - from);
    const bool marks = span.find_first_of("'\"") != std::string_view::npos ||
                       span.find("/*") != std::string_view::npos || span.find("*/") != std::string_view::npos;
    const bool joinsDashLine =
        lastPassed_ != kNone && (lastPassed_ >= from || !lineFeeds_->LineFeedBetween(lastPassed_ + 1, from));
    if (marks || joinsDashLine) {
      dirty_ = true;
    } else {
      lineFeeds_->Blanked(to);
    }
  }
  // The dashes at the 1-based position stay in W (unless a blanked comment already covers them).
  void PassedOver(int32_t position) {
    if (static_cast<size_t>(position) > blankedEnd_) lastPassed_ = static_cast<size_t>(position - 1);
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  void Build() {
    index_.emplace(w_);
    lineFeeds_.emplace(w_);
    dirty_ = false;
  }

  const std::string& w_;
  bool plain_;
  bool dirty_ = true;  // built at the first question
  std::optional<SqlTextIndex> index_;
  std::optional<LineFeedPositions> lineFeeds_;
  size_t blankedEnd_ = 0;      // 0-based end (exclusive) of the last blanked comment
  size_t lastPassed_ = kNone;  // 0-based position of the last "--" left in W
};

// The high bit of each byte of word that equals c, and no other bit.
uint64_t BytesEqual(uint64_t word, char c) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The text with each run of blanks written as one blank; with lineFeedsAsBlanks, a line feed is a
// blank too. A scan of its own (replacing the runs match by match cost more than the rest of the
// comment extraction), eight characters at a time where they hold no blank after a blank (the
// character before them included) and no line feed to turn into a blank.
std::string SingleBlanks(std::string_view text, bool lineFeedsAsBlanks) {
  constexpr bool kLittle = std::endian::native == std::endian::little;
  constexpr uint64_t kFirstByte = kLittle ? 0x80ULL : 0x80ULL << 56, kLastByte = kLittle ? 0x80ULL << 56 : 0x80ULL;
  std::string out(text.size(), ' ');
  char* to = out.data();
  const char lineFeed = lineFeedsAsBlanks ? '\n' : ' ';
  bool afterBlank = false;
  // Without branches: each character is written, and the write pointer moves on unless a blank
  // follows a blank.
  const auto one = [&](char c) {
    const bool blank = c == ' ' || c == lineFeed;
    *to = blank ? ' ' : c;
    to += !(blank && afterBlank);
    afterBlank = blank;
  };
  size_t i = 0;
  while (i + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t feeds = lineFeedsAsBlanks ? BytesEqual(word, '\n') : 0;
    const uint64_t blanks = BytesEqual(word, ' ') | feeds;
    if (feeds == 0 && (blanks & (blanks << 8)) == 0 && !(afterBlank && (blanks & kFirstByte) != 0)) {
      std::memcpy(to, text.data() + i, 8);
      to += 8;
      afterBlank = (blanks & kLastByte) != 0;
      i += 8;
      continue;
    }
    for (const size_t end = i + 8; i < end; ++i) one(text[i]);
  }
  for (; i < text.size(); ++i) one(text[i]);
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

// The first "*/" at or after a position, for positions asked in ascending order: each part of the
// text is searched once, so that a run of openers without a closing mark costs no more than the
// text (each would otherwise search to its end).
class NextCloser {
 public:
  explicit NextCloser(const std::string& text) : text_(text) {}
  // 1-based positions; 0 when there is none.
  int32_t From(int32_t position) {
    const auto from = static_cast<size_t>(position - 1);
    if (from < searchedFrom_ || (found_ != std::string::npos && from > found_)) {
      searchedFrom_ = from;
      found_ = text_.find("*/", from);
    }
    return found_ == std::string::npos ? 0 : static_cast<int32_t>(found_ + 1);
  }

 private:
  const std::string& text_;
  size_t searchedFrom_ = std::string::npos;
  size_t found_ = std::string::npos;
};

}  // namespace

std::string ExtractSingleLineComments(UserInterface& host, const std::string& text, std::string& comments,
                                      CommentScan scan) {
  return WithPrefix("HTMLGenerator::ExtractSingleLineComments::", [&] {
    std::string w = text;
    LineCommentOracle oracle(w, scan);
    int32_t lastEnd = 0;
    // The matches one at a time: a text of many dashes holds no list of them.
    Regex("[^-]--").ForEachMatch(text, [&](const RegexMatch& m) {
      host.Yield();
      const int32_t d = m.FirstIndex + 2;  // 1-based position of the first dash
      if (lastEnd >= d || !oracle.IsValidSQL(d)) {
        oracle.PassedOver(d);
        return true;
      }
      const bool beforeInString = oracle.IsInStringLeft(m.FirstIndex + 1);
      lastEnd = vb::InStr(d, w, "\n");
      const bool isComment = !beforeInString || oracle.IsInStringLeft(lastEnd);
      if (!isComment) {
        oracle.PassedOver(d);
        return true;
      }
      if (lastEnd > 0) {
        const auto from = static_cast<size_t>(d - 1), len = static_cast<size_t>(lastEnd - d + 1);
        comments += "\n" + w.substr(from, len);
        oracle.Blanking(from, from + len);
        w.replace(from, len, len, ' ');
        return true;
      }
      // The comment runs to the end of the text: every later match lies inside it.
      comments += vb::Mid(w, d);
      w.resize(static_cast<size_t>(d - 1));
      return false;
    });
    return w;
  });
}

std::string RemoveOldStyleComments(UserInterface& host, const std::string& text, std::string& comments,
                                   CommentScan scan) {
  return WithPrefix("HTMLGenerator::RemoveOldStyleComments::", [&] {
    if (text.find("/*") == std::string::npos) return text;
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
    NextCloser closers(text);
    // The openers one at a time: a text of many holds no list of them.
    Regex(R"(/\*)").ForEachMatch(text, [&](const RegexMatch& m) {
      host.Yield();
      const int32_t p = m.FirstIndex + 1;
      // An opener inside a comment (or string) already passed on is part of it: nested comments
      // and a run of openers cost no more than their text.
      if (p < start) return true;
      if (start < p) out.append(text, static_cast<size_t>(start - 1), static_cast<size_t>(p - start));
      int32_t e = closers.From(p + 2);
      std::string comment;
      if (e > 0) {
        comment = text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(e + 2 - p));
        e += 2;
      }
      if (inString(p) || !valid(p)) {
        out += comment;
      } else if (!comment.empty()) {
        // Its closing mark ends the line it stands on, so that a tag on that line ("/* ##BD text */")
        // reads up to it and no further.
        comments += "\r\n" + comment.substr(0, comment.size() - 2) + "\n";
      }
      start = e > 0 ? e : p;
      return true;
    });
    out += vb::Mid(text, start);
    return out;
  });
}

std::string ExtractComments(UserInterface& host, std::string_view text, std::string& comments, CommentScan scan) {
  return WithPrefix("HTMLGenerator::ExtractComments::", [&] {
    host.Yield();
    std::string code = vb::Replace(text, "\r", "");
    code = ExtractSingleLineComments(host, code, comments, scan);
    code = SingleBlanks(code, false);
    code = RemoveOldStyleComments(host, code, comments, scan);
    code = ExtractSingleLineComments(host, code, comments, scan);
    code = SingleBlanks(code, true);
    comments = vb::Replace(comments, "\n", " \r\n");
    return code;
  });
}

}  // namespace tessary::analysis
