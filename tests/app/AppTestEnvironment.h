#pragma once
// Every test of the project model gets its own settings store, user folders and run log; the
// folder of earlier versions' history file ($TESSARY_HOME) is in the temp folder too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Project.h"

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary::test {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.IsolateUserFolders(temp_.Path());
    env_.Set("TESSARY_HOME", (temp_ / "program").string());
    std::filesystem::create_directories(temp_ / "program");
    SetLogFilePath((temp_ / "state" / "tessary.log").string());
  }
  std::string Log() const { return ReadFile(temp_ / "state" / "tessary.log"); }
  std::filesystem::path Dir(const std::string& name) const { return temp_ / name; }
  // Saves a project of the folder "src" under an output name, as the wizard's completion does.
  void SaveSourceProject(const std::string& outputName, const std::function<void(ProjectOptions&)>& set) {
    std::filesystem::create_directories(Dir("src"));
    Project p;
    p.Options.LoadDirectory = Dir("src").string();
    p.Options.Project = outputName;
    set(p.Options);
    p.ReadLocationBoxes();
    p.SaveProject();
  }

  TempDir temp_;
  ScopedEnvironment env_;
};

}  // namespace tessary::test
