#include "sqltext/SqlTokens.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline sqltext {

namespace {

// Letters, digits, _ # @ $ and every byte of a non-ASCII character.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c)
    word[static_cast<size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   c == '_' || c == '#' || c == '@' || c == '$' || c >= 0x80;
  return word;
}();

// The corpus holds a token about every ten bytes, comments included; guessing one every eight
// makes the lists large enough for most texts at once, and not much larger than needed.
constexpr size_t kBytesPerTokenGuess = 8;

bool IsWordChar(unsigned char c) { return kWordChars[c]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a span opened at `at` and closed by `close`, a doubled closer staying inside.
size_t DelimitedEnd(std::string_view text, size_t at, char close) {
  size_t i = at + 1;
  while (i < text.size()) {
    if (text[i] == close) {
      if (i + 1 < text.size() && text[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

size_t BlockCommentEnd(std::string_view text, size_t at) {
  int depth = 0;
  size_t i = at;
  while (i < text.size()) {
    if (text.compare(i, 2, "/*") == 0) {
      ++depth, i += 2;
    } else if (text.compare(i, 2, "*/") == 0) {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return text.size();
}

bool IsBlank(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (vb::IsSpace(static_cast<char>(c))) return true;
  return c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;  // no-break space
}

// The kind of the token that starts at `at`, from its first characters.
TokenKind KindAt(std::string_view text, size_t at) {
  const char c = text[at];
  if (c == '[' || c == '"') return TokenKind::QuotedName;
  if (c == '\'' || ((c == 'N' || c == 'n') && at + 1 < text.size() && text[at + 1] == '\'')) return TokenKind::String;
  if (IsDigit(c)) return TokenKind::Number;
  if (IsWordChar(static_cast<unsigned char>(c))) return c == '@' ? TokenKind::Variable : TokenKind::Word;
  return TokenKind::Symbol;
}

// The end of the token of that kind that starts at `at`.
size_t TokenEnd(std::string_view text, size_t at, TokenKind kind) {
  size_t end = at;
  switch (kind) {
    case TokenKind::QuotedName:
      return DelimitedEnd(text, at, text[at] == '[' ? ']' : '"');
    case TokenKind::String:
      return DelimitedEnd(text, text[at] == '\'' ? at : at + 1, '\'');
    case TokenKind::Number:
      while (end < text.size() && (vb::IsAlnum(text[end]) || text[end] == '.')) ++end;
      return end;
    case TokenKind::Word:
    case TokenKind::Variable:
      // Only a non-ASCII byte can be both a word's and a blank's.
      while (end < text.size() && IsWordChar(static_cast<unsigned char>(text[end])) &&
             (static_cast<unsigned char>(text[end]) < 0x80 || !IsBlank(text, end)))
        ++end;
      return end;
    case TokenKind::Symbol:
      break;
  }
  return at + 1;
}

// Calls visit(start, end, kind) for every token of the text from `i` on, in order, until visit
// answers false; returns where the tokens after the last visited are looked for.
template <class Visit>
size_t ForEachToken(std::string_view text, size_t i, Visit visit) {
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (IsBlank(text, i)) {
      i += static_cast<unsigned char>(c) == 0xC2 ? 2 : 1;
    } else if (c == '-' && next == '-') {
      const size_t eol = text.find('\n', i);
      i = eol == std::string_view::npos ? text.size() : eol + 1;
    } else if (c == '/' && next == '*') {
      i = BlockCommentEnd(text, i);
    } else {
      const TokenKind kind = KindAt(text, i);
      const size_t start = i;
      i = TokenEnd(text, i, kind);
      if (!visit(start, i, kind)) break;
    }
  }
  return i;
}

}  // namespace

SqlTokens::SqlTokens(std::string_view text) : text_(text) {
  if (text.size() > UINT32_MAX) throw std::length_error("a text of 4 GiB or more cannot be read as SQL");
  // One pass into lists sized by a guess, which most texts stay within. A text denser than the
  // guess (a long line of short tokens) has the rest of its tokens counted, so that the lists grow
  // once to their size instead of doubling, which could hold three times the places at once.
  spans_.reserve(text.size() / kBytesPerTokenGuess);
  kinds_.reserve(text.size() / kBytesPerTokenGuess);
  const auto addUntilFull = [this](size_t start, size_t end, TokenKind kind) {
    spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
    kinds_.push_back(kind);
    return spans_.size() < spans_.capacity();
  };
  const size_t rest = ForEachToken(text, 0, addUntilFull);
  if (rest < text.size()) {
    size_t more = 0;
    ForEachToken(text, rest, [&more](size_t, size_t, TokenKind) {
      ++more;
      return true;
    });
    spans_.reserve(spans_.size() + more);
    kinds_.reserve(kinds_.size() + more);
    ForEachToken(text, rest, addUntilFull);
  }
  spans_.shrink_to_fit();
  kinds_.shrink_to_fit();
}

void SqlTokens::ReadFrom(std::string_view text) {
  if (text.size() != text_.size()) throw std::logic_error("tokens read from a text other than their own");
  text_ = text;
}

bool SqlToken::Is(std::string_view keyword) const { return Kind == TokenKind::Word && vb::EqualsNoCase(Text, keyword); }

std::string SqlToken::Unquoted() const {
  if (Kind != TokenKind::QuotedName || Text.size() < 2) return RestoreHiddenMarks(Text);
  const char close = Text.front() == '[' ? ']' : '"';
  std::string out;
  const std::string_view inner = Text.substr(1, Text.back() == close ? Text.size() - 2 : Text.size() - 1);
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return RestoreHiddenMarks(out);
}

std::string TokensText(const SqlTokens& tokens, size_t first, size_t last) {
  std::string out;
  for (size_t i = first; i <= last && i < tokens.size(); ++i) {
    if (i > first) {
      const SqlToken before = tokens[i - 1];
      const SqlToken token = tokens[i];
      if (before.Offset + before.Text.size() != token.Offset) out += ' ';
    }
    out += tokens[i].Text;
  }
  return RestoreHiddenMarks(out);
}

}  // namespace tessary::sqltext
