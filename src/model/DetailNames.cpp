#include "model/DetailNames.h"

#include <algorithm>

#include "foundation/VbText.h"

namespace tessary::inline model {

namespace {
// Drops the apostrophes that quote the whole of s ('x' or N'x').
std::string_view Unquoted(std::string_view s) {
  if (s.size() > 2 && (s[0] == 'N' || s[0] == 'n') && s[1] == '\'') s.remove_prefix(1);
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
  return s;
}

// Nothing in a name without brackets, apostrophes and outer blanks is dropped by cleaning, and
// most names come that way.
bool NeedsNoCleaning(std::string_view name) {
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
  for (const char c : name)
    if (c == '[' || c == ']' || c == '\'') return false;
  return true;
}
}  // namespace

std::string CleanName(std::string_view untrimmed) {
  if (NeedsNoCleaning(untrimmed)) return std::string(untrimmed);
  const std::string trimmed = vb::Trim(untrimmed);
  const std::string_view name = Unquoted(trimmed);
  std::string kept, part;
  kept.reserve(name.size());
  // Apostrophes that quote a whole dotted part go; others are characters of the name.
  const auto endPart = [&] {
    kept += Unquoted(part);
    part.clear();
  };
  bool bracketed = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (bracketed) {
      // Inside [...] every character is part of the name; "]]" stands for "]".
      if (c != ']') {
        part += c;
      } else if (i + 1 < name.size() && name[i + 1] == ']') {
        part += c;
        ++i;
      } else {
        bracketed = false;
      }
    } else if (c == '[') {
      bracketed = true;
    } else if (c == '.') {
      endPart();
      kept += c;
    } else {
      part += c;  // a "]" outside brackets is a character of the name (a]b, once "[a]]b]" is read)
    }
  }
  endPart();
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

// A name that needs no cleaning is its own cleaned name, so its key is made in one copy.
std::string NameLookupKey(std::string_view name) {
  return NeedsNoCleaning(name) ? vb::LCase(name) : vb::LCase(CleanName(name));
}

// A name without brackets, apostrophes or outer blanks is its own cleaned name, so its key is its
// lower case, compared letter by letter; any other name is cleaned.
bool IsNameLookupKey(std::string_view name, std::string_view key) {
  const bool clean =
      name.find_first_of("[]'") == std::string_view::npos && !name.starts_with(' ') && !name.ends_with(' ');
  if (!clean) return NameLookupKey(name) == key;
  return name.size() == key.size() &&
         std::equal(name.begin(), name.end(), key.begin(), [](char n, char k) { return vb::LowerAscii(n) == k; });
}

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

DetailName& DetailName::operator=(std::string name) {
  if (!key_ && name != name_) key_ = Own(std::move(name_));
  name_ = std::move(name);
  if (key_ && *key_ == name_) key_.reset();
  return *this;
}

void DetailName::SetKey(std::string key) {
  if (key == name_) {
    key_.reset();
  } else if (key_) {
    *key_ = std::move(key);
  } else {
    key_ = Own(std::move(key));
  }
}

}  // namespace tessary::inline model
