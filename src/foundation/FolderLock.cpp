/*
 * Takes an exclusive, non-blocking flock on a lock file inside a folder. The open descriptor is
 * the lock, and it is held until Release or destruction. TryLock first drops any lock this object
 * already holds, so one object holds at most one folder. Lock creates the folder and polls TryLock
 * every 100 ms while the answer is Busy, for as long as the LockWait callbacks allow. Reason is
 * set only when an attempt Fails.
 */
#include "foundation/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace tessary::inline foundation {

LockAttempt FolderLock::TryLock(const std::string& folder) {
  Release();
  const std::string path = (std::filesystem::path(folder) / kFolderLockName).string();
  // O_NOFOLLOW makes the open fail when the lock file's name is a symbolic link, which gives
  // Failed.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    reason_ = "Unable to open the lock file [" + path + "]: " + std::strerror(errno);
    return LockAttempt::Failed;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    fd_ = fd;
    return LockAttempt::Taken;
  }
  // errno is saved first because close may change it.
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return LockAttempt::Busy;
  reason_ = "Unable to lock the file [" + path + "]: " + std::strerror(error);
  return LockAttempt::Failed;
}

LockAttempt FolderLock::Lock(const std::string& folder, const LockWait& wait) {
  std::error_code ec;
  // Errors here are ignored; a folder that cannot be made shows up as Failed when the lock file is
  // opened.
  std::filesystem::create_directories(folder, ec);
  LockAttempt attempt = TryLock(folder);
  if (attempt != LockAttempt::Busy || !wait.Wait) return attempt;
  if (wait.Waiting) wait.Waiting();
  // A Failed or Taken answer during the wait ends it and is returned.
  while ((attempt = TryLock(folder)) == LockAttempt::Busy) {
    if (wait.StopWaiting && wait.StopWaiting()) return LockAttempt::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return attempt;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing lets the lock go
  fd_ = -1;
}

}  // namespace tessary::foundation
