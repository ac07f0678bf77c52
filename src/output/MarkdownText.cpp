/*
 * Turns plain text, author HTML and code into pieces of GitHub-flavoured Markdown. It escapes each
 * Markdown mark, flattens line breaks so that text stays on one line of a paragraph or table row,
 * and picks a code fence longer than any backtick run in the code. MarkdownCell and MarkdownLink
 * build on MarkdownEscape; the other functions stand alone.
 */
#include "output/MarkdownText.h"

#include <algorithm>

namespace tessary::inline output {

namespace {

bool NeedsEscape(char c) {
  static constexpr std::string_view marks = "\\`*_[]<>#|~&";
  return marks.find(c) != std::string_view::npos;
}

}  // namespace

std::string MarkdownEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CRLF pair is taken as one break, so "a\r\nb" becomes "a b" rather than "a  b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      if (NeedsEscape(c)) out += '\\';
      out += c;
    }
  }
  return out;
}

std::string MarkdownCell(std::string_view text) {
  const std::string cell = MarkdownEscape(text);
  // Empty text, or text that is only blanks after escaping (such as "\n"), comes back as a single
  // blank.
  return cell.find_first_not_of(' ') == std::string::npos ? std::string(" ") : cell;
}

std::string MarkdownHtmlInline(std::string_view html) {
  // Line breaks around the text would become breaks around the paragraph or cell.
  constexpr std::string_view blanks = " \t\r\n";
  const size_t first = html.find_first_not_of(blanks);
  // Once first is found, find_last_not_of cannot fail. An all-blank input gives an empty view and
  // so an empty result.
  html = first == std::string_view::npos ? std::string_view()
                                         : html.substr(first, html.find_last_not_of(blanks) - first + 1);
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') ++i;
      out += "<br>";
    } else if (c == '|') {
      out += "\\|";
    } else {
      out += c;
    }
  }
  return out;
}

std::string MarkdownCodeBlock(std::string_view code, std::string_view language) {
  size_t longest = 0, run = 0;
  for (char c : code) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // Example: code holding a run of four backticks gets a five-backtick fence. Code without
  // backticks gets the least fence, three.
  const std::string fence(std::max<size_t>(3, longest + 1), '`');
  std::string body(code);
  // The closing fence must start its own line, so a missing final newline is added. Empty code
  // gives only the opening fence with its language, then the closing fence.
  if (!body.empty() && body.back() != '\n') body += '\n';
  return fence + std::string(language) + "\n" + body + fence + "\n";
}

std::string MarkdownLink(std::string_view text, std::string_view target) {
  // Only the text is escaped; the target goes in as given.
  return "[" + MarkdownEscape(text) + "](" + std::string(target) + ")";
}

}  // namespace tessary::output
