/*
 * SilentHost hands out one function-local static Silent, made on the first call and shared by
 * every caller; Yield keeps the base class's empty body.
 */
#include "foundation/UserInterface.h"

namespace tessary::inline foundation {

namespace {

class Silent : public UserInterface {
 public:
  MsgResult Message(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override {
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
  }
};

}  // namespace

UserInterface& SilentHost() {
  static Silent host;
  return host;
}

}  // namespace tessary::foundation
