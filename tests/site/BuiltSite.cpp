/*
 * Builds a project into a site with the tessary command, then runs analyze on the same sources and
 * keeps its JSON as the catalogue the tests read. Both runs start in the object's own temporary
 * folder.
 */
#include "site/BuiltSite.h"

#include "foundation/ProcessRunner.h"

namespace tessary::test {

BuiltSite::BuiltSite(const Project& project) {
  // Both settings point into the temporary folder, so the build and analyze runs look for
  // configuration there.
  environment_.Set("XDG_CONFIG_HOME", (dir_ / "config").string());
  environment_.Set("TESSARY_MACHINE_CONFIG", (dir_ / "machine").string());
  std::vector<std::string> build = {TESSARY_BINARY_DIR "/tessary",
                                    "build",
                                    "--source",
                                    project.Source.string(),
                                    "--output",
                                    Site().string(),
                                    "--name",
                                    project.Name,
                                    "--include-source",
                                    "--colorize"};
  build.insert(build.end(), project.Options.begin(), project.Options.end());
  const ProcessResult built = CurrentProcessRunner().RunAndWait(build, dir_.Path().string(), {});
  // Ok needs the build to have started and exited with 0. A failed analyze below does not change
  // it.
  Ok = built.Started && built.ExitStatus == 0;
  Messages = built.Output;
  std::vector<std::string> analyze = {TESSARY_BINARY_DIR "/tessary", "analyze", "--source", project.Source.string(),
                                      "--quiet"};
  analyze.insert(analyze.end(), project.Options.begin(), project.Options.end());
  const ProcessResult analysed = CurrentProcessRunner().RunAndWait(analyze, dir_.Path().string(), {});
  // On a nonzero exit Catalogue and All stay null and Named stays an empty array.
  if (analysed.ExitStatus != 0) return;
  All = nlohmann::json::parse(analysed.Output);
  Catalogue = All["procedures"];
  // Every top-level entry of the catalogue feeds Named, whatever its kind, so an object of any
  // kind can be found by name.
  for (const auto& [kind, items] : All.items()) {
    for (const auto& item : items) Named.push_back(item);
  }
}

}  // namespace tessary::test
