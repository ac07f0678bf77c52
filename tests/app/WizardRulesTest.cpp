/*
 * Tests the wizard's rules without any window. It covers which location values count as complete
 * and which hint explains an incomplete one, and when Next and Finish are enabled on each step. It
 * also covers how the output file name is checked, how ValidateOptions and ValidateOutput check
 * folders and create a missing one, and the step order, caption and help contexts. Questions to
 * the user go through ScriptedHost, which is given its replies in Answers and keeps the messages
 * it was shown in Asked, so tests check both the outcome and what was asked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestEnvironment.h"
#include "app/Project.h"
#include "app/WizardRules.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Sets only the source folder, output folder and output name, leaving every other option at its
// default.
ProjectOptions Locations(const std::string& source, const std::string& output, const std::string& name) {
  ProjectOptions o;
  o.LoadDirectory = source;
  o.SaveDirectory = output;
  o.Project = name;
  return o;
}

// Locations are complete only when every rule holds, and each incomplete case breaks exactly one
// rule.
TEST(WizardRules, LocationsMustBeFilledAndAbsolute) {
  struct Case {
    std::string Source, Output, Name;
    bool External;
    bool Complete;
  };
  const Case cases[] = {
      {"/srv/sql", "/srv/out", "Help", false, true},
      {"Scripts", "/srv/out", "Help", false, false},    // relative source folder
      {"/srv/sql", "out", "Help", false, false},        // relative output folder
      {"/srv/sql", "/srv/out", "He", false, false},     // name shorter than 3
      {"/a", "/srv/out", "Help", false, false},         // folder shorter than 3
      {"", "/srv/out", "Help", true, true},             // external list decides, not the source folder
      {"~/sql", "~/out", "Help", false, true},          // the home folder counts as a full path
      {" /srv/sql ", "/srv/out", "Help", false, true},  // spaces around do not count
  };
  for (const auto& c : cases) {
    ProjectOptions o = Locations(c.Source, c.Output, c.Name);
    o.ExternalList = c.External;
    // The list file is set only in external mode, so the complete external case relies on the list
    // in place of its empty source folder.
    if (c.External) o.ExternalFileList = "/srv/list.txt";
    EXPECT_EQ(LocationsComplete(o), c.Complete) << c.Source << " " << c.Output << " " << c.Name;
  }
}

// Each case has one problem and gets the sentence for that problem; a case with no problem gets an
// empty hint.
TEST(WizardRules, LocationsHintExplainsWhatKeepsTheButtonsDisabled) {
  struct Case {
    std::string Source, Output, Name;
    std::string Hint;
  };
  const Case cases[] = {
      {"/srv/sql", "/srv/out", "Help", ""},
      {"", "", "", ""},  // nothing typed yet: nothing to explain
      {"sql", "/srv/out", "Help", "The source directory must be a full path, such as /srv/sql or ~/sql."},
      {"/srv/sql", "out", "Help", "The output directory must be a full path, such as /srv/sql or ~/sql."},
      {"/a", "/srv/out", "Help", "The source directory must be at least 3 characters long."},
      {"/srv/sql", "/srv/out", "He", "The output filename must be at least 3 characters long."},
  };
  for (const auto& c : cases) {
    const ProjectOptions o = Locations(c.Source, c.Output, c.Name);
    EXPECT_EQ(LocationsHint(o), c.Hint) << c.Source << " " << c.Output << " " << c.Name;
    // Ties the two functions together: locations are complete exactly when there is no hint and a
    // source is given. So the all-empty case has no hint, yet is still incomplete.
    EXPECT_EQ(c.Hint.empty() && !c.Source.empty(), LocationsComplete(o)) << c.Source << " " << c.Output;
  }
}

TEST(WizardRules, HomeIsExpandedOnlyAtTheStart) {
  // Skipped rather than failed when HOME is unset, since the expected values are built from it.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (home.empty()) GTEST_SKIP() << "HOME is not set";
  EXPECT_EQ(ExpandHome("~"), home);
  EXPECT_EQ(ExpandHome("~/sql"), home + "/sql");
  // Only a leading "~", on its own or followed by "/", is replaced; "~other" and a "~" inside the
  // path stay as typed.
  EXPECT_EQ(ExpandHome("~other/sql"), "~other/sql");
  EXPECT_EQ(ExpandHome("/srv/~/sql"), "/srv/~/sql");
}

// Finish is never offered on the introduction step. A relative source folder disables Next and
// Finish on every step, even with AllFiles.
TEST(WizardRules, NextAndFinishFollowTheSelectionMode) {
  ProjectOptions o = Locations("/srv/sql", "/srv/out", "Help");
  EXPECT_TRUE(NextEnabled(WizardStep::Introduction, o));
  EXPECT_TRUE(NextEnabled(WizardStep::Options, o));
  EXPECT_FALSE(FinishEnabled(WizardStep::Introduction, o, 5, 5));
  EXPECT_FALSE(FinishEnabled(WizardStep::Options, o, 0, 0));  // nothing selected yet
  EXPECT_TRUE(FinishEnabled(WizardStep::Files, o, 0, 1));     // one ticked file in the tree
  o.AllFiles = true;                                          // no selection step: Finish instead of Next
  EXPECT_FALSE(NextEnabled(WizardStep::Options, o));
  EXPECT_TRUE(FinishEnabled(WizardStep::Options, o, 0, 0));
  o = Locations("Scripts", "/srv/out", "Help");
  o.AllFiles = true;
  EXPECT_FALSE(NextEnabled(WizardStep::Options, o));
  EXPECT_FALSE(FinishEnabled(WizardStep::Options, o, 0, 0));
  EXPECT_FALSE(NextEnabled(WizardStep::Files, o));
}

// A name with no extension, or with a bare trailing dot, gets ".chm" without asking, and ".CHM" is
// accepted as it is. Any other extension asks Yes/No, and the answer decides. An empty name is
// refused after a message and stays empty.
TEST(WizardRules, OutputFileNameGetsTheHelpExtension) {
  struct Case {
    std::string Name;
    MsgResult Answer;
    bool Passes;
    std::string After;
    bool Asked;
  };
  const Case cases[] = {
      {"Help", MsgResult::Yes, true, "Help.chm", false},
      {"Help.", MsgResult::Yes, true, "Help.chm", false},
      {"Help.CHM", MsgResult::Yes, true, "Help.CHM", false},
      {"Help.txt", MsgResult::Yes, true, "Help.txt", true},
      {"Help.txt", MsgResult::No, false, "Help.txt", true},
      {"", MsgResult::Yes, false, "", true},
      {"docs/Help.chm", MsgResult::OK, false, "docs/Help.chm", true},  // a folder in the name is refused
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    host.Answers = {c.Answer};
    std::string name = c.Name;
    EXPECT_EQ(ValidateOutputFileName(name, host), c.Passes) << c.Name;
    EXPECT_EQ(name, c.After);
    EXPECT_EQ(!host.Asked.empty(), c.Asked) << c.Name;
  }
  ScriptedHost host;
  std::string name = "Help.txt";
  ValidateOutputFileName(name, host);
  // The name appears in quotes with a space on each side, and the whole wording is compared.
  EXPECT_EQ(host.Asked.at(0).Text,
            "The output file ' Help.txt ' does not have the standard compiled HTML Help file extension of 'chm'.  The "
            "HTML Help file viewer will not be able to open this file by default.  Do you wish to continue with this "
            "file name?");
  EXPECT_EQ(host.Asked.at(0).Buttons, MsgButtons::YesNo);
}

class ValidateOptionsTest : public AppTest {};

// With the external list on or off, two messages are expected. The second, titled "Output folder
// creation", starts with the quoted path followed by the reason. It must carry no "::" call chain,
// and focus returns to the output folder box.
TEST_F(ValidateOptionsTest, AnOutputFolderThatCannotBeCreatedIsRefusedWithTheReason) {
  // The output folder would lie below a file: it cannot be created, whatever the mode.
  test::WriteFile(Dir("file"), "x");
  for (const bool external : {false, true}) {
    ProjectOptions options = Locations("", (Dir("file") / "out").string(), "Help");
    options.ExternalList = external;
    ScriptedHost host;
    host.Answers = {MsgResult::Yes};
    const OptionsValidation v = ValidateOutput(options, host);
    EXPECT_FALSE(v.Passed) << external;
    EXPECT_EQ(v.Focus, OptionsBox::OutputFolder);
    ASSERT_EQ(host.Asked.size(), 2u) << external;
    EXPECT_EQ(host.Asked[1].Title, "Output folder creation");
    EXPECT_EQ(host.Asked[1].Text.rfind("Unable to create folder ' " + (Dir("file") / "out").string() + " ': ", 0), 0u)
        << host.Asked[1].Text;
    EXPECT_EQ(host.Asked[1].Text.find("::"), std::string::npos) << "no call chain: " << host.Asked[1].Text;
  }
}

// Each case fails on its own problem, and the host sees exactly one message. A source of only
// spaces counts as blank, a missing source folder is named, an empty output folder is blank, and
// declining to create a missing output folder fails the check.
TEST_F(ValidateOptionsTest, StopsAtTheFirstFailureWithItsMessageAndFocus) {
  fs::create_directories(Dir("src"));
  struct Case {
    std::string Source, Output;
    MsgResult Answer;
    std::string Message;
    OptionsBox Focus;
  };
  const std::string src = Dir("src").string();
  const Case cases[] = {
      {"  ", "/x", MsgResult::OK,
       "The source folder has not been entered, or is blank.  Please correct before continuing.",
       OptionsBox::SourceFolder},
      {Dir("nope").string(), "/x", MsgResult::OK,
       "The source folder ' " + Dir("nope").string() +
           " ' does not exist.  Unable to read source files.  Please correct this error before continuing.",
       OptionsBox::SourceFolder},
      {src, "", MsgResult::OK,
       "The output folder has not been entered, or is blank.  Please correct before continuing.",
       OptionsBox::OutputFolder},
      {src, Dir("new/out").string(), MsgResult::No,
       "The output folder ' " + Dir("new/out").string() + " ' does not exist.  Do you wish to create it?",
       OptionsBox::OutputFolder},
  };
  for (const auto& c : cases) {
    Project project;
    project.Options = Locations(c.Source, c.Output, "Help");
    ScriptedHost host;
    host.Answers = {c.Answer};
    bool changed = false;
    const OptionsValidation v = ValidateOptions(project, changed, host);
    EXPECT_FALSE(v.Passed) << c.Message;
    EXPECT_EQ(v.Focus, c.Focus) << c.Message;
    ASSERT_EQ(host.Asked.size(), 1u) << c.Message;
    EXPECT_EQ(host.Asked[0].Text, c.Message);
    EXPECT_EQ(host.Asked[0].Title, "Tessary Validation Error");
  }
}

// The source folder is given with spaces around it and comes back trimmed. Answering Yes creates
// every missing parent down to a/b/out, and the name gains ".chm". changed is cleared even though
// it came in true.
TEST_F(ValidateOptionsTest, CreatesAMissingOutputFolderAndCompletesTheName) {
  fs::create_directories(Dir("src"));
  Project project;
  project.Options = Locations(" " + Dir("src").string() + " ", Dir("a/b/out").string(), "Help");
  ScriptedHost host;
  host.Answers = {MsgResult::Yes};
  bool changed = true;
  const OptionsValidation v = ValidateOptions(project, changed, host);
  EXPECT_TRUE(v.Passed);
  EXPECT_TRUE(fs::is_directory(Dir("a/b/out")));
  // No file named Test.morvane may be left in the newly created folder.
  EXPECT_FALSE(fs::exists(Dir("a/b/out/Test.morvane")));
  EXPECT_EQ(project.Options.Project, "Help.chm");
  EXPECT_EQ(project.Options.LoadDirectory, Dir("src").string());  // trimmed
  EXPECT_FALSE(changed);
}

// With an existing output folder and an empty name, the only message is the missing-name one. The
// folder must still be empty afterwards, even though it is tested for writing.
TEST_F(ValidateOptionsTest, ExistingOutputFolderIsTestedForWritingAndLeftClean) {
  fs::create_directories(Dir("src"));
  fs::create_directories(Dir("out"));
  Project project;
  project.Options = Locations(Dir("src").string(), Dir("out").string(), "");
  ScriptedHost host;
  bool changed = false;
  EXPECT_FALSE(ValidateOptions(project, changed, host).Passed);
  ASSERT_EQ(host.Asked.size(), 1u);
  EXPECT_EQ(host.Asked[0].Text, MissingOutputFileNameMessage());
  EXPECT_TRUE(fs::is_empty(Dir("out")));
}

// StepAfter stops at Processing and StepBefore stops at Introduction. When files are chosen by
// hand, going back from Processing lands on Files.
TEST(WizardRules, NextStopsAtTheProcessingStepAndBackAtTheFirst) {
  EXPECT_EQ(StepAfter(WizardStep::Introduction), WizardStep::Options);
  EXPECT_EQ(StepAfter(WizardStep::Files), WizardStep::Processing);
  EXPECT_EQ(StepAfter(WizardStep::Processing), WizardStep::Processing);
  ProjectOptions select;
  EXPECT_EQ(StepBefore(WizardStep::Files, select), WizardStep::Options);
  EXPECT_EQ(StepBefore(WizardStep::Introduction, select), WizardStep::Introduction);
  EXPECT_EQ(StepBefore(WizardStep::Processing, select), WizardStep::Files);
  // Without a file selection step, back from the processing step is the options step.
  ProjectOptions all;
  all.AllFiles = true;
  EXPECT_EQ(StepBefore(WizardStep::Processing, all), WizardStep::Options);
  ProjectOptions external;
  external.ExternalList = true;
  EXPECT_EQ(StepBefore(WizardStep::Processing, external), WizardStep::Options);
}

// The Options step is shown as step 2. ShortVersion must end exactly two characters after its
// first dot: a dot at index 1 requires a size of 4. The help context numbers are compared as
// given.
TEST(WizardRules, CaptionShowsStepAndTwoDigitMinorVersion) {
  EXPECT_EQ(WizardCaption(WizardStep::Options).rfind("Tessary Step - 2 Ver: ", 0), 0u);
  EXPECT_EQ(ShortVersion().size(), ShortVersion().find('.') + 3);
  EXPECT_EQ(StepHelpContext(WizardStep::Files), 3000);
  EXPECT_EQ(OptionsTabHelpContext(OptionsTab::FileTypes), 2002);
}

}  // namespace
}  // namespace tessary::test
