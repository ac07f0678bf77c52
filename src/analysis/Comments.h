#pragma once
// Separating a batch into its code, laid on one line with single spaces, and its comments, which
// carry the documentation tags. Quote and comment marks inside comments and strings are expected
// hidden already; the comments come back with those marks still hidden.
#include <string>
#include <string_view>

#include "foundation/UserInterface.h"

namespace tessary::inline analysis {

// How the comment scans ask "is this position in code / in a string": Indexed answers from
// positions gathered once per text (linear); Plain rescans the text for every question and exists
// to show that both give the same results.
enum class CommentScan { Indexed, Plain };

// Returns the code; appends the comments (line comments after a line feed, block comments after
// CR LF; every line feed of the comments then becomes space CR LF).
std::string ExtractComments(UserInterface& host, std::string_view text, std::string& comments,
                            CommentScan scan = CommentScan::Indexed);
// The text with each "--" comment (through its line feed) replaced by spaces; a comment on the
// last line is cut off. Each comment is appended to comments.
std::string ExtractSingleLineComments(UserInterface& host, const std::string& text, std::string& comments,
                                      CommentScan scan = CommentScan::Indexed);
// The text without its block comments; an opener inside a string or another comment stays code,
// and an opener without a closer keeps the rest of the text in the code.
std::string RemoveOldStyleComments(UserInterface& host, const std::string& text, std::string& comments,
                                   CommentScan scan = CommentScan::Indexed);

}  // namespace tessary::analysis
