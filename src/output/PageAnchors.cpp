/*
 * Rewrites a finished page in one left-to-right pass. Anchoring stops at each '<' and turns a
 * section-title paragraph into an h2 with an id, or gives a row whose first cell is a key cell an
 * id. Between these edits it copies the unchanged text from the position held in copied. PageIds
 * is seeded with the ids the page already carries, so each id that Claim hands out is new on the
 * page. The section id most recently claimed prefixes the ids of the rows after it, so equal keys
 * in different sections get different ids.
 */
#include "output/PageAnchors.h"

#include "output/HtmlSanitizer.h"

namespace tessary::inline output {
namespace {

constexpr size_t kNone = std::string::npos;

// ASCII only: the bytes of UTF-8 sequences pass through unchanged, so slugs keep non-Latin letters
// as written.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the page's characters are lowered, so prefix must be given in lower case; a prefix that
// would run past the end never matches.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (at + prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[at + i]) != prefix[i]) return false;
  }
  return true;
}

// Only positions holding '<' are tested, so what must itself begin with '<'.
size_t FindNoCase(std::string_view s, std::string_view what, size_t from) {
  for (size_t at = s.find('<', from); at != kNone; at = s.find('<', at + 1)) {
    if (StartsWithNoCase(s, at, what)) return at;
  }
  return kNone;
}

// The value of an id attribute that starts at at (just after "id="), or empty.
std::string IdValue(std::string_view page, size_t at) {
  // Only a quoted value counts; an unquoted value, or one whose closing quote is missing, gives
  // empty, which PageIds skips.
  if (at >= page.size() || (page[at] != '"' && page[at] != '\'')) return {};
  const size_t end = page.find(page[at], at + 1);
  return end == kNone ? std::string() : std::string(page.substr(at + 1, end - at - 1));
}

// A section title: <p class='clsSectionHeader'>Title</p> (a result set's title has blanks after it).
constexpr std::string_view kSectionStarts[] = {"<p class='clsSectionHeader'>", "<p class=\"clsSectionHeader\">"};

size_t SectionStartLength(std::string_view page, size_t at) {
  for (const std::string_view start : kSectionStarts) {
    // Compared exactly, so only these two spellings of the class are taken as section titles.
    if (page.compare(at, start.size(), start) == 0) return start.size();
  }
  return 0;
}

class Anchoring {
 public:
  // An extra eighth of the page's size leaves room for the added ids and the longer heading tags.
  explicit Anchoring(const std::string& page) : page_(page), ids_(page) { out_.reserve(page.size() + page.size() / 8); }

  std::string Run() {
    size_t copied = 0;
    for (size_t at = page_.find('<'); at != kNone;) {
      size_t next = kNone;
      if (const size_t length = SectionStartLength(page_, at); length > 0) {
        next = Heading(at, length, copied);
      } else if (StartsWithNoCase(page_, at, "<tr")) {
        next = Row(at, copied);
      }
      // A handler returns where scanning resumes; kNone means nothing was taken at this '<', so
      // the scan moves on by one character.
      at = page_.find('<', next == kNone ? at + 1 : next);
    }
    out_.append(page_, copied, kNone);
    return std::move(out_);
  }

 private:
  // <p class='clsSectionHeader'>Title</p> -> <h2 class='clsSectionHeader' id="title">Title ...</h2>.
  size_t Heading(size_t at, size_t length, size_t& copied) {
    const size_t close = page_.find("</p>", at + length);
    // A title with no closing </p> is left as it is.
    if (close == kNone) return kNone;
    const std::string title(page_, at + length, close - at - length);
    const std::string text = HtmlToText(title);
    // Remembered so that the rows following this heading get this section's id as their prefix.
    section_ = ids_.Claim(AnchorSlug(text));
    out_.append(page_, copied, at - copied);
    out_ += SectionHeading(section_, title);
    // Four is the length of "</p>"; the closing tag is dropped because SectionHeading supplies its
    // own </h2>.
    copied = close + 4;
    return copied;
  }

  // A row whose first cell is a key cell gets an id made of its section and the cell's text.
  size_t Row(size_t at, size_t& copied) {
    const size_t rowEnd = page_.find('>', at);
    if (rowEnd == kNone) return kNone;
    const std::string_view rowTag(page_.data() + at, rowEnd - at);
    // A row that has its own id keeps it; only the forms " id=" and " ID=" are checked.
    if (rowTag.find(" id=") != kNone || rowTag.find(" ID=") != kNone) return rowEnd;
    size_t cell = rowEnd + 1;
    while (cell < page_.size() && (page_[cell] == ' ' || page_[cell] == '\r' || page_[cell] == '\n')) ++cell;
    if (!StartsWithNoCase(page_, cell, "<td")) return rowEnd;
    const size_t cellTagEnd = page_.find('>', cell);
    if (cellTagEnd == kNone) return kNone;
    if (std::string_view(page_.data() + cell, cellTagEnd - cell).find("clsTableBorderKey") == kNone) return rowEnd;
    const size_t cellEnd = FindNoCase(page_, "</td", cellTagEnd);
    if (cellEnd == kNone) return kNone;
    const std::string text = HtmlToText(std::string_view(page_.data() + cellTagEnd + 1, cellEnd - cellTagEnd - 1));
    // Under a section with the id "parameters", a key cell holding "@CustomerID" gives
    // "parameters-customerid"; before any section the prefix is "row".
    const std::string id = ids_.Claim((section_.empty() ? "row" : section_) + "-" + AnchorSlug(text));
    out_.append(page_, copied, rowEnd - copied);
    out_ += " id=\"" + id + "\"";
    // The id goes in just before the row tag's '>', which stays uncopied until the next edit or
    // the end; scanning resumes at the cell's closing tag.
    copied = rowEnd;
    return cellEnd;
  }

  const std::string& page_;
  PageIds ids_;
  std::string out_;
  std::string section_;  // the id of the section the rows belong to
};

}  // namespace

std::string AnchorSlug(std::string_view text) {
  std::string slug;
  bool gap = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '[' || c == ']' || c == '"' || c == '\'' || c == '`' || c == '@') continue;  // delimiters of names
    const bool nbsp = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    const bool kept = !nbsp && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '_' || c == '.' || c >= 0x80);
    if (!kept) {
      // A gap is only noted once the slug has text, so no slug starts with "-"; the dash itself is
      // written only before the next kept character, so none ends with one either.
      gap = !slug.empty();
      // Both bytes of the UTF-8 no-break space (C2 A0) act as a single separator; every other byte
      // of 0x80 or above is kept as a letter.
      if (nbsp) ++i;
      continue;
    }
    if (gap) slug += '-';
    gap = false;
    slug += Lower(static_cast<char>(c));
  }
  return slug.empty() ? "x" : slug;
}

PageIds::PageIds(std::string_view page) {
  // Only the lower-case form with a blank before it is seen here.
  for (size_t at = page.find(" id="); at != kNone; at = page.find(" id=", at + 4)) {
    const std::string id = IdValue(page, at + 4);
    if (!id.empty()) taken_.insert(id);
  }
}

std::string PageIds::Claim(const std::string& wanted) {
  if (taken_.insert(wanted).second) return wanted;
  // The suffixes tried for a name are not tried again: a name repeated on a page costs no more each time.
  int& n = nextSuffix_.try_emplace(wanted, 2).first->second;
  std::string id;
  do id = wanted + "-" + std::to_string(n++);
  while (!taken_.insert(id).second);
  return id;
}

std::string SectionHeading(const std::string& id, const std::string& titleHtml) {
  return "<h2 class='clsSectionHeader' id=\"" + id + "\">" + titleHtml + "</h2>";
}

std::string AddPageAnchors(const std::string& page) { return Anchoring(page).Run(); }

}  // namespace tessary::inline output
