#include "model/DetailNames.h"

#include "foundation/VbText.h"

namespace tessary {

namespace {
// An apostrophe at either end of the name or of one of its dotted parts quotes it ('dbo.Get',
// N'x'); one inside a word ("doesn't", from a bracketed name already unwrapped) is a character of
// the name.
bool QuotesAPart(std::string_view name, size_t i) {
  const auto edge = [](char c) { return c == '.' || c == '[' || c == ']'; };
  return i == 0 || i + 1 == name.size() || edge(name[i - 1]) || edge(name[i + 1]) ||
         (i == 1 && (name[0] == 'N' || name[0] == 'n'));
}
}  // namespace

std::string CleanName(std::string_view untrimmed) {
  const std::string trimmed = vb::Trim(untrimmed);
  const std::string_view name = trimmed;
  std::string kept;
  kept.reserve(name.size());
  bool bracketed = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (bracketed) {
      // Inside [...] every character is part of the name; "]]" stands for "]".
      if (c != ']') {
        kept += c;
      } else if (i + 1 < name.size() && name[i + 1] == ']') {
        kept += c;
        ++i;
      } else {
        bracketed = false;
      }
    } else if (c == '[') {
      bracketed = true;
    } else if (c != ']' && !(c == '\'' && QuotesAPart(name, i))) {
      kept += c;
    }
  }
  return vb::Trim(kept);
}

namespace {
constexpr std::string_view kDynamicSql = "Dynamic SQL #";
}

std::string DynamicSqlName(int32_t ordinal) { return std::string(kDynamicSql) + std::to_string(ordinal); }

bool IsDynamicSqlName(std::string_view name) {
  return name.size() > kDynamicSql.size() && name.substr(0, kDynamicSql.size()) == kDynamicSql &&
         name.find_first_not_of("0123456789", kDynamicSql.size()) == std::string_view::npos;
}

std::string NameLookupKey(std::string_view name) { return vb::LCase(CleanName(name)); }

std::string OtherOwnerForm(const std::string& cleanedName) {
  if (vb::EqualsNoCase(vb::Left(cleanedName, 4), "dbo.")) return vb::Mid(cleanedName, 5);
  return "dbo." + cleanedName;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace tessary
