/*
 * Keeps a parameter's rarely set default value and description in a block that exists only while
 * either is non-empty. It also turns a parameter collection into an HTML table and a call-syntax
 * line. HTMLString walks the parameters in stored order, writing one row each and appending each
 * escaped name to the syntax. The two layout wrappers call it with the Required and Output columns
 * both shown or both hidden. A parameter is bracketed as optional in the syntax only when the
 * Required column is shown.
 */
#include "model/ParameterDetails.h"

#include "foundation/ErrorHandler.h"

namespace tessary::inline model {

const std::string& ParameterTexts::Empty() {
  static const std::string empty;
  return empty;
}

// Makes the block on the first write; each setter follows its write with ReleaseWhenEmpty, so a
// block never outlives both texts.
ParameterTexts::Texts& ParameterTexts::Edit() {
  if (!texts_) texts_ = std::make_unique<Texts>();
  return *texts_;
}

void ParameterTexts::ReleaseWhenEmpty() {
  // Frees the block once both texts are empty again, e.g. after clearing the description of a
  // parameter with no default.
  if (texts_ && texts_->defaultValue.empty() && texts_->description.empty()) texts_.reset();
}

void ParameterTexts::SetDefaultValue(std::string text) {
  // Clearing a text while no block exists changes nothing, so no block is made only to be freed at
  // once.
  if (text.empty() && !texts_) return;
  Edit().defaultValue = std::move(text);
  ReleaseWhenEmpty();
}

void ParameterTexts::SetDescription(std::string text) {
  if (text.empty() && !texts_) return;
  Edit().description = std::move(text);
  ReleaseWhenEmpty();
}

namespace {

std::string FlagCell(bool value) {
  return value ? "<TD align=\"center\" class='clsTableBorder'> Yes </TD> "
               : "<TD align=\"center\" class='clsTableBorder'> No </TD> ";
}

std::string DescriptionCell(const ParameterDetail& p) {
  // The default is escaped but the description is HTML as written: default "0" and description
  // "Count" give " (Default: 0) <br> Count".
  if (!p.DefaultValue().empty()) return " (Default: " + HtmlEscape(p.DefaultValue()) + ") <br> " + p.Description();
  // With neither text the cell gets &nbsp; so it is not empty.
  return p.Description().empty() ? "&nbsp;" : p.Description();
}

void AppendSyntax(std::string& syntax, const std::string& name, bool optional) {
  // Trace for a required, b optional, c required: "a", then "a <i>[,b]</i>", then "a <i>[,b]</i>,
  // c"; an optional first name gives "<i>[a]</i>".
  if (syntax.empty()) {
    syntax = optional ? "<i>[" + name + "]</i>" : name;
  } else {
    syntax += optional ? " <i>[," + name + "]</i>" : ", " + name;
  }
}

std::string TableHead(bool showRequired, bool showOutput, const std::string& column) {
  std::string html =
      "<blockquote> <TABLE border=\"0\" cellpadding=\"5\" cellspacing='0' width=\"90%\"> "
      " <colgroup> <col width='20%'> <col width='20%'> ";
  // One col per column shown: two fixed, one per flag, and the description col, which takes the
  // remaining width.
  if (showOutput) html += "<col width='10%'>  ";
  if (showRequired) html += "<col width='10%'>  ";
  html += "<col> </colgroup>";
  html +=
      " <TR VALIGN=\"top\"> <TD class='clsTableHeader'>" + column + "</TD> <TD class='clsTableHeader'>Data type</TD> ";
  if (showRequired) html += "<TD align=\"center\" class='clsTableHeader'>Required</TD> ";
  if (showOutput) html += "<TD align=\"center\" class='clsTableHeader'>Output</TD> ";
  html += "<TD class='clsTableHeader'>Description</TD> </TR> ";
  return html;
}

}  // namespace

ParameterDetailPtr ParameterDetails::Add(const std::string& name, const std::string& description) {
  // The description is cleaned here, unlike SetDescription, which stores the text as given.
  auto record = AddKeyed(name);
  record->SetDescription(CleanName(description));
  return record;
}

ParameterDetailPtr ParameterDetails::AddParameter(const ParameterDetail* parameter) { return StoreCopy(parameter); }

std::string ParameterDetails::HTMLString(std::string& syntax, bool showRequired, bool showOutput,
                                         const std::string& section, const std::string& intro,
                                         const std::string& column) const {
  return WithPrefix("ParameterDetails::HTMLString::", [&] {
    // Cleared first, so a collection with no parameters leaves the syntax empty as well as
    // returning no HTML.
    syntax.clear();
    if (Count() == 0) return std::string();
    std::string html = "<p class='clsSectionHeader'>" + section + "</p>";
    if (!intro.empty()) html += "<p>" + intro + "</p> ";
    html += TableHead(showRequired, showOutput, column);
    for (const auto& p : *this) {
      // The escaped name serves both the row and the syntax line.
      const std::string name = HtmlEscape(p->Name);
      html += "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>" + name + "</TD> " +
              " <TD nowrap class='clsTableBorderDataType'>" + HtmlEscape(p->DataType) + "</TD> ";
      if (showRequired) html += FlagCell(p->Required);
      if (showOutput) html += FlagCell(p->Output);
      html += " <TD class='clsTableBorder'> " + DescriptionCell(*p) + "</TD> </TR>";
      // With the Required column hidden every name joins the syntax plainly, whatever its Required
      // flag.
      AppendSyntax(syntax, name, showRequired && !p->Required);
    }
    return html + "</table></blockquote>";
  });
}

std::string ParameterDetails::HTMLLayoutWithRequiredAndOutput(std::string& syntax, const std::string& section,
                                                              const std::string& intro,
                                                              const std::string& column) const {
  return Layout(syntax, true, section, intro, column, "ParameterDetails::HTMLLayoutWithRequiredAndOutput::");
}

std::string ParameterDetails::HTMLLayoutWithoutRequiredAndOutput(std::string& syntax, const std::string& section,
                                                                 const std::string& intro,
                                                                 const std::string& column) const {
  return Layout(syntax, false, section, intro, column, "ParameterDetails::HTMLLayoutWithoutRequiredAndOutput::");
}

std::string ParameterDetails::Layout(std::string& syntax, bool flags, const std::string& section,
                                     const std::string& intro, const std::string& column,
                                     const std::string& errorPrefix) const {
  // Two prefixes stack on a failure: errorPrefix from here wraps the one HTMLString adds itself.
  return WithPrefix(errorPrefix, [&] { return HTMLString(syntax, flags, flags, section, intro, column); });
}

}  // namespace tessary::model
