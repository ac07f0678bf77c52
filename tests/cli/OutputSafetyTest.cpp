// What a build does to the files around it when things go wrong: a page is replaced, never
// rewritten in place (a hard link elsewhere keeps its content; a full disk leaves the older page
// whole); a user's file at a recorded name is refused; two runs into one folder take turns; the
// help compiler ends with a killed run; an input that cannot be read fails the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/TessaryCommand.h"
#include "foundation/FolderLock.h"
#include "output/OutputFiles.h"

using namespace tessary::test;

namespace {

const char* const kScript = "CREATE PROCEDURE dbo.A AS SELECT 1\r\nGO\r\n";

// A help compiler that writes the help file its project names, as chmcmd does; with holdSeconds it
// first writes its process id beside itself and waits that long.
void InstallFakeCompiler(const fs::path& bin, int holdSeconds = 0) {
  fs::create_directories(bin);
  std::string script =
      "#!/bin/sh\n"
      "for last; do :; done\n"
      "out=$(sed -n 's/^Compiled file=//p' \"$last\" | tr -d '\\r')\n";
  if (holdSeconds > 0)
    script += "echo $$ > \"" + (bin / "pid").string() + "\"\nexec sleep " + std::to_string(holdSeconds) + "\n";
  script += "printf 'ITSF compiled' > \"$out\"\n";
  WriteFile(bin / "chmcmd", script);
  fs::permissions(bin / "chmcmd", fs::perms::owner_all);
}

// Starts the built tessary without waiting; its output goes to files of the test's folder.
pid_t StartTessary(const fs::path& folder, std::vector<std::string> args, const std::string& tag) {
  args.insert(args.begin(), TESSARY_BINARY_DIR "/tessary");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (folder / (tag + ".out")).string(), err = (folder / (tag + ".err")).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a process is gone (or a zombie no one has reaped yet).
bool Gone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

template <class Condition>
bool Within(std::chrono::milliseconds limit, Condition condition) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class OutputSafety : public TessaryCommand {
 protected:
  void SetUp() override {
    TessaryCommand::SetUp();
    InstallFakeCompiler(dir_ / "bin");
    env_.Set("PATH", (dir_ / "bin").string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
    fs::create_directories(dir_ / "db");
    WriteFile(dir_ / "db" / "a.sql", kScript);
  }
  std::vector<std::string> Build(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"build", "--source", Path("db"), "--output", Path("out"), "--name", "Doc", "-q"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  fs::path Out(const std::string& name) const { return dir_ / "out" / name; }
};

}  // namespace

// cp -al and rsync --link-dest snapshots share the pages' inodes: a rebuild must leave them alone.
TEST_F(OutputSafety, ARebuildLeavesAHardLinkedCopyOfAPageAsItWas) {
  ASSERT_EQ(Run(Build()).Status, 0);
  fs::create_directories(dir_ / "snapshot");
  for (const char* name : {"1_0.html", "Doc.chm", "default.html"})
    fs::create_hard_link(Out(name), dir_ / "snapshot" / name);
  const std::string before = ReadFile(dir_ / "snapshot" / "1_0.html");
  WriteFile(dir_ / "db" / "a.sql", "-- ##BD Reads the orders.\r\nCREATE PROCEDURE dbo.A AS SELECT 1\r\nGO\r\n");
  const Outcome o = Run(Build());
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(Contains(ReadFile(Out("1_0.html")), "Reads the orders.")) << "the page is rebuilt";
  EXPECT_EQ(ReadFile(dir_ / "snapshot" / "1_0.html"), before) << "the snapshot keeps the old page";
  EXPECT_EQ(ReadFile(dir_ / "snapshot" / "Doc.chm"), "ITSF compiled");
  EXPECT_EQ(fs::hard_link_count(dir_ / "snapshot" / "1_0.html"), 1u);
}

// The record keeps what Tessary wrote: a user's file saved later at a recorded name, or a record
// that came with a folder from elsewhere, does not make the user's file Tessary's.
TEST_F(OutputSafety, AUsersFileAtARecordedNameIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& out)> prepare;
  };
  const std::vector<Case> cases = {
      {"the user saved their own start page over the one Tessary wrote",
       [](const fs::path& out) { WriteFile(out / "default.html", "my own start page"); }},
      {"a folder received with a record that lists the user's start page",
       [](const fs::path& out) {
         fs::remove_all(out);
         fs::create_directories(out);
         WriteFile(out / "default.html", "my own start page");
         WriteFile(out / tessary::kOutputRecordName,
                   "default.html\r\n\t17 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\r\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::cout << "case: " << c.name << "\n";
    fs::remove_all(dir_ / "out");
    ASSERT_EQ(Run(Build()).Status, 0);
    c.prepare(dir_ / "out");
    const Outcome o = Run(Build());
    EXPECT_EQ(o.Status, 1) << o.Err;
    EXPECT_TRUE(Contains(o.Err, "[default.html], which was changed since Tessary wrote it")) << o.Err;
    EXPECT_EQ(ReadFile(Out("default.html")), "my own start page");
    EXPECT_FALSE(fs::exists(Out("1_0.html")) && !fs::exists(Out("Doc.chm"))) << "refused before anything is written";
  }
}

TEST_F(OutputSafety, TwoBuildsIntoOneFolderTakeTurnsAndKeepTheRecord) {
  for (int i = 0; i < 40; ++i)
    WriteFile(dir_ / "db" / ("p" + std::to_string(i) + ".sql"),
              "CREATE PROCEDURE dbo.P" + std::to_string(i) + " AS SELECT 1\r\nGO\r\n");
  const pid_t first = StartTessary(dir_.Path(), Build({"--cleanup"}), "first");
  const pid_t second = StartTessary(dir_.Path(), Build({"--cleanup"}), "second");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(first), 0) << ReadFile(dir_ / "first.err");
  EXPECT_EQ(WaitForExit(second), 0) << ReadFile(dir_ / "second.err");
  // A third build finds the folder as the two left it: every file it writes is its own.
  const Outcome o = Run(Build());
  EXPECT_EQ(o.Status, 0) << o.Err;
  const std::string record = "\r\n" + ReadFile(Out(tessary::kOutputRecordName));
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".tessary", 0) == 0) continue;
    EXPECT_TRUE(Contains(record, "\r\n" + name + "\r\n\t")) << name << " is in the record with its sum";
  }
}

TEST_F(OutputSafety, ASecondRunWaitsForTheFirstOrWithNoWaitStopsAtOnce) {
  fs::create_directories(dir_ / "out");
  tessary::FolderLock held;
  ASSERT_EQ(held.TryLock(Path("out")), tessary::LockAttempt::Taken);
  const Outcome refused = Run(Build({"--no-wait"}));
  EXPECT_EQ(refused.Status, 1);
  EXPECT_TRUE(Contains(refused.Err, "another run is writing to the output folder")) << refused.Err;
  EXPECT_FALSE(fs::exists(Out("1_0.html")));

  const pid_t waiting = StartTessary(dir_.Path(), Build({"--jobs", "1"}), "waiting");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(Gone(waiting)) << "the run waits while the folder is held";
  EXPECT_FALSE(fs::exists(Out("1_0.html")));
  held.Release();
  EXPECT_EQ(WaitForExit(waiting), 0) << ReadFile(dir_ / "waiting.err");
  EXPECT_TRUE(fs::exists(Out("1_0.html")));
}

// However the run ends, its help compiler ends with it, and the next run is not held up by what
// the killed one left (a lock, a half-written help file).
TEST_F(OutputSafety, AKilledRunTakesItsHelpCompilerWithIt) {
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    std::cout << "case: killed by signal " << signal << "\n";
    fs::remove(dir_ / "slow" / "pid");
    InstallFakeCompiler(dir_ / "slow", 60);
    env_.Set("PATH", (dir_ / "slow").string() + ":" + std::string(std::getenv("PATH")));
    const pid_t run = StartTessary(dir_.Path(), Build(), "killed");
    ASSERT_GT(run, 0);
    ASSERT_TRUE(Within(std::chrono::seconds(60), [&] { return fs::exists(dir_ / "slow" / "pid"); }))
        << ReadFile(dir_ / "killed.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t compiler = std::stoi(ReadFile(dir_ / "slow" / "pid"));
    kill(run, signal);
    WaitForExit(run);
    EXPECT_TRUE(Within(std::chrono::seconds(5), [&] { return Gone(compiler); })) << "the help compiler outlived the run";
    env_.Set("PATH", (dir_ / "bin").string() + ":" + std::string(std::getenv("PATH")));
    const Outcome o = Run(Build({"--no-wait"}));
    EXPECT_EQ(o.Status, 0) << o.Err;
    EXPECT_EQ(ReadFile(Out("Doc.chm")), "ITSF compiled");
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
      EXPECT_NE(entry.path().filename().string().rfind(".tessary-tmp-", 0), 0u) << entry.path();
  }
}

// The run goes on without what it could not read, names it, and ends with exit status 1.
TEST_F(OutputSafety, AnInputThatCannotBeReadFailsTheRunAtItsEnd) {
  struct Case {
    const char* name;
    bool needsPermissions;  // root reads and lists everything: the case cannot be made as root
    std::function<std::vector<std::string>(const fs::path& test)> prepare;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a folder named in the external list", false,
       [](const fs::path& test) {
         fs::create_directories(test / "db" / "folder.sql");
         WriteFile(test / "list.txt", (test / "db" / "a.sql").string() + "\n" + (test / "db" / "folder.sql").string());
         return std::vector<std::string>{"--external-list", (test / "list.txt").string()};
       },
       "1 input file could not be read"},
      {"a script without read permission", true,
       [](const fs::path& test) {
         WriteFile(test / "db" / "locked.sql", kScript);
         fs::permissions(test / "db" / "locked.sql", fs::perms::none);
         return std::vector<std::string>{"--source", (test / "db").string()};
       },
       "Permission denied"},
      {"a sub-folder that cannot be listed", true,
       [](const fs::path& test) {
         WriteFile(test / "db" / "closed" / "b.sql", kScript);
         fs::permissions(test / "db" / "closed", fs::perms::none);
         return std::vector<std::string>{"--source", (test / "db").string(), "--recurse"};
       },
       "could not be listed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::cout << "case: " << c.name << "\n";
    if (c.needsPermissions && geteuid() == 0) {
      std::cout << "  skipped: root reads and lists every file\n";
      continue;
    }
    std::vector<std::string> args = {"analyze", "-q"};
    for (const auto& a : c.prepare(dir_.Path())) args.push_back(a);
    const Outcome o = Run(args);
    EXPECT_EQ(o.Status, 1) << o.Err;
    EXPECT_TRUE(Contains(o.Err, c.error)) << o.Err;
    EXPECT_FALSE(Contains(o.Err, "contact")) << o.Err;
    EXPECT_TRUE(Contains(o.Out, "dbo.A")) << "the run went on with the rest";
    for (const char* locked : {"locked.sql", "closed"}) {
      std::error_code ec;
      if (fs::exists(dir_ / "db" / locked, ec)) fs::permissions(dir_ / "db" / locked, fs::perms::owner_all, ec);
    }
  }
}

// A full disk while pages are written: the run fails naming the file and the reason, and the
// pages of the run before stay whole.
TEST_F(OutputSafety, AFullDiskLeavesThePagesOfTheRunBefore) {
  const fs::path small = dir_ / "small";
  fs::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno) << ")";
  }
  struct Unmount {
    fs::path Path;
    ~Unmount() { umount2(Path.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::vector<std::string> args = {"build", "--source", Path("db"), "--output", (small / "out").string(),
                                         "--name", "Doc", "--no-site", "-q"};
  ASSERT_EQ(Run(args).Status, 0);
  const std::string page = ReadFile(small / "out" / "1_0.html");
  // Fill the file system, then ask for a page that needs more room.
  {
    std::ofstream filler(small / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  WriteFile(dir_ / "db" / "a.sql",
            "-- ##BD " + std::string(20000, 'd') + "\r\nCREATE PROCEDURE dbo.A AS SELECT 1\r\nGO\r\n");
  const Outcome o = Run(args);
  EXPECT_EQ(o.Status, 1) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "No space left on device")) << o.Err;
  EXPECT_FALSE(Contains(o.Err, "Brellwick")) << o.Err;
  EXPECT_EQ(ReadFile(small / "out" / "1_0.html"), page);
  for (const auto& entry : fs::directory_iterator(small / "out"))
    EXPECT_NE(entry.path().filename().string().rfind(".tessary-tmp-", 0), 0u) << entry.path();
}
