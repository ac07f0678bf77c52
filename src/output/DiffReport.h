#pragma once
// The changes of `tessary diff` as text for a terminal or CI log, Markdown for a merge-request
// comment (a table per procedure, breaking changes first), or JSON.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "output/CatalogueDiff.h"

namespace tessary::inline output {

std::string DiffText(const std::vector<CatalogueChange>& changes);
std::string DiffMarkdown(const std::vector<CatalogueChange>& changes);
nlohmann::json DiffJson(const std::vector<CatalogueChange>& changes);

bool AnyBreaking(const std::vector<CatalogueChange>& changes);

}  // namespace tessary::output
