#pragma once
// Placeholder: the ErrorDetails collection and its ErrorDetail record.
#include <memory>

namespace tessary {

class ErrorDetail {};
class ErrorDetails {};
using ErrorDetailsPtr = std::shared_ptr<ErrorDetails>;

}  // namespace tessary
