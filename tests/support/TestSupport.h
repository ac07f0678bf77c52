#pragma once
// Shared helpers of the tests: temporary folders, reading and writing files, a scripted host.
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserInterface.h"

namespace tessary::test {

// A fresh folder under the system's temp folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// Answers every question from a script (default: the first button) and records what was asked.
class ScriptedHost : public UserInterface {
 public:
  struct Question {
    std::string Text, Title;
    MsgButtons Buttons;
    MsgIcon Icon;
  };
  std::vector<MsgResult> Answers;  // consumed in order
  std::vector<Question> Asked;
  int Yields = 0;
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  void Yield() override { ++Yields; }
};

}  // namespace tessary::test
