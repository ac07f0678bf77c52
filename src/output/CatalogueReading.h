#pragma once
// A catalogue read back from the JSON that `tessary analyze` writes, so that two versions can be
// compared without analysing their scripts again.
#include <nlohmann/json.hpp>
#include <string>

#include "model/ProcDetails.h"

namespace tessary::inline output {

// The procedures of the document, in its order. A document that is not such a catalogue throws
// TessaryError with a description that says what is wrong ("procedures[3].parameters is not a list").
ProcDetailsPtr CatalogueFromJson(const nlohmann::json& document, bool caseSensitive = false);
// The functions, views, triggers, tables and table types of the document, as far as a comparison
// needs them: names, positions, function kinds and return types, parameters and columns. A
// document without those lists (written before they existed) has none. Adds them to objects.
void ObjectsFromJson(const nlohmann::json& document, ObjectDetails& objects);

}  // namespace tessary::output
