/*
 * Converts a project's options to and from the texts kept in the settings store and in the project
 * file. One table lists the 29 options, each with its name, kind, member pointer and missing-value
 * rule. Writing and reading both go through that table and use std::visit on the member pointer,
 * so the member's type picks how its text is formed or parsed. The two stores differ only in how
 * Choice options are written. A text that is missing or cannot be read leaves the option to a
 * fallback: the table's rule for project files, and a rule by kind for the settings store.
 */
#include "app/ProjectOptions.h"

#include <charconv>

#include "foundation/VbText.h"

namespace tessary::inline app {

using O = ProjectOptions;

// The array size must stay equal to the number of entries and to the size declared in the header.
// Built once on first call; its order is the order in which SaveSettings and ProjectFileContent
// write.
const std::array<OptionField, 29>& OptionTable() {
  static const std::array<OptionField, 29> table{{
      {"SaveDirectory", OptionKind::Text, &O::SaveDirectory, MissingValue::Empty},
      {"LoadDirectory", OptionKind::Text, &O::LoadDirectory, MissingValue::Empty},
      {"Extension", OptionKind::Text, &O::Extension, MissingValue::Empty},
      {"Project", OptionKind::Text, &O::Project, MissingValue::Empty},
      {"Launch", OptionKind::Check, &O::Launch, MissingValue::Keep},
      {"Override", OptionKind::Check, &O::Override, MissingValue::Keep},
      {"Source", OptionKind::Check, &O::Source, MissingValue::Keep},
      {"Colorize", OptionKind::Check, &O::Colorize, MissingValue::Keep},
      {"Tabs", OptionKind::Index, &O::Tabs, MissingValue::Keep},
      {"SP", OptionKind::Check, &O::SP, MissingValue::Keep},
      {"SQL", OptionKind::Check, &O::SQL, MissingValue::Keep},
      {"TSQ", OptionKind::Check, &O::TSQ, MissingValue::Keep},
      {"SSQ", OptionKind::Check, &O::SSQ, MissingValue::Keep},
      {"TXT", OptionKind::Check, &O::TXT, MissingValue::Keep},
      {"DB", OptionKind::Check, &O::DB, MissingValue::Keep},
      {"QUERY", OptionKind::Check, &O::QUERY, MissingValue::Keep},
      {"Recurse", OptionKind::Check, &O::Recurse, MissingValue::Keep},
      {"Cleanup", OptionKind::Check, &O::Cleanup, MissingValue::Keep},
      {"ShowSource", OptionKind::Check, &O::ShowSource, MissingValue::Keep},
      {"CaseSensitive", OptionKind::Check, &O::CaseSensitive, MissingValue::Keep},
      {"AllFiles", OptionKind::Choice, &O::AllFiles, MissingValue::Untick},
      {"ExternalList", OptionKind::Choice, &O::ExternalList, MissingValue::Untick},
      {"ExternalFileList", OptionKind::Text, &O::ExternalFileList, MissingValue::Empty},
      {"ExtendedProperties", OptionKind::Check, &O::ExtendedProperties, MissingValue::Untick},
      {"RAISEERROR", OptionKind::Check, &O::RAISEERROR, MissingValue::Untick},
      {"AnyUser", OptionKind::Check, &O::AnyUser, MissingValue::Tick},
      {"Modern", OptionKind::Check, &O::Modern, MissingValue::Untick},
      {"NoSite", OptionKind::Check, &O::NoSite, MissingValue::Untick},
      {"Objects", OptionKind::Text, &O::Objects, MissingValue::Empty},
  }};
  return table;
}

// Names match without regard to case and the first match wins, so "savedirectory" finds
// SaveDirectory; an unknown name gives nullptr.
const OptionField* FindOption(const std::string& name) {
  for (const auto& field : OptionTable())
    if (vb::EqualsNoCase(field.Name, name)) return &field;
  return nullptr;
}

// The text after the last dot, so ".prc" shows "prc" and "." shows an empty box; an Extension
// without a dot is shown whole.
std::string ProjectOptions::CustomExtensionBox() const {
  const auto dot = Extension.rfind('.');
  return dot == std::string::npos ? Extension : Extension.substr(dot + 1);
}

// Leading dots are dropped before the trim and one dot is put back: "..prc" stores ".prc", while
// "" or "..." stores ".".
void ProjectOptions::SetCustomExtensionBox(const std::string& text) {
  const auto start = text.find_first_not_of('.');
  Extension = "." + (start == std::string::npos ? std::string() : vb::Trim(text.substr(start)));
}

namespace {

std::optional<bool> NonZero(std::optional<int32_t> n) {
  if (!n) return std::nullopt;
  return *n != 0;
}

// Choice options write "True"/"False" in the project file and "-1"/"0" in the settings store;
// every other boolean writes "1"/"0" in both.
std::string BoolText(OptionKind kind, bool value, bool forProjectFile) {
  if (kind == OptionKind::Choice) return forProjectFile ? (value ? "True" : "False") : (value ? "-1" : "0");
  return value ? "1" : "0";
}

std::string OptionText(const ProjectOptions& options, const OptionField& field, bool forProjectFile) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = options.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>)
          return value;
        else if constexpr (std::is_same_v<T, bool>)
          return BoolText(field.Kind, value, forProjectFile);
        else
          return std::to_string(value);
      },
      field.Member);
}

// Applies a value that was read; false when it does not fit the option.
bool Assign(ProjectOptions& options, const OptionField& field, const std::string& text) {
  return std::visit(
      [&](auto member) -> bool {
        auto& value = options.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          value = text;
          return true;
        } else if constexpr (std::is_same_v<T, bool>) {
          // A Choice accepts "True"/"False" or any number, while a Check accepts only a number;
          // "-1" ticks both, and "yes" leaves the value as it was and reports failure.
          const auto b = field.Kind == OptionKind::Choice ? ParseBoolean(text) : NonZero(ParseInteger(text));
          if (b) value = *b;
          return b.has_value();
        } else {
          const auto n = ParseInteger(text);
          // Only the indexes 0 to 5 are accepted, so "6" or "-1" fails and the caller's fallback
          // runs.
          if (!n || *n < 0 || *n >= kTabItemCount) return false;
          value = *n;
          return true;
        }
      },
      field.Member);
}

// Keep leaves any value alone. Empty clears only strings. Untick and Tick set only booleans. The
// integer Tabs is never changed here.
void ApplyFallback(ProjectOptions& options, const OptionField& field, MissingValue fallback) {
  std::visit(
      [&](auto member) {
        auto& value = options.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (fallback == MissingValue::Empty) value.clear();
        } else if constexpr (std::is_same_v<T, bool>) {
          if (fallback == MissingValue::Untick || fallback == MissingValue::Tick)
            value = fallback == MissingValue::Tick;
        }
      },
      field.Member);
}

}  // namespace

std::string ProjectFileText(const ProjectOptions& options, const OptionField& field) {
  return OptionText(options, field, true);
}

std::string SettingsValueText(const ProjectOptions& options, const OptionField& field) {
  return OptionText(options, field, false);
}

// Exactly one leading '+' is allowed and the whole trimmed text must be consumed: " +12 " gives
// 12, while "12a", "+", "" and values beyond int32 give nothing.
std::optional<int32_t> ParseInteger(const std::string& text) {
  const std::string t = vb::Trim(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// "TRUE" gives true and "False" gives false; otherwise a number is used, so "-1" gives true and
// "0" gives false.
std::optional<bool> ParseBoolean(const std::string& text) {
  const std::string t = vb::Trim(text);
  if (vb::EqualsNoCase(t, "True")) return true;
  if (vb::EqualsNoCase(t, "False")) return false;
  return NonZero(ParseInteger(t));
}

// Returns false both for a missing text and for one Assign rejects; both cases apply the fallback.
bool SetFromProjectFileText(ProjectOptions& options, const OptionField& field, const std::optional<std::string>& text) {
  if (text && Assign(options, field, *text)) return true;
  ApplyFallback(options, field, field.WhenMissing);
  return false;
}

void SetFromSettingsValue(ProjectOptions& options, const OptionField& field, const std::optional<std::string>& value) {
  // Unlike project files, the table's WhenMissing is ignored here: Text options clear, booleans
  // untick, and Tabs keeps its index because Untick does not touch integers.
  if (value && Assign(options, field, *value)) return;
  // A missing box value counts as 0; a missing text is empty; the tab size keeps its item.
  ApplyFallback(options, field, field.Kind == OptionKind::Text ? MissingValue::Empty : MissingValue::Untick);
}

}  // namespace tessary::app
