#include "output/SourceLinks.h"

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline output {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '#' || u >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '@' || c == '$'; }

// The end of a delimited span that starts at i (a string, a quoted or bracketed name): the index
// after its closing mark, where a doubled closing mark stands for itself. kNone: it never closes.
size_t DelimitedEnd(std::string_view s, size_t i, char close, std::string* content) {
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != close) {
      if (content) *content += s[j];
    } else if (j + 1 < s.size() && s[j + 1] == close) {
      if (content) *content += close;
      ++j;
    } else {
      return j + 1;
    }
  }
  return kNone;
}

// The end of a block comment that starts at i; block comments nest.
size_t BlockCommentEnd(std::string_view s, size_t i) {
  int depth = 0;
  for (size_t j = i; j + 1 < s.size(); ++j) {
    if (s[j] == '/' && s[j + 1] == '*') {
      ++depth;
      ++j;
    } else if (s[j] == '*' && s[j + 1] == '/') {
      ++j;
      if (--depth == 0) return j + 1;
    }
  }
  return s.size();
}

// One part of a name at i (a word, "[...]" or "\"...\"") without its delimiters; kNone when there
// is none, or when its delimiter never closes.
size_t ReadPart(std::string_view s, size_t i, std::string& part, bool& bare) {
  part.clear();
  bare = false;
  if (i >= s.size()) return kNone;
  if (s[i] == '[') return DelimitedEnd(s, i, ']', &part);
  if (s[i] == '"') return DelimitedEnd(s, i, '"', &part);
  if (!IsNameStart(s[i])) return kNone;
  size_t j = i;
  while (j < s.size() && IsNameChar(s[j])) ++j;
  part.assign(s.substr(i, j - i));
  bare = true;
  return j;
}

struct Name {
  size_t end = kNone;
  std::string text;  // the parts joined by "."
  int parts = 0;
  bool bareWord = false;  // one part, not delimited
};

Name ReadName(std::string_view s, size_t i) {
  Name name;
  std::string part;
  bool bare = false;
  size_t at = ReadPart(s, i, part, bare);
  if (at == kNone) return name;
  name.text = part;
  name.parts = 1;
  name.bareWord = bare;
  while (at < s.size() && s[at] == '.') {
    const size_t next = ReadPart(s, at + 1, part, bare);
    if (next == kNone) break;
    name.text += "." + part;
    ++name.parts;
    name.bareWord = false;
    at = next;
  }
  name.end = at;
  return name;
}

bool IsExecKeyword(const Name& name) {
  return name.bareWord && (vb::EqualsNoCase(name.text, "exec") || vb::EqualsNoCase(name.text, "execute"));
}

}  // namespace

SourceLinks MarkCataloguedNames(std::string_view source, const std::function<std::string(const std::string&)>& pageOf) {
  std::string s;
  s.reserve(source.size());
  for (const char c : source)
    if (c != kLinkStart && c != kLinkEnd) s += c;

  SourceLinks links;
  links.Text.reserve(s.size());
  size_t copied = 0;
  bool afterExec = false;  // a bare name here is a procedure: EXEC [@status =] name
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '-' && next == '-') {
      const size_t lineEnd = s.find('\n', i);
      i = lineEnd == kNone ? s.size() : lineEnd;
    } else if (c == '/' && next == '*') {
      i = BlockCommentEnd(s, i);
    } else if (c == '\'') {
      const size_t end = DelimitedEnd(s, i, '\'', nullptr);
      i = end == kNone ? s.size() : end;
      afterExec = false;
    } else if (c == '@') {
      while (++i < s.size() && IsNameChar(s[i])) {
      }
    } else if (c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '[' || c == '"' || IsNameStart(c)) {
      const Name name = ReadName(s, i);
      if (name.end == kNone) break;  // a name that never closes runs to the end of the text
      if (IsExecKeyword(name)) {
        afterExec = true;
      } else {
        const std::string page = name.parts > 1 || afterExec ? pageOf(name.text) : std::string();
        if (!page.empty()) {
          links.Text.append(s, copied, i - copied);
          links.Text += kLinkStart;
          links.Text.append(s, i, name.end - i);
          links.Text += kLinkEnd;
          links.Targets.push_back(page);
          copied = name.end;
        }
        afterExec = false;
      }
      i = name.end;
    } else if (c >= '0' && c <= '9') {  // a number, letters in it too (1e5, 0x1F)
      while (++i < s.size() && IsNameChar(s[i])) {
      }
      afterExec = false;
    } else {
      ++i;
      afterExec = false;
    }
  }
  links.Text.append(s, copied, kNone);
  return links;
}

void InsertLinks(std::string& html, const std::vector<std::string>& targets) {
  std::string out;
  out.reserve(html.size() + targets.size() * 40);
  size_t next = 0;
  bool open = false;
  for (const char c : html) {
    if (c == kLinkStart) {
      if (next < targets.size() && !open) {
        out += "<a class='clsLink' href=\"" + HtmlEscape(targets[next++]) + "\">";
        open = true;
      }
    } else if (c == kLinkEnd) {
      if (open) out += "</a>";
      open = false;
    } else {
      out += c;
    }
  }
  if (open) out += "</a>";
  html = std::move(out);
}

}  // namespace tessary::output
