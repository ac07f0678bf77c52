#pragma once
// Text written into GitHub-flavoured Markdown: SQL names and values escaped so that no "|", "*",
// "_", "<" or other mark in them starts a table cell, emphasis, a link or HTML.
#include <string>
#include <string_view>

namespace tessary::inline output {

// Every ASCII punctuation mark with a meaning in Markdown gets a backslash; line breaks become blanks.
std::string MarkdownEscape(std::string_view text);
// MarkdownEscape for a table cell; an empty text becomes a blank cell.
std::string MarkdownCell(std::string_view text);
// Author-written HTML (a description) kept as it is, but one paragraph: outer blanks and line
// breaks dropped, inner line breaks become <br>, and a "|" is escaped so that it cannot end a
// table cell.
std::string MarkdownHtmlInline(std::string_view html);
// A fenced code block whose fence is longer than any run of backticks in the code.
std::string MarkdownCodeBlock(std::string_view code, std::string_view language);
// A link text and target: [escaped text](target).
std::string MarkdownLink(std::string_view text, std::string_view target);

}  // namespace tessary::output
