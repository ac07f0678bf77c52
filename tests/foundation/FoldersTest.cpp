/*
 * Checks CreateFolders against a temporary folder. Every missing folder along a path is made, and
 * when one piece cannot be made the call stops there. It then throws a TessaryError whose
 * description begins with the call chain and names the blocking path, and it writes exactly one
 * log line.
 */
#include "foundation/Folders.h"

#include <gtest/gtest.h>

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

TEST(ToolkitFolders, CreatesEveryMissingFolder) {
  const test::TempDir dir;
  const std::vector<std::string> paths = {
      (dir / "a/b/c").string(),
      (dir / "a/b/d/").string(),  // a final separator creates nothing more
      (dir / "a//e").string(),    // empty pieces are skipped
      (dir / "a/b").string(),     // already there
  };
  for (const auto& path : paths) {
    CreateFolders(path);
    EXPECT_TRUE(fs::is_directory(path)) << path;
  }
}

TEST(ToolkitFolders, StopsAtAFolderThatCannotBeCreated) {
  const test::TempDir dir;
  // The capture gathers the log lines written while the failure is raised, so the count checked at
  // the end is only this call's lines.
  const test::LogCapture log(0);
  test::WriteFile(dir / "file", "x");
  try {
    // A plain file stands where the folder "file" would be, so making "sub" beneath it fails, and
    // "deeper" is never tried.
    CreateFolders((dir / "file/sub/deeper").string());
    FAIL() << "no error";
  } catch (const TessaryError& e) {
    // rfind with a start of 0 matches only at the front, so this checks that the description
    // begins with the call-chain prefix.
    EXPECT_EQ(e.Description.rfind("modHelper::CreateFolders::", 0), 0u) << e.Description;
    EXPECT_NE(e.Description.find((dir / "file").string()), std::string::npos) << e.Description;
  }
  EXPECT_FALSE(fs::exists(dir / "file/sub"));
  ASSERT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tessary
