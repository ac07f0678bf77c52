/*
 * Reads the project's configuration text into a ProjectConfiguration: the overview, notice and
 * page header from "##TAG text" lines or TAG_BEGIN/TAG_END blocks, then category and applies-to
 * group descriptions from ##AT lines. The file is read whole and its UTF-8 byte-order mark
 * dropped. Tabs become spaces and line ends are normalised before any tag is searched. For each
 * value tag, line tags are read first, and its block is read only when there is no such line.
 * Anything thrown while parsing is logged and ends the parse; sanitising runs afterwards on
 * whatever was read, so even a half-read configuration comes out sanitised.
 */
#include "run/ProjectConfiguration.h"

#include <filesystem>
#include <utility>

#include "analysis/DocumentationTags.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "output/AuthorText.h"
#include "run/SupportFiles.h"

namespace tessary::inline run {

namespace {

// IsSafeGroupName adds this suffix's 8 bytes to the name length, so a name of 247 bytes is the
// longest accepted.
constexpr const char* kGroupPageSuffix = "_at.html";
constexpr size_t kMaxFileNameBytes = 255;

bool ReadConfigurationText(const std::filesystem::path& path, std::string& text) {
  const auto bytes = ReadWholeFile(path, kMaxSupportFileSize);
  if (!bytes) return false;
  text = *bytes;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a UTF-8 byte-order mark
  return true;
}

enum class LineCut { BeforeLineBreak, AfterCarriageReturn };

// Every "##TAG text" line, each appended to value as a space and the text after the tag name.
bool ReadLineTags(const std::string& text, const std::string& tagName, LineCut cut, bool trimEach, std::string& value) {
  // The tag must be followed by whitespace, so a longer tag that starts with the same letters
  // (such as "##COLOR" for "##CO") is not taken for it.
  const auto matches = Regex(tagName + "\\s+").Execute(text);
  for (const auto& m : matches) {
    // FirstIndex counts from 0 and Mid from 1, so this starts at the first character after the tag
    // name: "##PR  Intro\r\nmore" at index 0 gives Mid from 5, trimmed to "Intro\r\nmore".
    std::string t = vb::Trim(vb::Mid(text, m.FirstIndex + vb::Len(tagName) + 1));
    const int32_t p = vb::InStr(t, "\r\n");
    // Keeps the text before the line break: "Intro\r\nmore" has p = 6 and becomes "Intro".
    if (cut == LineCut::BeforeLineBreak && p > 1) t = vb::Left(t, p - 1);
    // Keeps the text up to and including the carriage return: "Note\r\nx" has p = 5 and becomes
    // "Note\r".
    if (cut == LineCut::AfterCarriageReturn && p > 0) t = vb::Left(t, p);
    value += " " + t;
    // Trimming after each tag also drops the leading space added for the first one.
    if (trimEach) value = vb::Trim(value);
  }
  // True when any tag line was found, even one with empty text; the caller then skips the block
  // form.
  return !matches.empty();
}

// How one value tag is read: the string it fills, where a line tag's text is cut, whether that
// string is cleared first, and whether the result is trimmed.
struct ValueTag {
  const char* name;
  std::string* value;
  LineCut cut;
  bool emptyFirst, trim;
};

void ReadValueTag(const ColourTables& colours, const std::string& text, const ValueTag& tag) {
  const std::string name = tag.name;
  if (tag.emptyFirst) tag.value->clear();
  // The block form is read only when no line tag exists, and its text is appended after a space.
  if (ReadLineTags(text, name, tag.cut, tag.trim, *tag.value)) return;
  *tag.value += " " + GetBlockComment(colours, name + "_BEGIN\\s+", name + "_END\\b", text);
  if (tag.trim) *tag.value = vb::Trim(*tag.value);
}

struct GroupTag {
  std::string name, description;
};

// "^^" lets a name contain spaces: "Sales Reports ^^ Monthly" gives {"Sales Reports", "Monthly"}.
// Otherwise the first space splits: "Sales Monthly totals" gives {"Sales", "Monthly totals"}. A
// line with neither is a name without description.
GroupTag SplitGroupTag(const std::string& line) {
  if (const int32_t p = vb::InStr(line, "^^")) return {vb::Trim(vb::Left(line, p - 1)), vb::Trim(vb::Mid(line, p + 2))};
  if (const int32_t p = vb::InStr(line, " ")) return {vb::Left(line, p - 1), vb::Trim(vb::Mid(line, p + 1))};
  return {line, {}};
}

void AppendDescription(AttributeItem& item, const std::string& more) {
  // Repeated ##AT lines for one group add up, separated by a space.
  item.Value = item.Value.empty() ? more : item.Value + " " + more;
}

// Checked in order: a known applies-to group grows its description; a known category grows it, or
// loses it to an empty description. Only a new group's name is checked, so category names never
// pass IsSafeGroupName here.
void AddGroup(UserInterface& host, ProjectConfiguration& configuration, const GroupTag& group) {
  if (configuration.AppliesToDescriptions.Exists(group.name)) {
    AppendDescription(*configuration.AppliesToDescriptions.Item(group.name), group.description);
  } else if (configuration.CategoryDescriptions.Exists(group.name)) {
    const auto summary = configuration.CategoryDescriptions.Item(group.name);
    if (group.description.empty())
      summary->Value.clear();
    else
      AppendDescription(*summary, group.description);
  } else if (!IsSafeGroupName(group.name)) {
    // Said on the host too (stderr on the command line): the group's procedures lose their page.
    const std::string message = "The applies-to group [" + group.name +
                                "] of Tessary.ini cannot name a page file and is ignored.  Use a name without path "
                                "separators or the characters : * ? \" < > | # % ;";
    WriteLog(message, LogAlways);
    host.Message(message, "Tessary Warning", MsgButtons::OK, MsgIcon::Information);
  } else {
    configuration.AppliesToDescriptions.Add(group.name, group.description);
  }
}

void ReadGroups(UserInterface& host, ProjectConfiguration& configuration, const std::string& text) {
  // This pattern does not require whitespace after the tag, unlike ReadLineTags.
  for (const auto& m : Regex("##AT").Execute(text)) {
    host.Yield();
    // Length + 1 turns the 0-based match end into the 1-based start of the text that follows it.
    std::string t = vb::Trim(vb::Mid(text, m.FirstIndex + m.Length + 1));
    if (const int32_t p = vb::InStr(t, "\r\n"); p > 1) t = vb::Left(t, p - 1);
    AddGroup(host, configuration, SplitGroupTag(t));
  }
}

// The texts of Tessary.ini are the author's HTML, shown on every page.
void SanitizeConfiguration(ProjectConfiguration& c) {
  // Runs after the try, so it also covers the values read before a failure.
  for (std::string* text : {&c.Overview, &c.NoticeText, &c.ProjectPageHeader}) *text = SafeAuthorHtml(*text);
  for (Attributes* list : {&c.AppliesToDescriptions, &c.CategoryDescriptions}) {
    for (const auto& item : *list) item->Value = SafeAuthorHtml(item->Value);
  }
}

}  // namespace

bool IsSafeGroupName(const std::string& name) {
  // "." and ".." would name the folder or its parent once used as a path.
  if (name.empty() || name == "." || name == "..") return false;
  // The name and "_at.html" together must fit in one file-name component.
  if (name.size() + std::char_traits<char>::length(kGroupPageSuffix) > kMaxFileNameBytes) return false;
  for (const char c : name) {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // Nor a character that a link or the contents file would read as more than a name.
    if (std::string_view("/\\:*?\"<>|#%;").find(c) != std::string_view::npos) return false;
  }
  return true;
}

void ReadConfiguration(const std::string& sourceDirectory, const ColourTables& colours, UserInterface& host,
                       ProjectConfiguration& configuration) {
  std::string text;
  // Without a readable file the configuration keeps what it had.
  if (!ReadConfigurationText(std::filesystem::path(sourceDirectory) / "Tessary.ini", text)) return;
  ReadConfigurationFrom(std::move(text), colours, host, configuration);
}

void ReadConfigurationFrom(std::string text, const ColourTables& colours, UserInterface& host,
                           ProjectConfiguration& configuration) {
  ProjectConfiguration& c = configuration;
  try {
    // Tabs become spaces before any tag is searched, so the tag patterns' whitespace and the trims
    // of the tag texts treat them alike.
    text = NormaliseLineEnds(vb::Replace(text, "\t", " "));
    // ##PR is not cleared first, so its texts are appended to any overview already in the
    // configuration; ##CO and ##PPH start empty.
    ReadValueTag(colours, text, {"##PR", &c.Overview, LineCut::BeforeLineBreak, false, false});
    ReadValueTag(colours, text, {"##CO", &c.NoticeText, LineCut::AfterCarriageReturn, true, false});
    ReadValueTag(colours, text, {"##PPH", &c.ProjectPageHeader, LineCut::BeforeLineBreak, true, true});
    ReadGroups(host, c, text);
  } catch (...) {
    // A broken configuration file is not an error: what was read so far stays.
    const TessaryError e = CurrentError();
    WriteLog("HTMLGenerator::ReadConfiguration::" + e.Description, LogAlways);
  }
  SanitizeConfiguration(c);
}

}  // namespace tessary::run
