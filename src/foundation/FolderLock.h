#pragma once
// One run per output folder: a run holds an exclusive lock (flock) on a lock file in the folder
// for as long as it writes there. The kernel lets the lock go when the process ends, however it
// ends, and programs the run starts do not inherit it.
#include <functional>
#include <string>

namespace tessary::inline foundation {

inline constexpr const char* kFolderLockName = ".tessary-lock";

enum class LockAttempt { Taken, Busy, Failed };

// How a run waits for a folder that another run holds: it tries again every tenth of a second.
struct LockWait {
  bool Wait = true;                       // false: Busy at once
  std::function<void()> Waiting;          // told once, when the wait begins
  std::function<bool()> StopWaiting;      // asked between tries; true: Busy
};

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of folder without waiting: Busy when another process holds it, Failed (with
  // Reason) when the lock file cannot be opened.
  LockAttempt TryLock(const std::string& folder);
  // Takes the lock of folder (made when missing), waiting for another process as wait says.
  LockAttempt Lock(const std::string& folder, const LockWait& wait);
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& Reason() const { return reason_; }

 private:
  int fd_ = -1;
  std::string reason_;
};

}  // namespace tessary::foundation
