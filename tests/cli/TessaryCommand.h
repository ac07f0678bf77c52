#pragma once
// Runs the built tessary as a user would: in a test's own folder, with its output captured and the
// settings store pointed at that folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace tessary::test {

namespace fs = std::filesystem;

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

// Runs the built tessary with its output captured, the settings store pointed at a temp folder.
class TessaryCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.IsolateUserFolders(dir_.Path());
    fs::create_directories(dir_ / "src" / "sub");
    WriteFile(dir_ / "src" / "a.sql", "CREATE PROCEDURE dbo.A AS SELECT 1\r\nGO\r\n");
    WriteFile(dir_ / "src" / "sub" / "b.sql", "CREATE PROCEDURE dbo.B AS SELECT 2\r\nGO\r\n");
    fs::create_directories(dir_ / "empty");
  }
  // Runs in the test's folder, so relative paths name its files.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), TESSARY_BINARY_DIR "/tessary");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.Path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome outcome;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.Out = ReadFile(out);
    outcome.Err = ReadFile(err);
    return outcome;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  TempDir dir_;
  ScopedEnvironment env_;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace tessary::test
