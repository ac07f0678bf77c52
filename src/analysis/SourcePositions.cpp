#include "analysis/SourcePositions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary::inline analysis {

namespace {

bool IsNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '@' || c == '#' || c == '$';
}

// The characters that may open a string or a comment: "'", '"', "--" and "/*".
constexpr std::array<bool, 256> kMayStartStringOrComment = [] {
  std::array<bool, 256> starts{};
  for (const char c : {'\'', '"', '-', '/'}) starts[static_cast<unsigned char>(c)] = true;
  return starts;
}();

// Blanks text[from, to) but its line breaks.
void Blank(std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to && i < text.size(); ++i)
    if (text[i] != '\r' && text[i] != '\n') text[i] = ' ';
}

// The number of line feeds, found by memchr: counting character by character cost more than the
// rest of building a line index.
size_t CountLineFeeds(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++n;
  return n;
}

}  // namespace

// The line feeds and the carriage returns are each found by a search of its own (memchr-fast, as
// line breaks are rare among the characters) and taken in text order.
LineIndex::LineIndex(std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw std::length_error("a text of 4 GB or more has no line index");
  // Sized once: growing by doubling would hold up to twice the starts of a large script.
  lineStarts_.reserve(CountLineFeeds(text) + 1);
  size_t cr = text.find('\r');
  for (size_t lf = text.find('\n');; lf = text.find('\n', lf + 1)) {
    for (; cr < lf; cr = text.find('\r', cr + 1)) {
      if (cr + 1 == text.size() || text[cr + 1] != '\n') lineStarts_.push_back(static_cast<uint32_t>(cr + 1));
    }
    if (lf == std::string_view::npos) return;
    lineStarts_.push_back(static_cast<uint32_t>(lf + 1));
  }
}

int32_t LineIndex::LineAt(size_t offset) const {
  return static_cast<int32_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin()) +
         1;
}

std::string BlankComments(std::string_view text) {
  std::string out(text);
  const size_t n = out.size();
  char quote = 0;  // the mark of the string being read
  for (size_t i = 0; i < n; ++i) {
    const char c = out[i];
    if (quote) {
      // The string ends at its next mark; a doubled mark closes and opens again.
      i = out.find(quote, i);
      if (i == std::string::npos) break;
      quote = 0;
    } else if (!kMayStartStringOrComment[static_cast<unsigned char>(c)]) {
      continue;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '-' && i + 1 < n && out[i + 1] == '-') {
      const size_t end = out.find_first_of("\r\n", i);
      Blank(out, i, end);
      if (end == std::string::npos) break;
      i = end;
    } else if (c == '/' && i + 1 < n && out[i + 1] == '*') {
      const size_t close = out.find("*/", i + 2);
      const size_t end = close == std::string::npos ? n : close + 2;
      Blank(out, i, end);
      i = end - 1;
    }
  }
  return out;
}

namespace {

std::vector<size_t> StatementOffsets(const std::string& code) {
  std::vector<size_t> offsets;
  PrintedStrings printed(code);
  for (const auto& m : Regex(R"((\bcreate|\balter)\s+proc(edure)?\b)").Execute(code))
    if (!printed.Contain(static_cast<size_t>(m.FirstIndex))) offsets.push_back(static_cast<size_t>(m.FirstIndex));
  return offsets;
}

}  // namespace

std::vector<size_t> ProcedureStatementOffsets(std::string_view batch) { return StatementOffsets(BlankComments(batch)); }

std::vector<size_t> ProcedureStarts(std::string_view batch) {
  const std::string code = BlankComments(batch);
  std::vector<size_t> starts = {0};
  const std::vector<size_t> statements = StatementOffsets(code);
  for (size_t i = 1; i < statements.size(); ++i) {
    const size_t codeEnd = code.find_last_not_of(" \t\r\n", statements[i] - 1) + 1;
    const size_t lineBreak = code.find_first_of("\r\n", codeEnd);
    size_t start = lineBreak == std::string::npos ? statements[i] : lineBreak + 1;
    if (start < code.size() && code[start - 1] == '\r' && code[start] == '\n') ++start;
    starts.push_back(std::min(start, statements[i]));
  }
  return starts;
}

namespace {

// ParameterDeclarationOffsets on the lower-cased text of the batch with its comments blanked.
std::vector<size_t> DeclarationOffsets(std::string_view lower, size_t from, const std::vector<std::string>& names) {
  std::vector<size_t> offsets;
  size_t at = std::min(from, lower.size());
  for (const std::string& name : names) {
    const std::string wanted = "@" + vb::LCase(name);
    size_t found = lower.find(wanted, at);
    // "@id" must not be part of "@idx" or "@@id".
    while (found != std::string::npos &&
           ((found + wanted.size() < lower.size() && IsNameCharacter(lower[found + wanted.size()])) ||
            (found > 0 && lower[found - 1] == '@')))
      found = lower.find(wanted, found + 1);
    offsets.push_back(found);
    if (found != std::string::npos) at = found + wanted.size();
  }
  return offsets;
}

}  // namespace

std::vector<size_t> ParameterDeclarationOffsets(std::string_view batch, size_t from,
                                                const std::vector<std::string>& names) {
  return DeclarationOffsets(vb::LCase(BlankComments(batch)), from, names);
}

// The comments are blanked and the text lower-cased once for every question about the batch.
ProcedurePositions::ProcedurePositions(const std::string& source, int32_t firstLine)
    : lines_(source), firstLine_(firstLine) {
  lower_ = BlankComments(source);
  statements_ = StatementOffsets(lower_);
  lower_ = vb::LCase(lower_);
}

int32_t ProcedurePositions::StatementLine(size_t ordinal) const {
  return ordinal < statements_.size() ? FileLine(statements_[ordinal]) : 0;
}

void ProcedurePositions::SetParameterLines(size_t ordinal, ParameterDetails& params) const {
  if (ordinal >= statements_.size()) return;
  std::vector<std::string> names;
  for (const auto& p : params) names.push_back(p->Name);
  const auto offsets = DeclarationOffsets(lower_, statements_[ordinal], names);
  size_t i = 0;
  for (const auto& p : params) {
    if (offsets[i] != std::string::npos) p->Line = FileLine(offsets[i]);
    ++i;
  }
}

}  // namespace tessary::analysis
