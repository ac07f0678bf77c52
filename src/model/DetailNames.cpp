#include "model/DetailNames.h"

#include "foundation/VbText.h"

namespace tessary {

std::string CleanName(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  for (char c : name) {
    if (c != '[' && c != ']' && c != '\'') kept += c;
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
