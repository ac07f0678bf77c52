// A run with several threads writes what a run with one writes: the catalogue, every page and
// file, the messages and the run log, byte for byte.
#include <sys/stat.h>

#include <iostream>
#include <map>

#include "analysis/SourceFile.h"
#include "cli/TessaryCommand.h"
#include "output/OutputFiles.h"
#include "support/Corpus.h"

namespace tessary::test {

namespace {

// Everything a run left behind: its exit status, output, messages, log and written files.
struct RunRecord {
  int Status = -1;
  std::string Out, Err, Log;
  std::map<std::string, std::string> Files;  // relative path -> content
};

// The output folder's record without the sum of the help file, whose content holds a time stamp.
std::string WithoutHelpFileSum(const std::string& record) {
  std::string out;
  bool afterHelpFile = false;
  for (size_t at = 0, end; at < record.size(); at = end) {
    end = record.find('\n', at);
    end = end == std::string::npos ? record.size() : end + 1;
    const std::string line = record.substr(at, end - at);
    if (!(afterHelpFile && line[0] == '\t')) out += line;
    if (line[0] != '\t') afterHelpFile = line.find(".chm\r") != std::string::npos;
  }
  return out;
}

// The log without the timestamp that begins each line ("MM/DD/YY HH:NN:SS, ").
std::string WithoutTimestamps(const std::string& log) {
  std::string out;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    end = end == std::string::npos ? log.size() : end + 1;
    out += log.substr(at + std::min<size_t>(19, end - at), end - at - std::min<size_t>(19, end - at));
    at = end;
  }
  return out;
}

// A run's arguments, named.
struct RunCase {
  const char* name;
  std::vector<std::string> args;
};

class Jobs : public TessaryCommand {
 protected:
  void SetUp() override {
    TessaryCommand::SetUp();
    // Every trace level, so that the log shows the order of the analysis in detail.
    WriteFile(dir_ / "machine" / "settings.json", R"({"SOFTWARE\\Morvane\\Tessary": {"ErrorLevel": 1023}})");
    env_.Set("XDG_STATE_HOME", Path("state"));
  }

  // Runs args (the output folder is "out", the same for each run, so the messages name the same
  // paths) and keeps what the run left behind.
  RunRecord RunWithJobs(std::vector<std::string> args, const std::string& jobs) {
    fs::remove_all(dir_ / "out");
    fs::remove_all(dir_ / "state");
    args.push_back("--jobs");
    args.push_back(jobs);
    const Outcome o = Run(args);
    RunRecord record{o.Status, o.Out, o.Err, {}, {}};
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "state"))
      if (entry.is_regular_file()) record.Log += WithoutTimestamps(ReadFile(entry.path()));
    if (fs::exists(dir_ / "out"))
      for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out"))
        if (entry.is_regular_file())
          record.Files[fs::relative(entry.path(), dir_ / "out").string()] = ReadFile(entry.path());
    return record;
  }

  // Runs args with one job and with each of jobs, and compares every part of each run with the first.
  void ExpectTheSameWithJobs(const std::vector<std::string>& args, const std::vector<std::string>& jobs) {
    const RunRecord one = RunWithJobs(args, "1");
    EXPECT_FALSE(one.Log.empty()) << "the runs write no log to compare";
    for (const std::string& n : jobs) {
      SCOPED_TRACE("--jobs " + n + " against --jobs 1");
      const RunRecord many = RunWithJobs(args, n);
      EXPECT_EQ(many.Status, one.Status);
      EXPECT_EQ(many.Out, one.Out) << "stdout";
      EXPECT_EQ(many.Err, one.Err) << "stderr";
      EXPECT_TRUE(many.Log == one.Log) << "the run log differs";
      ASSERT_EQ(many.Files.size(), one.Files.size());
      for (const auto& [name, content] : one.Files) {
        const auto it = many.Files.find(name);
        ASSERT_NE(it, many.Files.end()) << name << " not written";
        // The help compiler stamps the time into every .chm it writes; the pages, contents, index
        // and project it compiles are compared here byte for byte.
        if (fs::path(name).extension() == ".chm") continue;
        // The record holds the help file's sum, which the stamp changes too.
        if (name == kOutputRecordName) {
          EXPECT_EQ(WithoutHelpFileSum(it->second), WithoutHelpFileSum(content)) << name << " differs";
          continue;
        }
        EXPECT_TRUE(it->second == content) << name << " differs";
      }
    }
  }

  // Each case run with one job and with 2, 3 and 16, compared.
  void ExpectTheSameForEach(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
      std::cout << "case: " << c.name << "\n";
      SCOPED_TRACE(c.name);
      ExpectTheSameWithJobs(c.args, {"2", "3", "16"});
    }
  }
};

// A folder of scripts whose analysis reads across files (descriptions, tables and their indexes
// in other files), with scripts that are reported: NUL bytes, UTF-16, a FIFO, an empty file.
void MakeMixedFolder(const fs::path& folder) {
  fs::copy(TESSARY_SOURCE_DIR "/examples", folder, fs::copy_options::recursive);
  static const char kNul[] = "CREATE PROCEDURE dbo.WithNul AS SELECT 1\0\r\nGO\r\n";
  WriteFile(folder / "nul.sql", std::string(kNul, sizeof kNul - 1));
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("CREATE PROC dbo.Wide\r\nAS SELECT 1\r\nGO\r\n")) utf16 += std::string{c, '\0'};
  WriteFile(folder / "utf16.sql", utf16);
  WriteFile(folder / "empty.sql", "");
  WriteFile(folder / "database" / "tabs.sql",
            "CREATE PROCEDURE dbo.Tabbed\r\n\t@p int -- the value\r\nAS\r\n\tSELECT '/* not' AS s\r\nGO\r\n");
  mkfifo((folder / "fifo.sql").c_str(), 0644);
}

const std::vector<std::string> kAnalyze = {"analyze", "--source",         "src",         "--recurse",
                                           "--all",   "--include-source", "--raiserror", "--extended-properties"};
const std::vector<std::string> kBuild = {"build",
                                         "--source",
                                         "src",
                                         "--recurse",
                                         "--all",
                                         "--output",
                                         "out",
                                         "--name",
                                         "Jobs",
                                         "--include-source",
                                         "--colorize",
                                         "--raiserror",
                                         "--extended-properties"};

}  // namespace

TEST_F(Jobs, AnalysingAndBuildingAFolderGiveTheSameWithAnyNumberOfJobs) {
  fs::remove_all(dir_ / "src");
  MakeMixedFolder(dir_ / "src");
  ExpectTheSameForEach({
      {"analyze", kAnalyze},
      {"build", kBuild},
      {"build, classic pages without the site",
       [] {
         std::vector<std::string> args = kBuild;
         args.insert(args.end(), {"--classic", "--no-site"});
         return args;
       }()},
      {"build of the markdown site", {"build", "--format", "markdown", "--source", "src", "--recurse", "--all",
                                      "--output", "out", "--raiserror", "--extended-properties"}},
      {"analyze, stopping at the first failure",
       [] {
         std::vector<std::string> args = kAnalyze;
         args.push_back("--stop-on-error");
         return args;
       }()},
  });
}

TEST_F(Jobs, TheCorpusGivesTheSameWithOneAndWithTwoJobs) {
  TESSARY_REQUIRE_CORPUS();
  fs::remove_all(dir_ / "src");
  fs::create_directory_symlink(CorpusFolder(), dir_ / "src");
  std::cout << "case: analyze of the corpus\n";
  ExpectTheSameWithJobs(kAnalyze, {"2", "3"});
  std::cout << "case: build of the corpus\n";
  ExpectTheSameWithJobs(kBuild, {"2"});
}

// A script of many batches of every kind the analysis reads: procedures with parameters, comments,
// strings, result sets and calls, several procedures in one batch, tables with descriptions, a
// result set too wide to read (reported with its batch's number), and batches that are
// only comments, or open a comment or a string that never closes.
std::string ManyBatches(int count) {
  std::string script;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    // Batches this long are planned ahead on any thread, not each in its turn.
    script += "-- Batch " + n + " " + std::string(kSmallestBatchesPlannedAhead, '.') + "\r\n";
    switch (k % 6) {
      case 0:
        script += "CREATE TABLE dbo.T" + n + " (Id int NOT NULL, Name varchar(20) -- the name\r\n)\r\n";
        script += "EXEC sp_addextendedproperty 'MS_Description', 'Table " + n + "', 'SCHEMA', 'dbo', 'TABLE', 'T" +
                  n + "'\r\n";
        break;
      case 1:
        script += "/* Procedure " + n + " */\r\nCREATE PROCEDURE dbo.P" + n +
                  " @a int, -- the first\r\n  @b varchar(10) = 'x'\r\nAS\r\nSELECT Id, Name FROM dbo.T" +
                  std::to_string(k - 1) + " WHERE Name = '/* no' + @b\r\nEXEC dbo.P" + std::to_string(k > 6 ? k - 6 : 1) +
                  " 1\r\nRAISERROR('Failed %d', 16, 1, @a)\r\n";
        break;
      case 2:
        script += "CREATE PROC dbo.Q" + n + " AS SELECT 1 AS One\r\n--comment GO\r\nALTER PROCEDURE dbo.R" + n +
                  "\r\nAS\r\nINSERT INTO dbo.T0 (Id) SELECT Id FROM dbo.T0\r\n";
        break;
      case 3:
        script += "-- only a comment " + n + "\r\n/* and\r\nanother */\r\n";
        break;
      case 4:
        if (k % 100 == 4) {
          script += "CREATE PROCEDURE dbo.Wide" + n + " AS SELECT 0 AS c0";
          for (int c = 1; c <= 4096; ++c) script += ", 1 AS c" + std::to_string(c);
          script += "\r\n";
        } else {
          script += "CREATE VIEW dbo.V" + n + " AS SELECT Id FROM dbo.T0\r\n";
        }
        break;
      default:
        script += "CREATE FUNCTION dbo.F" + n + " (@x int) RETURNS int AS BEGIN RETURN @x END\r\n";
    }
    script += "GO\r\n";
  }
  return script + "CREATE PROCEDURE dbo.Last AS SELECT 'never closed\r\nGO\r\n/* open\r\n";
}

TEST_F(Jobs, OneScriptOfManyBatchesGivesTheSameWithAnyNumberOfJobs) {
  fs::remove_all(dir_ / "src");
  fs::create_directories(dir_ / "src");
  WriteFile(dir_ / "src" / "many.sql", ManyBatches(600));
  ExpectTheSameForEach({{"analyze", kAnalyze}, {"build", kBuild}});
}

TEST_F(Jobs, TheCorpusLargestScriptAloneGivesTheSameWithOneAndWithTwoJobs) {
  TESSARY_REQUIRE_CORPUS();
  fs::remove_all(dir_ / "src");
  fs::create_directories(dir_ / "src");
  fs::copy(CorpusFolder() / "first-responder-kit" / "Install-All-Scripts.sql", dir_ / "src");
  std::cout << "case: analyze of one script\n";
  ExpectTheSameWithJobs(kAnalyze, {"2", "3"});
  std::cout << "case: build of one script\n";
  ExpectTheSameWithJobs(kBuild, {"2"});
}

TEST_F(Jobs, ANumberOfJobsThatIsNoPositiveNumberIsAUsageError) {
  for (const char* jobs : {"0", "-1", "two", "1.5", ""}) {
    std::cout << "case: --jobs '" << jobs << "'\n";
    const Outcome o = Run({"analyze", "--source", "src", "--jobs", jobs});
    EXPECT_EQ(o.Status, 2) << jobs;
    EXPECT_TRUE(Contains(o.Err, "--jobs")) << jobs << ": " << o.Err;
    EXPECT_TRUE(o.Out.empty()) << jobs;
  }
}

}  // namespace tessary::test
