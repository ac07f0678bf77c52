#pragma once
// The options of a project, one per control of the wizard, with the name under which each is
// saved in the settings store and in the project file. The table gives the order in which both
// stores write them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tessary::inline app {

struct ProjectOptions {
  std::string SaveDirectory;    // output folder box
  std::string LoadDirectory;    // source folder box
  std::string Extension = ".";  // custom extension with its leading dot ("." when none)
  std::string Project;          // output file name box
  bool Launch = false;
  bool Override = false;
  bool Source = false;
  bool Colorize = false;
  int32_t Tabs = 0;  // index of the tab-size item shown ("1" to "6"), 0 to 5
  bool SP = false, SQL = false, TSQ = false, SSQ = false, TXT = false, DB = false, QUERY = false;
  bool Recurse = false;
  bool Cleanup = false;
  bool ShowSource = false;
  bool CaseSensitive = false;
  bool AllFiles = false;      // "Include all files meeting these criteria" (else select specific files)
  bool ExternalList = false;  // "Use external file list" (else specify source directory)
  std::string ExternalFileList;
  bool ExtendedProperties = false;
  bool RAISEERROR = false;
  bool AnyUser = false;
  bool Modern = false;
  bool NoSite = false;  // the pages alone, without the site (sidebar, index, search, call graphs)
  // The kinds of objects documented ("procedures,tables" or "all"); empty, as in a project saved
  // before the choice existed, documents procedures only.
  std::string Objects;

  // The custom-extension box shows the extension without its dot; typing prc stores .prc.
  std::string CustomExtensionBox() const;
  void SetCustomExtensionBox(const std::string& text);
};

// How an option is stored: Text as a string; Check as 0/1 ("0"/"1" in the project file);
// Index as its number; Choice (an option-button pair) as 0/-1 ("True"/"False").
enum class OptionKind { Text, Check, Index, Choice };
// What loading a project file does when the option's text is missing or unreadable.
enum class MissingValue { Keep, Untick, Tick, Empty };

struct OptionField {
  const char* Name;
  OptionKind Kind;
  std::variant<std::string ProjectOptions::*, bool ProjectOptions::*, int32_t ProjectOptions::*> Member;
  MissingValue WhenMissing;
};

constexpr int32_t kTabItemCount = 6;
const std::array<OptionField, 29>& OptionTable();
const OptionField* FindOption(const std::string& name);

// The option's text in the project file, and its value in the settings store.
std::string ProjectFileText(const ProjectOptions& options, const OptionField& field);
std::string SettingsValueText(const ProjectOptions& options, const OptionField& field);

// An integer written as decimal text (spaces around allowed); nothing for anything else.
std::optional<int32_t> ParseInteger(const std::string& text);
// "True"/"False" in any case, or a number (nonzero is true); nothing for anything else.
std::optional<bool> ParseBoolean(const std::string& text);

// Sets an option from a project-file text; a missing or unreadable text applies the option's
// fallback. Returns whether the text was read.
bool SetFromProjectFileText(ProjectOptions& options, const OptionField& field, const std::optional<std::string>& text);
// Sets an option from a settings-store value; a missing value unticks a box and empties a text,
// and leaves the tab size as it was.
void SetFromSettingsValue(ProjectOptions& options, const OptionField& field, const std::optional<std::string>& value);

}  // namespace tessary::app
