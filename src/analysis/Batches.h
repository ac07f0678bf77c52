#pragma once
// Preparing a script's text and cutting it into batches at its GO lines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::inline analysis {

class AnalysisProgress;

class Batch {
 public:
  int32_t Index = 0;  // 0-based position in the file
  // A view into the text split, which outlives the collection: a copy of every batch at once
  // would double the memory of a large script.
  std::string_view Text;
  size_t Offset = 0;  // 0-based position of its first character in the split text
};

class Batches {
 public:
  using StatusFn = std::function<void(const std::string&)>;
  using YieldFn = std::function<void()>;
  explicit Batches(StatusFn status = {}, YieldFn yield = {});

  // Fills the collection with the batches of text, which must outlive it and be shorter than
  // 4 GiB. A GO line inside a block comment that closes later does not split; one after a block
  // comment that never closes does, ending the comment.
  void Split(const std::string& text, const std::string& filePath);
  int32_t Count() const { return static_cast<int32_t>(spans_.size()); }
  void RemoveAll() { spans_.clear(); }
  Batch At(size_t i) const;  // 0-based

  // The batches in order, each made when reached.
  class Iterator {
   public:
    Iterator(const Batches& batches, size_t i) : batches_(&batches), i_(i) {}
    Batch operator*() const { return batches_->At(i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const Batches* batches_;
    size_t i_;
  };
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, spans_.size()}; }

 private:
  // Where a batch stands in the text split: a file of GO lines alone has a batch per line, so
  // each is held in 8 bytes.
  struct Span {
    uint32_t Offset;
    uint32_t Length;
  };
  void Add(size_t offset, size_t length);
  void Status(const std::string& text) const;
  void Yield() const;

  std::string_view text_;
  std::vector<Span> spans_;
  StatusFn status_;
  YieldFn yield_;
};

// Hides quote and comment marks that stand inside comments and strings, keeping the text's length.
std::string HideQuotesInComments(AnalysisProgress& progress, const std::string& text);

// A mark that HideQuotesInComments reads: its 0-based start and its length.
struct MarkSpan {
  size_t At = 0;
  size_t Length = 0;
  bool operator==(const MarkSpan&) const = default;
};
// The marks of text in order, leftmost first and without overlaps: "*/", "/*", "--", a run of
// apostrophes, of double quotes or of "]", a "[", and a GO line (a line break, blanks or tabs, GO
// in any case, blanks or tabs, then "-", "/", a line break or the end of the text).
std::vector<MarkSpan> QuoteAndCommentMarks(std::string_view text);

// U+00A0 in UTF-8: pasted from a web page, it separates words as a blank does.
inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// A space and a line break in front (so a GO on the first line separates), tabs expanded and
// no-break spaces made blanks.
std::string PrepareSourceText(const std::string& text, int32_t tabSize);

}  // namespace tessary::analysis
