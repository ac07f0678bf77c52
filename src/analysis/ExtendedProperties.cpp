#include "analysis/ExtendedProperties.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

// The arguments after the property name, in the order of the call.
enum Argument { Value, Level0Type, Level0Name, Level1Type, Level1Name, Level2Type, Level2Name, ArgumentCount };

struct PropertyCall {
  std::array<std::string, ArgumentCount> args;
  bool complete = true;  // false when a level type had no name after it
};

std::string_view TrimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The start of a call and its property name, by position or as "@name = ": the same in a batch's test
// and in the reading of its calls.
constexpr const char* kPropertyCall =
    "\\bexec(ute)?\\s+((\\[?sys\\]?|\\[?dbo\\]?)\\.)?\\[?sp_addextendedproperty\\]?\\s+(@(name|functname)\\s*=\\s*)?"
    "(N?[\"'\\[]ms_description[\"'\\]]|\\bms_description\\b)\\s*";

// The argument that a named one ("@level0name = N'sales'") stands for, and the length of its
// "@name =" part; {Value, 0} when the argument is given by position.
std::pair<int, size_t> NamedArgument(std::string_view rest) {
  static constexpr std::array<std::string_view, ArgumentCount> kNames = {
      "@value", "@level0type", "@level0name", "@level1type", "@level1name", "@level2type", "@level2name"};
  size_t end = 1;
  while (end < rest.size() && (vb::IsAlnum(rest[end]) || rest[end] == '_')) ++end;
  const size_t equals = rest.find_first_not_of(' ', end);
  if (rest.empty() || rest.front() != '@' || equals == std::string_view::npos || rest[equals] != '=') return {Value, 0};
  const size_t length = rest.find_first_not_of(' ', equals + 1);
  const auto name = std::find_if(kNames.begin(), kNames.end(),
                                 [&](std::string_view n) { return vb::EqualsNoCase(n, rest.substr(0, end)); });
  return {static_cast<int>(name - kNames.begin()), length == std::string_view::npos ? rest.size() : length};
}

// Reads up to seven comma-separated expressions from the front of rest (a view: a batch of many
// calls is read without copying its text for every argument), each by position or by name.
PropertyCall ReadArguments(const std::string& inputName, std::string_view rest) {
  PropertyCall call;
  for (int i = Value; i < ArgumentCount; ++i) {
    const auto [named, nameLength] = NamedArgument(rest);
    const int slot = nameLength > 0 ? named : i;
    rest.remove_prefix(nameLength);
    std::string argument = GetExpression(rest, "MS_Description");
    rest = TrimSpaces(rest.substr(std::min(rest.size(), argument.size())));
    if (slot < ArgumentCount) call.args[slot] = std::move(argument);
    if (i == Level2Name) break;
    if (!rest.empty() && rest.front() == ',') {
      rest = TrimSpaces(rest.substr(1));
      continue;
    }
    if (i == Level0Type || i == Level1Type || i == Level2Type) {
      WriteLog("Attempt to obtain Enterprise Manager descriptions failed reading the Level " + std::to_string(i / 2) +
                   " Type in file [" + inputName + "].  Property was not added.",
               LogAlways);
      call.complete = false;
    } else if (i == Level1Name) {
      WriteLog("Got Level 1", LogAlways);
    }
    break;
  }
  return call;
}

// The description text of the value: N prefix, outer apostrophes and doubled apostrophes undone.
// MS_Description is plain text, so it goes into the HTML descriptions escaped.
std::string DescriptionOf(std::string value) {
  if (vb::LCase(vb::Left(value, 2)) == "n'") value = vb::Mid(value, 2);
  if (vb::Left(value, 1) == "'") value = vb::Trim(vb::Mid(value, 2));
  if (vb::Right(value, 1) == "'") value = vb::Trim(vb::Left(value, vb::Len(value) - 1));
  return HtmlEscape(vb::Replace(value, "''", "'"));
}

std::string Stripped(std::string text, bool stripAt) {
  StripDelimiters(text, stripAt, true);
  return text;
}

// N'@id' loses its quotes first and only then its "@", so the name is found written either way.
std::string ParameterName(const std::string& text) { return Stripped(Stripped(text, true), true); }

void LogUnsupportedLevel1(const std::string& type) {
  WriteLog("The MS_Description level 1 operand of [" + type +
               "] is not supported.  Associated documentation will not be added",
           LogAlways);
}

// The record of a described procedure, with the batch added to its source; null (logged) when the
// type is not a procedure or the procedure was not analysed.
ProcDetailPtr DescribedProcedure(ProcDetails& procs, const std::string& type, const std::string& name,
                                 const std::string& source) {
  if (vb::LCase(type) != "procedure") {
    LogUnsupportedLevel1(type);
    return nullptr;
  }
  if (!procs.Exists(name, true)) {
    WriteLog("The procedure [" + name +
                 "] has not be processed.  Enterprise manager documentation will not be added for it.",
             LogAlways);
    return nullptr;
  }
  auto proc = procs.Item(name, true);
  proc->Source += "\r\n" + source;
  return proc;
}

// A description already given (by a tag, or an earlier property) is kept. Text: a plain or a
// sparse text.
template <class Text>
void Fill(Text& description, const std::string& text) {
  if (description.empty()) description = text;
}

void Fill(ParameterDetail& parameter, const std::string& text) {
  if (parameter.Description().empty()) parameter.SetDescription(text);
}

void DescribeParameter(ProcDetail& proc, const std::string& procName, const std::string& type,
                       const std::string& parameter, const std::string& description) {
  if (vb::LCase(type) != "parameter") {
    WriteLog("The MS_Description level 2 operand of [" + type + "] on stored procedure [" + procName +
                 "] is not supported.  Associated documentation will not be added",
             LogAlways);
    return;
  }
  if (!proc.ParameterDetails->Exists(parameter)) {
    WriteLog("The parameter [" + parameter + "] of stored procedure [" + procName +
                 "] has not be processed.  Enterprise manager documentation will not be added for it.",
             LogAlways);
    return;
  }
  Fill(*proc.ParameterDetails->Item(parameter), description);
}

// The kind of object a level-1 type names, for the kinds besides procedures.
std::optional<ObjectKind> DescribedKind(const std::string& level1Type) {
  const std::string type = vb::LCase(level1Type);
  if (type == "table") return ObjectKind::Table;
  if (type == "view") return ObjectKind::View;
  if (type == "function") return ObjectKind::Function;
  if (type == "type") return ObjectKind::TableType;
  return std::nullopt;
}

// A table, view, function or table type, or (level 2) its column, parameter or trigger.
void DescribeObject(ObjectDetails& objects, ObjectKind kind, const std::string& name, const std::string& level2Type,
                    const std::string& level2Name, const std::string& description, const std::string& source) {
  const ObjectDetailPtr object = objects.Find(kind, name);
  if (!object) {
    WriteLog("The " + vb::LCase(ObjectKindLabel(kind)) + " [" + name +
                 "] has not be processed.  Enterprise manager documentation will not be added for it.",
             LogAlways);
    return;
  }
  if (!object->Source.empty()) object->Source += "\r\n" + source;
  const std::string type = vb::LCase(level2Type);
  if (level2Name.empty()) {
    Fill(object->Description, description);
  } else if (type == "column") {
    if (ColumnDetail* column = object->FindColumn(level2Name)) Fill(column->Description, description);
  } else if (type == "parameter" && object->Parameters->Exists(level2Name)) {
    Fill(*object->Parameters->Item(level2Name), description);
  } else if (type == "trigger") {
    const std::string schema = vb::InStr(name, ".") ? vb::Left(name, vb::InStr(name, ".")) : "";
    if (const ObjectDetailPtr trigger = objects.Find(ObjectKind::Trigger, schema + level2Name))
      Fill(trigger->Description, description);
  } else {
    WriteLog("The MS_Description level 2 operand of [" + level2Type + "] on [" + name +
                 "] is not documented.  Associated documentation will not be added",
             LogAlways);
  }
}

void ApplyCall(ProcDetails& procs, ObjectDetails* objects, PropertyCall call, const std::string& source) {
  auto& a = call.args;
  const std::string description = DescriptionOf(a[Value]);
  if (vb::EqualsNoCase(a[Level1Name], "default")) a[Level1Name].clear(), a[Level1Type].clear();
  if (vb::EqualsNoCase(a[Level2Name], "default")) a[Level2Name].clear(), a[Level2Type].clear();
  if (a[Level1Name].empty()) return;
  // Level 0 names the schema (or, in old scripts, the owning user): sales.GetOrder is no dbo.GetOrder.
  std::string name = Stripped(a[Level1Name], false);
  if (!a[Level0Name].empty()) name = Stripped(a[Level0Name], false) + "." + name;
  const std::string type = Stripped(a[Level1Type], false);
  if (const auto kind = DescribedKind(type); kind && objects) {
    DescribeObject(*objects, *kind, name, Stripped(a[Level2Type], false), ParameterName(a[Level2Name]), description,
                   source);
    return;
  }
  if (!a[Level2Name].empty()) {
    if (const auto proc = DescribedProcedure(procs, type, name, source))
      DescribeParameter(*proc, name, Stripped(a[Level2Type], false), ParameterName(a[Level2Name]), description);
    return;
  }
  if (const auto proc = DescribedProcedure(procs, type, name, source); proc && proc->Description.empty())
    proc->Description = description;
}

}  // namespace

bool IsEMDescriptionBatch(std::string_view text) {
  return WithPrefix("HTMLGenerator::IsEMDescriptionBatch::$",
                    [&] { return Regex(kPropertyCall).Test(std::string(text) + " "); });
}

void ProcessEMDescription(ProcDetails& procs, const std::string& inputName, std::string_view procedure,
                          const std::string& code, const std::string& source, ObjectDetails* objects) {
  WithPrefix(
      "HTMLGenerator::ProcessEMDescription::$", [&] { return "$ EMDescription: " + std::string(procedure); },
      [&] {
        const auto calls = Regex(std::string(kPropertyCall) + ",\\s*").Execute(code);
        if (calls.empty()) {
          WriteLog(
              "Process enterprise manager description called but no extended properties found.  File: " + inputName,
              LogAlways);
          return;
        }
        for (const auto& m : calls) {
          PropertyCall call = ReadArguments(
              inputName, TrimSpaces(std::string_view(code).substr(static_cast<size_t>(m.FirstIndex + m.Length))));
          // A call cut short after a level type would otherwise describe the wrong object.
          if (call.complete) ApplyCall(procs, objects, std::move(call), source);
        }
      });
}

}  // namespace tessary::analysis
