#include "sqltext/SqlTokens.h"

#include <cctype>

#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline sqltext {

namespace {

bool IsWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '#' || c == '@' || c == '$' || c >= 0x80;
}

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
  if (std::isspace(c)) return true;
  return c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;  // no-break space
}

}  // namespace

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

std::vector<SqlToken> TokeniseSql(std::string_view text) {
  std::vector<SqlToken> tokens;
  size_t i = 0;
  const auto push = [&](TokenKind kind, size_t end) {
    tokens.push_back({kind, text.substr(i, end - i), i});
    i = end;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (IsBlank(text, i)) {
      i += static_cast<unsigned char>(c) == 0xC2 ? 2 : 1;
    } else if (text.compare(i, 2, "--") == 0) {
      const size_t eol = text.find('\n', i);
      i = eol == std::string_view::npos ? text.size() : eol + 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = BlockCommentEnd(text, i);
    } else if (c == '[') {
      push(TokenKind::QuotedName, DelimitedEnd(text, i, ']'));
    } else if (c == '"') {
      push(TokenKind::QuotedName, DelimitedEnd(text, i, '"'));
    } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < text.size() && text[i + 1] == '\'')) {
      push(TokenKind::String, DelimitedEnd(text, c == '\'' ? i : i + 1, '\''));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
      push(TokenKind::Number, end);
    } else if (IsWordChar(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < text.size() && IsWordChar(static_cast<unsigned char>(text[end])) && !IsBlank(text, end)) ++end;
      push(c == '@' ? TokenKind::Variable : TokenKind::Word, end);
    } else {
      push(TokenKind::Symbol, i + 1);
    }
  }
  return tokens;
}

std::string TokensText(const std::vector<SqlToken>& tokens, size_t first, size_t last) {
  std::string out;
  for (size_t i = first; i <= last && i < tokens.size(); ++i) {
    if (i > first) {
      const SqlToken& before = tokens[i - 1];
      const bool adjacent = before.Offset + before.Text.size() == tokens[i].Offset;
      if (!adjacent) out += ' ';
    }
    out += tokens[i].Text;
  }
  return RestoreHiddenMarks(out);
}

}  // namespace tessary::sqltext
