#pragma once
// The help's table of contents (<help file>.hhc, with the summary page of every category and
// group) and its index (<help file>.hhk).
#include "foundation/Attributes.h"
#include "model/ProcDetails.h"
#include "model/SqlObjects.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// A kind's node in the contents, and its list's title: "Procedures", "Functions", "Table types".
std::string KindHeading(ObjectKind kind);
// " Diagrams of their keys, by schema: <links>." (empty without diagrams), for the tables' page.
std::string SchemaDiagramLinks(const OutputLists& lists);
// The kinds of objects with pages, in the contents' order, each with what its summary page says of it
// (the tables' with the schema diagrams).
Attributes KindList(const Attributes& kindMembers, const std::string& schemaDiagrams);

// One entry per category and applies-to group with members, its members below it.
void WriteHHC(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists);
// One entry per procedure and per example.
void WriteHHK(const PageSetup& setup, const ProcDetails& procs, OutputLists& lists);

}  // namespace tessary::output
