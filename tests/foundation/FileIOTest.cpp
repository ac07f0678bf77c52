// Whole-file reads with a size cap and writes that leave the old file or the new one, never half.
#include "foundation/FileIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ContentSum.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Every name in a folder: a failed write must not leave its temporary file behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// True when this process may read and write what its permissions deny (root), so a test of a
// protected place cannot fail the way it does for a user.
bool PermissionsAreIgnored(const fs::path& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; }

TEST(ReadWholeFile, ReadsEveryByteUpToTheCap) {
  TempDir dir;
  const std::string bytes = std::string("line\r\nnext\0after a zero\n\xFF\xFE", 26);
  WriteFile(dir / "data", bytes);
  EXPECT_EQ(ReadWholeFile((dir / "data").string(), bytes.size()), bytes);
  EXPECT_EQ(ReadWholeFile((dir / "data").string(), bytes.size() - 1), std::nullopt) << "one byte over the cap";
  WriteFile(dir / "empty", "");
  EXPECT_EQ(ReadWholeFile((dir / "empty").string(), 0), "") << "an empty file is read, not missing";
}

TEST(ReadWholeFile, ALargeFileIsReadWhole) {
  TempDir dir;
  std::string bytes(300 * 1024 + 7, 'x');  // several read chunks and a short last one
  bytes.back() = 'y';
  WriteFile(dir / "large", bytes);
  EXPECT_EQ(ReadWholeFile((dir / "large").string(), bytes.size()), bytes);
}

TEST(ReadWholeFile, NothingForWhatIsNotAReadableFile) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  EXPECT_EQ(ReadWholeFile((dir / "missing").string(), 100), std::nullopt);
  EXPECT_EQ(ReadWholeFile((dir / "folder").string(), 100), std::nullopt);
  EXPECT_EQ(ReadWholeFile("", 100), std::nullopt);
  EXPECT_EQ(ReadWholeFile("/dev/zero", 100), std::nullopt) << "a device is not read without end";
}

TEST(ReadWholeFile, NothingForAFileWithoutReadPermission) {
  TempDir dir;
  WriteFile(dir / "secret", "x");
  fs::permissions(dir / "secret", fs::perms::none);
  if (PermissionsAreIgnored(dir / "secret")) GTEST_SKIP() << "running with rights that ignore permissions";
  EXPECT_EQ(ReadWholeFile((dir / "secret").string(), 100), std::nullopt);
}

TEST(ReadWholeFile, AFileLongerThanItsStatedSizeIsStillCapped) {
  // The files of /proc state a size of 0 and hold more.
  if (!fs::exists("/proc/self/maps")) GTEST_SKIP() << "no /proc";
  EXPECT_EQ(ReadWholeFile("/proc/self/maps", 8), std::nullopt);
  const auto maps = ReadWholeFile("/proc/self/maps", 1 << 24);
  ASSERT_TRUE(maps.has_value());
  EXPECT_GT(maps->size(), 8u);
}

TEST(WriteFileAtomically, CreatesAndReplacesTheFileAndLeavesNothingElse) {
  TempDir dir;
  const std::string path = (dir / "settings.json").string();
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  EXPECT_EQ(ReadFile(path), "first");
  ASSERT_TRUE(WriteFileAtomically(path, std::string("second\0with a zero\r\n", 20)));
  EXPECT_EQ(ReadFile(path), std::string("second\0with a zero\r\n", 20));
  ASSERT_TRUE(WriteFileAtomically(path, ""));
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"settings.json"});
}

// A place the file cannot be written to: the folder and any old file must be left as they were.
struct WriteFailureCase {
  const char* name;
  std::function<fs::path(const TempDir&)> target;  // prepares the place, returns the file to write
  bool readOnlyFolder;
  const char* logged;  // the log line's start
  friend void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailure, IsLoggedAndLeavesTheFolderAsItWas) {
  const WriteFailureCase& c = GetParam();
  TempDir dir;
  LogCapture log;
  const fs::path target = c.target(dir);
  const std::vector<std::string> before = Names(dir.Path());
  const std::optional<std::string> old = ReadWholeFile(target.string(), 1000);
  if (c.readOnlyFolder) {
    fs::permissions(target.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (PermissionsAreIgnored(target.parent_path())) GTEST_SKIP() << "running with rights that ignore permissions";
  }
  EXPECT_FALSE(WriteFileAtomically(target.string(), "new"));
  EXPECT_TRUE(log.Contains(std::string(c.logged) + target.string() + "]")) << log.Text();
  fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Names(dir.Path()), before);
  EXPECT_EQ(ReadWholeFile(target.string(), 1000), old);
}

const WriteFailureCase kWriteFailures[] = {
    {"MissingFolder", [](const TempDir& dir) { return dir / "missing" / "settings.json"; }, false,
     "Unable to write the file ["},
    {"FolderIsAFile",
     [](const TempDir& dir) {
       WriteFile(dir / "file", "a file");
       return dir / "file" / "settings.json";
     },
     false, "Unable to write the file ["},
    {"TargetIsAFolder",
     [](const TempDir& dir) {
       WriteFile(dir / "settings.json" / "inside", "kept");
       return dir / "settings.json";
     },
     false, "Unable to write the file ["},
    {"ReadOnlyFolderKeepsTheOldFile",
     [](const TempDir& dir) {
       WriteFile(dir / "settings.json", "old");
       return dir / "settings.json";
     },
     true, "Unable to write the file ["},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure, ::testing::ValuesIn(kWriteFailures), CaseName());

// The record of an output folder identifies a file by its size and SHA-256; a file that cannot be
// read, or is no regular file, has no sum (and so is never taken for one that Tessary wrote).
TEST(ContentSum, IsTheSizeAndSha256OfTheContent) {
  const ContentSum abc = SumOf("abc");
  EXPECT_EQ(abc.Size, 3u);
  EXPECT_EQ(abc.Digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  TempDir dir;
  const std::string large(200000, 'x');  // read in several pieces
  WriteFile(dir / "large", large);
  EXPECT_EQ(SumOfFile((dir / "large").string()), SumOf(large));
  EXPECT_EQ(SumOfFile((dir / "missing").string()), std::nullopt);
  EXPECT_EQ(SumOfFile(dir.Path().string()), std::nullopt) << "a folder";
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(SumOfFile((dir / "pipe").string()), std::nullopt) << "a FIFO, which must not block";
}

}  // namespace
}  // namespace tessary::test
