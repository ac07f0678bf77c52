#pragma once
// One page per function, view, trigger, table and table type, in the layout of the procedure
// pages: what the object is, its parameters or columns, keys and indexes, and links both ways to
// what it reads, changes and executes and to who reads, changes or references it.
#include <string>

#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// "PK", "FK" or "PK FK" beside a column that keys of the table stand on.
std::string KeyMarks(const ObjectDetail& object, const std::string& column);
// "Yes" or "No" for whether a column takes NULL; empty for a computed column, whose expression
// decides.
std::string NullableLabel(const ColumnDetail& column);
// The body of an object's page (everything between the title block and the bottom menu).
std::string ObjectPageBody(const ObjectDetail& object);
// Writes the page; recorded for the clean-up.
void WriteObjectPage(const PageSetup& setup, OutputLists& lists, const ObjectDetail& object);
// Writes the drawing of each schema's tables and keeps the HTML that shows them for the tables'
// summary page.
void WriteSchemaDiagrams(const PageSetup& setup, OutputLists& lists, const ObjectDetails& objects);
// The "Calling triggers" and "Objects used" sections of a procedure's page (empty when the run
// documents no other kinds).
std::string ProcedureObjectSections(const ProcDetail& proc);

}  // namespace tessary::output
