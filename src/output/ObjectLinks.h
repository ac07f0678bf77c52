#pragma once
// The link pass over the other kinds of objects: what each procedure, function, view and trigger
// reads, changes and executes becomes links to the catalogued objects, and each object learns who
// reads or changes it; triggers link to their table and to the procedures they execute (which
// list them as calling triggers); foreign keys link tables both ways; table types list the
// procedures and functions whose parameters use them.
#include "model/ProcDetails.h"

namespace tessary::inline output {

void LinkObjects(Catalogue& catalogue);

}  // namespace tessary::output
