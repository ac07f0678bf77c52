/*
 * Runs each author-written text of the catalogue through SafeAuthorHtml in place. Overloads pick
 * how each text is reached: plain and sparse texts by assignment, parameters through their
 * Description and SetDescription pair, attribute lists value by value. Empty texts are left as
 * they are.
 */
#include "output/AuthorText.h"

#include "model/ProcDetails.h"
#include "model/SqlObjects.h"
#include "output/HtmlSanitizer.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {
namespace {

// A plain or a sparse text (the descriptions of parameters and result sets).
template <class Text>
void Sanitize(Text& text) {
  if (!text.empty()) text = SafeAuthorHtml(text);
}

void Sanitize(ParameterDetail& parameter) {
  if (!parameter.Description().empty()) parameter.SetDescription(SafeAuthorHtml(parameter.Description()));
}

void SanitizeValues(Attributes& list) {
  for (const auto& item : list) Sanitize(item->Value);
}

void SanitizeValues(CasedAttributes& list) {
  // The editable list is requested only when there are entries to sanitise.
  if (list->Count() > 0) SanitizeValues(list.Edit());
}

}  // namespace

// Hidden marks are restored first, so the sanitizer judges the text as the author wrote it.
std::string SafeAuthorHtml(const std::string& text) { return SanitizeHtml(RestoreHiddenMarks(text)); }

void SanitizeAuthorText(ProcDetails& procs) {
  for (const auto& proc : procs) {
    Sanitize(proc->Description);
    // EditExtras is called only when there is a page header to change.
    if (!proc->Extras().PageHeader.empty()) Sanitize(proc->EditExtras().PageHeader);
    for (const auto& parameter : *proc->ParameterDetails) Sanitize(*parameter);
    SanitizeValues(proc->ReturnValues);
    SanitizeValues(proc->Execs);
    for (const auto& resultSet : *proc->ResultSets) {
      Sanitize(resultSet->Description);
      SanitizeValues(*resultSet->Columns);
    }
  }
}

void SanitizeAuthorText(ObjectDetails& objects) {
  for (const auto& object : objects) {
    Sanitize(object->Description);
    for (const auto& parameter : *object->Parameters) Sanitize(*parameter);
    for (auto& column : object->Columns) Sanitize(column.Description);
  }
}

}  // namespace tessary::output
