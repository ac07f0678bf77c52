#include "model/CatalogueJson.h"

#include "run/HTMLGenerator.h"

namespace tessary {

nlohmann::json CatalogueToJson(const HTMLGenerator&, bool) { return {{"procedures", nlohmann::json::array()}}; }

}  // namespace tessary
