#pragma once
// Placeholder: the ParameterDetails collection and its ParameterDetail record.
#include <memory>

namespace tessary {

class ParameterDetail {};
class ParameterDetails {};
using ParameterDetailsPtr = std::shared_ptr<ParameterDetails>;

}  // namespace tessary
