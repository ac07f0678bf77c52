#pragma once
// Placeholder: the ResultSets collection and its ResultSet record.
#include <memory>

namespace tessary {

class ResultSet {};
class ResultSets {};
using ResultSetsPtr = std::shared_ptr<ResultSets>;

}  // namespace tessary
