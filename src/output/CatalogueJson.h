#pragma once
// The analysed catalogue as the JSON document that `tessary analyze` prints (a contract read by
// tools outside the project: keep names and types).
#include <nlohmann/json.hpp>
#include <ostream>

#include "model/ProcDetails.h"

namespace tessary::inline output {

// "functions", "tableTypes": the name of the list of a kind of object in the document.
const char* ObjectArrayName(ObjectKind kind);

// {"procedures": [...]}.
nlohmann::json CatalogueToJson(const ProcDetails& procs, bool includeSource);
// The procedures as above, then "functions", "views", "triggers", "tables" and "tableTypes".
nlohmann::json CatalogueToJson(const Catalogue& catalogue, bool includeSource);
// The document above as dump(2) writes it, one item in memory at a time: the whole document of a
// large catalogue would take many times the memory of the catalogue itself.
void WriteCatalogueJson(std::ostream& out, const Catalogue& catalogue, bool includeSource);
// The same made on `jobs` threads, in parts that are written in order as they are made (the parts
// made ahead of their turn are bounded in number and bytes).
void WriteCatalogueJson(std::ostream& out, const Catalogue& catalogue, bool includeSource, int32_t jobs);

}  // namespace tessary::output
