#pragma once
// The host of a run: how the core asks the user something and lets a window repaint.
// The desktop program answers with dialogs, the command line from its options, tests from a script.
#include <string>

namespace tessary::inline foundation {

enum class MsgButtons { OK, OKCancel, YesNo, RetryCancel, AbortRetryIgnore, YesNoCancel };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgResult { OK, Cancel, Yes, No, Retry, Abort, Ignore };

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  virtual MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) = 0;
  virtual void Yield() {}
};

// A host without a window: Yes to a Yes/No question, OK to any other; nothing repaints.
UserInterface& SilentHost();

}  // namespace tessary::foundation
