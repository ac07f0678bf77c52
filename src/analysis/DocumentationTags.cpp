#include "analysis/DocumentationTags.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "analysis/ParameterAnalysis.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/Rounding.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Spaces only, as the tags' texts are trimmed everywhere.
std::string_view TrimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The comments after a match, trimmed. A view, so that many tags in long comments cost no copies.
std::string_view TrimmedAfter(const std::string& text, const RegexMatch& m) {
  return TrimSpaces(std::string_view(text).substr(static_cast<size_t>(m.FirstIndex + m.Length)));
}

// Where the trimmed text after a match begins in the whole text.
size_t TrimmedStart(const std::string& text, const RegexMatch& m) {
  const auto after = static_cast<size_t>(m.FirstIndex + m.Length);
  const size_t first = text.find_first_not_of(' ', after);
  return first == std::string::npos ? text.size() : first;
}

// The end tags of one kind of block, for blocks asked in the order of their begin tags: each
// part of the comments is searched once, however many begin tags there are.
class EndTags {
 public:
  EndTags(const std::string& comments, const RegExp& end) : comments_(comments), end_(end) {}
  // The first end tag at or after from; false when there is none.
  bool From(size_t from, RegexMatch& out) {
    const auto foundAt = static_cast<size_t>(found_.FirstIndex);
    if (!searched_ || from < searchedFrom_ || (any_ && from > foundAt)) {
      searched_ = true;
      searchedFrom_ = from;
      any_ = end_.MatchAt(comments_, from, found_);
    }
    out = found_;
    return any_;
  }

 private:
  const std::string& comments_;
  const RegExp& end_;
  bool searched_ = false, any_ = false;
  size_t searchedFrom_ = 0;
  RegexMatch found_;
};

// A block's end tag, when it comes before the next begin tag of its kind (at limit): a begin tag
// inside a block that is still open starts a block of its own, so that blocks never overlap and
// their texts together are never longer than the comments.
std::optional<size_t> ClosingTag(EndTags& ends, size_t from, size_t limit) {
  RegexMatch end;
  if (!ends.From(from, end) || static_cast<size_t>(end.FirstIndex) >= limit) return std::nullopt;
  return static_cast<size_t>(end.FirstIndex);
}

// Where the comment block that holds position `from` ends (at limit at the latest). In the
// comments, each comment begins on a line of its own: a run of "--" lines (with the blank lines
// between them) is one block, a "/*" comment runs to the next line that begins another comment;
// a line that holds another tag ends it as well.
size_t CommentBlockEnd(std::string_view comments, size_t from, size_t limit) {
  const auto opens = [&](size_t line, std::string_view mark) {
    const size_t first = comments.find_first_not_of(' ', line);
    return first != std::string_view::npos && first < limit && comments.substr(first, 2) == mark;
  };
  const size_t ownLine = comments.rfind('\n', from);
  const bool lineComments = opens(ownLine == std::string_view::npos ? 0 : ownLine + 1, "--");
  for (size_t feed = comments.find('\n', from); feed != std::string_view::npos && feed < limit;
       feed = comments.find('\n', feed + 1)) {
    const size_t line = feed + 1;
    const size_t first = comments.find_first_not_of(' ', line);
    const bool blank = first == std::string_view::npos || comments[first] == '\r' || comments[first] == '\n';
    if (lineComments ? !blank && !opens(line, "--") : opens(line, "--") || opens(line, "/*")) return line;
    // A line that holds another tag ends the block too.
    const size_t lineEnd = std::min(comments.find('\n', line), limit);
    if (comments.substr(line, lineEnd - line).find("##") != std::string_view::npos) return line;
  }
  return limit;
}

// The text of a block from `from`: up to its end tag as written, or, without one, to the end of
// its comment block, trimmed of the blanks and line breaks there.
std::string_view BlockText(std::string_view comments, EndTags& ends, size_t from, size_t next) {
  if (const auto end = ClosingTag(ends, from, next)) return comments.substr(from, std::max(*end, from) - from);
  size_t to = CommentBlockEnd(comments, from, next);
  // Cut at the next begin tag: its line's "--" belongs to it.
  if (const size_t line = comments.rfind('\n', to == 0 ? 0 : to - 1);
      to == next && line != std::string_view::npos && line >= from &&
      comments.substr(line + 1, to - line - 1).find_first_not_of(" -") == std::string_view::npos)
    to = line + 1;
  std::string_view rest = comments.substr(from, std::max(to, from) - from);
  const size_t last = rest.find_last_not_of(" \t\r\n");
  return last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
}

// The line of a name-and-text tag. It stops before the line break, so that a description does not
// end with a carriage return.
std::string_view LineOf(std::string_view t) {
  const auto p = t.find(kCrLf);
  return p == std::string_view::npos ? t : t.substr(0, p);
}

// Before the first CR LF when that pair stands after the first character.
std::string_view BeforeLineBreakAfterFirst(std::string_view t) {
  const auto p = t.find(kCrLf);
  return p != std::string_view::npos && p >= 1 ? t.substr(0, p) : t;
}

struct NameAndText {
  std::string name, text;
  bool separated = false;
};

// Splits at "^^" when the text holds it, otherwise at the first space.
NameAndText SplitNameAndText(std::string_view t) {
  const bool carets = t.find("^^") != std::string_view::npos;
  const std::string_view sep = carets ? "^^" : " ";
  const auto s = t.find(sep);
  if (s == std::string_view::npos) return {{}, std::string(t), false};
  return {std::string(TrimSpaces(t.substr(0, s))), std::string(TrimSpaces(t.substr(s + sep.size()))), true};
}

std::string CleanedName(std::string name, bool stripAt) {
  StripDelimiters(name, stripAt, true);
  return name;
}

// Appends in place, so that many tags for one item cost their text and no more.
template <class Text>
void AppendSpaced(Text& text, const std::string& more) {
  if (text.empty()) {
    text = more;
  } else {
    text += " ";
    text += more;
  }
}

// An existing name gets the description appended; a new one is added when addNew.
void StoreAttributedHelp(Attributes& list, const std::string& name, const std::string& description, bool addNew) {
  if (name.empty()) return;
  if (list.Exists(name)) {
    const auto item = list.Item(name);
    item->Value += " " + description;
  } else if (addNew) {
    list.Add(name, description);
  }
}

void ReadAttributedLineTags(UserInterface& host, const std::string& pattern, const std::string& comments,
                            Attributes& list, bool addNew, bool stripAt) {
  for (const auto& m : Regex(pattern).Execute(comments)) {
    host.Yield();
    const std::string_view t = LineOf(TrimmedAfter(comments, m));
    NameAndText parts = SplitNameAndText(t);
    // A tag without a separator names a parameter without a description.
    if (!parts.separated) {
      parts.name = std::string(TrimSpaces(t));
      parts.text.clear();
    }
    StoreAttributedHelp(list, CleanedName(parts.name, stripAt), parts.text, addNew);
  }
}

// A block without its end tag ends with its own comment block (or at the next begin tag).
void ReadAttributedBlockTags(UserInterface& host, const std::string& pattern, const std::string& endTag,
                             const std::string& comments, Attributes& list, bool addNew, bool stripAt) {
  const auto begins = Regex(pattern).Execute(comments);
  EndTags ends(comments, Regex(endTag));
  for (size_t i = 0; i < begins.size(); ++i) {
    host.Yield();
    const RegexMatch& m = begins[i];
    const std::string head = vb::Trim(vb::Left(m.Value, vb::InStrRev(m.Value, "^^") - 1));
    const int32_t space = vb::InStr(head, " ");
    const std::string name = space ? vb::Trim(vb::Mid(head, space + 1)) : head;
    const size_t next = i + 1 < begins.size() ? static_cast<size_t>(begins[i + 1].FirstIndex) : comments.size();
    const std::string description(BlockText(comments, ends, TrimmedStart(comments, m), next));
    StoreAttributedHelp(list, CleanedName(name, stripAt), description, addNew);
  }
}

// One ##RS / ##RSD tag: the result set it addresses and its text.
struct ResultSetTag {
  std::string key;
  std::string text;
};

// A block without its end tag ends with its own comment block (or at the next tag of its kind).
std::vector<ResultSetTag> ReadResultSetTags(UserInterface& host, const std::string& comments,
                                            const std::string& pattern, const std::string& endPattern) {
  std::vector<ResultSetTag> tags;
  const auto matches = Regex(pattern).Execute(comments);
  EndTags ends(comments, Regex(endPattern));
  for (size_t i = 0; i < matches.size(); ++i) {
    host.Yield();
    const RegexMatch& m = matches[i];
    const std::string& digit = m.SubMatches.size() > 1 ? m.SubMatches[1] : std::string();
    std::string_view t = TrimmedAfter(comments, m);
    const bool block = !m.SubMatches.empty() && !m.SubMatches[0].empty();
    if (block) {
      const size_t next = i + 1 < matches.size() ? static_cast<size_t>(matches[i + 1].FirstIndex) : comments.size();
      t = BlockText(comments, ends, TrimmedStart(comments, m), next);
    } else if (const auto p = t.find(kCrLf); p != std::string_view::npos) {
      t = t.substr(0, p);
    }
    tags.push_back({digit.empty() ? "1" : digit, std::string(t)});
  }
  return tags;
}

void AddColumnHelp(ResultSets& resultSets, const ResultSetTag& tag, bool override) {
  const NameAndText parts = SplitNameAndText(tag.text);
  if (!parts.separated) return;
  std::string column = CleanedName(parts.name, false);
  if (column.empty()) return;
  if (column.find(' ') != std::string::npos) column = "'" + column + "'";
  if (override && !resultSets.Exists(tag.key)) resultSets.Add(tag.key, "");
  if (!resultSets.Exists(tag.key)) return;
  Attributes& columns = *resultSets.Item(tag.key)->Columns;
  if (!columns.Exists(column)) {
    if (override) columns.Add(column, parts.text);
    return;
  }
  AppendSpaced(columns.Item(column)->Value, parts.text);
}

// The value of ##II: a number that rounds to 1..42, else 0 (not set).
int32_t IconNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !vb::Trim(end).empty() || !std::isfinite(value)) return 0;
  const double rounded = RoundHalfEven(value);
  return rounded >= 1 && rounded <= 42 ? static_cast<int32_t>(rounded) : 0;
}

void AddExecutedProcedureHelp(UserInterface& host, ProcDetail& proc, const std::string& comments) {
  for (const auto& m : Regex("##EP\\b").Execute(comments)) {
    host.Yield();
    const std::string_view t =
        LineOf(TrimSpaces(std::string_view(comments).substr(static_cast<size_t>(m.FirstIndex) + 4)));
    const NameAndText parts = SplitNameAndText(t);
    if (!parts.separated) continue;  // no name: nothing to describe
    const std::string name = CleanedName(parts.name, false);
    if (name.empty()) continue;
    if (proc.Execs->Exists(name)) {
      const auto item = proc.Execs->Item(name);
      item->Value += " " + parts.text;
    } else if (proc.Override) {
      proc.Execs.Edit().Add(name, parts.text);
    }
  }
}

std::string_view TrimLineBreaks(std::string_view t) {
  const size_t first = t.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
}

// An example is SQL, shown as text: the block form keeps the lines between its tags as written
// (no <pre> or <morvane:SQL> mark-up is read in it).
std::string ExampleBlock(const RegExp& begin, const std::string& comments) {
  std::string result;
  const auto begins = begin.Execute(comments);
  EndTags ends(comments, Regex("(--)?\\s*##EX_END\\b"));
  for (size_t i = 0; i < begins.size(); ++i) {
    const size_t from = TrimmedStart(comments, begins[i]);
    const size_t next = i + 1 < begins.size() ? static_cast<size_t>(begins[i + 1].FirstIndex) : comments.size();
    const auto end = ClosingTag(ends, from, next);
    if (!end) continue;  // a begin tag without its end tag adds nothing
    const std::string_view lines = TrimLineBreaks(std::string_view(comments).substr(from, std::max(*end, from) - from));
    if (lines.empty()) continue;
    if (!result.empty()) result += kCrLf;
    result += lines;
  }
  return RestoreHiddenMarks(result);
}

// A tag addressed to one procedure ("##EX dbo.GetOrder ^^ ..."). Its pattern holds the procedure's
// name, so it is compiled for this procedure alone instead of joining the process-wide cache of
// patterns, which would grow with every procedure of the run; comments without the tag need none.
class TargetedTag {
 public:
  TargetedTag(const std::string& tag, const std::string& target, const std::string& comments) {
    if (vb::InStr(comments, tag, vb::Compare::Text) != 0)
      pattern_ = std::make_unique<RegExp>(tag + "\\s+" + target, RxGlobal | RxIgnoreCase);
  }
  std::string SingleItem(UserInterface& host, const std::string& separator, const std::string& comments) const {
    return pattern_ ? GetSingleItemComment(host, *pattern_, separator, comments) : std::string();
  }
  std::string ExampleBlock(const std::string& comments) const {
    return pattern_ ? tessary::ExampleBlock(*pattern_, comments) : std::string();
  }

 private:
  std::unique_ptr<RegExp> pattern_;
};

// Several example lines stay lines of one example.
std::string TargetedExample(UserInterface& host, const std::string& target, const std::string& comments) {
  std::string e = TargetedTag("##EX", target, comments).SingleItem(host, std::string(kCrLf), comments);
  if (e.empty()) e = TargetedTag("##EX_BEGIN", target, comments).ExampleBlock(comments);
  if (e.empty()) e = GetSingleItemComment(host, "##EX\\b", std::string(kCrLf), comments);
  return std::string(TrimLineBreaks(e));
}

// Field: a std::string or a SparseText.
template <class Text>
void AppendTrimmed(Text& field, const std::string& more) {
  if (!more.empty()) field = vb::Trim(field + " " + more);
}

}  // namespace

std::string GetSingleItemComment(UserInterface& host, const std::string& pattern, const std::string& separator,
                                 const std::string& comments) {
  return GetSingleItemComment(host, Regex(pattern), separator, comments);
}

std::string GetSingleItemComment(UserInterface& host, const RegExp& pattern, const std::string& separator,
                                 const std::string& comments) {
  return WithPrefix(
      "modHelper::GetSingleItemComment::", [&] { return " Tag: " + pattern.Pattern(); },
      [&] {
        std::string result;
        for (const auto& m : pattern.Execute(comments)) {
          host.Yield();
          std::string_view t = TrimmedAfter(comments, m);
          const auto p = t.find(kCrLf);
          if (p != std::string_view::npos && p >= 1)
            t = TrimSpaces(t.substr(0, p));
          else if (t.size() > 1)
            t = {};
          if (!t.empty()) result += separator + std::string(t);
        }
        return result;
      });
}

std::string GetBlockComment(const ColourTables& colours, const std::string& beginPattern, const std::string& endPattern,
                            const std::string& text) {
  return WithPrefix("modHelper::GetBlockComment::" + beginPattern + "::", [&] {
    const auto begins = Regex(beginPattern).Execute(text);
    if (begins.empty()) return std::string();
    std::string result;
    EndTags ends(text, Regex(endPattern));
    for (size_t i = 0; i < begins.size(); ++i) {
      const size_t from = TrimmedStart(text, begins[i]);
      const size_t next = i + 1 < begins.size() ? static_cast<size_t>(begins[i + 1].FirstIndex) : text.size();
      // A begin tag without its end tag adds nothing.
      if (const auto end = ClosingTag(ends, from, next))
        result += " " + text.substr(from, std::max(*end, from) - from);
    }
    ProcessPRE(result);
    ProcessMorvaneTag(colours, result, "SQL");
    result = vb::Replace(vb::Replace(result, "\n", ""), "\r", "");
    return RestoreHiddenMarks(result);
  });
}

void ParseAttributedHelpTag(UserInterface& host, const std::string& linePattern, const std::string& comments,
                            Attributes& list, bool addNew, const std::string& blockPattern, const std::string& endTag,
                            bool stripAt) {
  WithPrefix("modHelper::ParseAttributedHelpTag::", [&] {
    ReadAttributedLineTags(host, linePattern, comments, list, addNew, stripAt);
    ReadAttributedBlockTags(host, blockPattern, endTag, comments, list, addNew, stripAt);
  });
}

void ParseResultSetHelpTag(UserInterface& host, const std::string& comments, ResultSets& resultSets, bool override) {
  WithPrefix("modHelper::ParseResultSetHelpTag::", [&] {
    for (const auto& tag : ReadResultSetTags(host, comments, "##RS(_BEGIN)?([0-9])*\\b", "##RS_END[0-9]*\\b"))
      AddColumnHelp(resultSets, tag, override);
    for (const auto& tag : ReadResultSetTags(host, comments, "##RSD(_BEGIN)?([0-9])*\\b", "##RSD_END[0-9]*\\b")) {
      if (!resultSets.Exists(tag.key)) continue;
      const auto rs = resultSets.Item(tag.key);
      AppendSpaced(rs->Description, tag.text);
    }
  });
}

void AddHelp(UserInterface& host, const ColourTables& colours, ProcDetail& proc, const std::string& comments) {
  WithPrefix("ProcDetail::AddHelp::", [&] {
    // Every tag begins with "##": comments without one add nothing, and the patterns that name the
    // procedure need not be compiled (they are the only patterns made anew for every procedure).
    if (comments.find("##") == std::string::npos) return;
    // Tags may name the procedure they are meant for: "##EX dbo.GetOrder ^^ exec dbo.GetOrder 5".
    const std::string target = GetObjectExpressionQuery(proc.Name) + "\\s*\\^\\^\\s*";

    if (const std::string example = TargetedExample(host, target, comments); !example.empty()) {
      std::string& examples = proc.EditExtras().Example;
      examples = examples.empty() ? example : examples + std::string(kCrLf) + example;
    }

    std::string seeAlso = TargetedTag("##SA", target, comments).SingleItem(host, ";", comments);
    if (seeAlso.empty()) seeAlso = GetSingleItemComment(host, "##SA\\b", ";", comments);
    if (!seeAlso.empty()) AppendTrimmed(proc.EditExtras().SeeAlso, seeAlso);

    std::string description = GetSingleItemComment(host, "##BD\\b", " ", comments);
    if (description.empty()) description = GetBlockComment(colours, "##BD_BEGIN\\s+", "(--)?\\s*##BD_END\\b", comments);
    AppendTrimmed(proc.Description, description);

    Attributes parameters;
    parameters.SetTrimString(false);  // a long description must reach the parameter whole
    ParseAttributedHelpTag(host, "##PD\\b", comments, parameters, true, "##PD_BEGIN\\s+(@?\\b\\S+\\b\\s*)*\\^\\^\\s*",
                           "##PD_END", true);
    AddParameterHelp(*proc.ParameterDetails, parameters, proc.Override);

    ParseAttributedHelpTag(host, "##RD\\b", comments, proc.ReturnValues.Edit(), proc.Override,
                           "##RD_BEGIN\\s+(\\b\\S+\\b\\s*)*\\^\\^\\s*", "##RD_END", false);
    ParseResultSetHelpTag(host, comments, *proc.ResultSets, proc.Override);

    if (const int32_t icon =
            IconNumber(vb::Trim(TargetedTag("##II", target, comments).SingleItem(host, " ", comments))))
      proc.IconIndex = icon;

    AddExecutedProcedureHelp(host, proc, comments);
  });
}

std::string GetPageHeaderHelp(const ColourTables& colours, const std::string& projectPageHeader,
                              const std::string& comments) {
  return WithPrefix("HTMLGenerator::GetPageHeaderHelp::", [&] {
    const auto lines = Regex("##PH\\b").Execute(comments);
    if (lines.empty()) {
      const std::string block = GetBlockComment(colours, "##PH_BEGIN\\s+", "##PH_END\\b", comments);
      return block.empty() ? projectPageHeader : block;
    }
    std::string header;
    for (const auto& m : lines) {
      const std::string_view t = BeforeLineBreakAfterFirst(
          TrimSpaces(std::string_view(comments).substr(static_cast<size_t>(m.FirstIndex) + 4)));
      header += " " + std::string(t);
    }
    return header;
  });
}

namespace {

// The group an ##AT tag names: the text before "^^", else before the first space, else before
// the first line break, else all of it.
std::string AppliesToGroup(std::string_view t) {
  for (const std::string_view sep : {std::string_view("^^"), std::string_view(" "), kCrLf}) {
    if (const auto p = t.find(sep); p != std::string_view::npos) return std::string(TrimSpaces(t.substr(0, p)));
  }
  return std::string(t);
}

}  // namespace

void AddAppliesToHelp(UserInterface& host, const Attributes& groups, Catalogue& catalogue, const std::string& comments,
                      const std::string& procName) {
  WithPrefix("HTMLGenerator::AddAppliesToHelp::", [&] {
    if (procName.empty()) return;
    for (const auto& m : Regex("##AT\\b").Execute(comments)) {
      host.Yield();
      const std::string group = AppliesToGroup(BeforeLineBreakAfterFirst(TrimmedAfter(comments, m)));
      if (!catalogue.Procs.Exists(procName, true) || !groups.Exists(group)) continue;
      const std::string member = "\r\n" + procName + "\t" + catalogue.Procs.Item(procName, true)->HTMLFileName();
      if (catalogue.AppliesToMembers.Exists(group)) {
        const auto item = catalogue.AppliesToMembers.Item(group);
        item->Value += member;
      } else {
        catalogue.AppliesToMembers.Add(groups.Item(group)->Key, member);
      }
    }
  });
}

}  // namespace tessary::analysis
