#pragma once
// The analysed catalogue as the JSON document that `tessary analyze` prints (a contract read by
// tools outside the project: keep names and types).
#include <nlohmann/json.hpp>

namespace tessary {

class HTMLGenerator;

nlohmann::json CatalogueToJson(const HTMLGenerator& gen, bool includeSource);

}  // namespace tessary
