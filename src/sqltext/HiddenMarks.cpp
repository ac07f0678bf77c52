/*
 * Hides quote and comment marks inside protected SQL spans by swapping each for a reserved control
 * character of the same length, and turns those characters back afterwards. Each Hide function
 * chains literal replacements, covering every mark except the span's own delimiter.
 * RestoreHiddenMarks walks the text once, restoring each mark where it stands.
 */
#include "sqltext/HiddenMarks.h"

#include "foundation/VbText.h"

namespace tessary::inline sqltext {

namespace {

const std::string kApostrophe = "'";
const std::string kDoubleQuote = "\"";
const std::string kHiddenApostropheText(1, kHiddenApostrophe);
const std::string kHiddenDoubleQuoteText(1, kHiddenDoubleQuote);
// Only the star is swapped, so both block marks keep their two-character length.
const std::string kHiddenOpen = std::string("/") + kHiddenStar;
const std::string kHiddenClose = std::string(1, kHiddenStar) + "/";
// Two marks for the two dashes, so a hidden "--" is still two characters long.
const std::string kHiddenDashes(2, kHiddenDash);

std::string HideApostrophes(std::string_view t) { return vb::Replace(t, kApostrophe, kHiddenApostropheText); }
std::string HideDoubleQuotes(std::string_view t) { return vb::Replace(t, kDoubleQuote, kHiddenDoubleQuoteText); }
std::string HideBlockMarks(std::string_view t) {
  return vb::Replace(vb::Replace(t, "/*", kHiddenOpen), "*/", kHiddenClose);
}

}  // namespace

std::string HideInLineComment(std::string_view text) { return HideBlockMarks(HideDoubleQuotes(HideApostrophes(text))); }

std::string HideInSingleQuotes(std::string_view text) { return HideBlockMarks(HideDashes(HideDoubleQuotes(text))); }

std::string HideInDoubleQuotes(std::string_view text) { return HideBlockMarks(HideDashes(HideApostrophes(text))); }

std::string HideInBlockComment(std::string_view text) { return HideDashes(HideDoubleQuotes(HideApostrophes(text))); }

// Apostrophes go first, so all five marks end up hidden.
std::string HideInBrackets(std::string_view text) { return HideInSingleQuotes(HideApostrophes(text)); }

std::string HideDashes(std::string_view text) { return vb::Replace(text, "--", kHiddenDashes); }

std::string RestoreHiddenMarks(std::string_view text) {
  std::string out(text);
  // Each character is rewritten in place, so the result has the input's length.
  for (size_t i = 0; i < out.size(); ++i) {
    switch (out[i]) {
      case kHiddenApostrophe:
        out[i] = '\'';
        break;
      case kHiddenDoubleQuote:
        out[i] = '"';
        break;
      case kHiddenStar:
        out[i] = '*';
        break;
      case kHiddenDash:
        // Only a pair stands for "--"; a lone mark is left as it is.
        if (i + 1 < out.size() && out[i + 1] == kHiddenDash) {
          out[i] = out[i + 1] = '-';
          ++i;
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace tessary::sqltext
