#pragma once
// Placeholder: the LinkDetails collection and its LinkDetail record.
#include <memory>

namespace tessary {

class LinkDetail {};
class LinkDetails {};
using LinkDetailsPtr = std::shared_ptr<LinkDetails>;

}  // namespace tessary
