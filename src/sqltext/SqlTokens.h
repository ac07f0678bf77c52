#pragma once
// T-SQL as a list of tokens: names (bare, [bracketed] or "quoted"), variables, string literals,
// numbers and punctuation, with comments and white space dropped. Block comments nest as the
// server reads them; a doubled closer stays inside a bracketed name or a literal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::inline sqltext {

enum class TokenKind : uint8_t { Word, QuotedName, Variable, String, Number, Symbol };

struct SqlToken {
  TokenKind Kind = TokenKind::Symbol;
  std::string_view Text;  // as written, delimiters included
  size_t Offset = 0;      // 0-based, in the text tokenised

  // A bare word equal to the keyword, whatever its case.
  bool Is(std::string_view keyword) const;
  bool IsSymbol(char c) const { return Kind == TokenKind::Symbol && Text.size() == 1 && Text[0] == c; }
  // A name part: a bare word or a delimited name.
  bool IsName() const { return Kind == TokenKind::Word || Kind == TokenKind::QuotedName; }
  // The name without its delimiters: "[Order Details]" -> "Order Details".
  std::string Unquoted() const;
};

// The tokens of a text, which must outlive them. A script has a token every few characters, so each
// is held as its place (8 bytes) and its kind (1 byte) and made whole when asked for. The text must
// be shorter than 4 GiB.
class SqlTokens {
 public:
  explicit SqlTokens(std::string_view text);
  size_t size() const { return spans_.size(); }
  // Defined here, as it is asked for in every loop over the tokens.
  SqlToken operator[](size_t i) const {
    const Span span = spans_[i];
    return {kinds_[i], text_.substr(span.Offset, span.Length), span.Offset};
  }
  // The tokens read from here on from text, which holds what the text they were made from held
  // (a copy of it, or the text where it stands now); a text of another length is refused.
  void ReadFrom(std::string_view text);

 private:
  struct Span {
    uint32_t Offset;
    uint32_t Length;
  };
  std::string_view text_;
  std::vector<Span> spans_;
  std::vector<TokenKind> kinds_;  // beside the places, which stay 8 bytes each
};

// The tokens from first to last (both included) as the text wrote them, white space and comments
// between them laid as single blanks.
std::string TokensText(const SqlTokens& tokens, size_t first, size_t last);

}  // namespace tessary::sqltext
