#pragma once
// What a run reports while it works; the host turns these into labels and progress bars.
#include <cstdint>
#include <string>

namespace tessary {

class GeneratorEvents {
 public:
  virtual ~GeneratorEvents() = default;
  virtual void FilePercentage(int32_t /*percent*/) {}
  virtual void Status(const std::string& /*text*/) {}
  virtual void CurrentProc(const std::string& /*name*/) {}
  virtual void AbortProcessing(bool /*abort*/) {}
  virtual void WritingProc(const std::string& /*name*/) {}
  virtual void ShowFileProgress(bool /*show*/) {}
  virtual void SetSystemProgress(int32_t /*percent*/) {}
  // The help compiler printed a line; CompilerRunning is repeated while it works.
  virtual void CompilerOutput(const std::string& /*line*/) {}
  virtual void CompilerRunning() {}
};

}  // namespace tessary
