#pragma once
// Placeholder: the ProcDetails collection and its ProcDetail record.
#include <memory>

namespace tessary {

class ProcDetail {};
class ProcDetails {};
using ProcDetailsPtr = std::shared_ptr<ProcDetails>;

}  // namespace tessary
