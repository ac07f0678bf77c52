/*
 * Helpers that run a page harness in headless Chromium and read back its JSON report. RunHarness
 * builds the input object from HarnessInput and passes it to RunHarnessPage. RunHarnessPage copies
 * the harness page into a temporary folder, next to a script assigning that input to
 * window.HarnessInput. It then runs Chromium to dump the final DOM and extracts the report from
 * its pre element.
 */
#include "site/Browser.h"

#include <gtest/gtest.h>

#include "foundation/ProcessRunner.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Turns entities that the dumped DOM contains inside the report back into characters. &amp; is
// replaced last so "&amp;lt;" ends as "&lt;", not "<". Resuming the search at at+1 skips the
// character just inserted.
std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},          {"&quot;", "\""},
                                                          {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::char_traits<char>::length(entity), character);
    }
  }
  return text;
}

}  // namespace

// Returns the first of the two names found on PATH, or empty when neither is.
std::string ChromiumPath() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string found = FindOnPath(name);
    if (!found.empty()) return found;
  }
  return {};
}

nlohmann::json RunHarness(const fs::path& site, const HarnessInput& input) {
  // The site URL ends in a slash so page names can be appended to it. graph stays null unless a
  // graph page is given.
  nlohmann::json data = {{"site", "file://" + fs::absolute(site).string() + "/"},
                         {"pages", input.Pages},
                         {"searches", nlohmann::json::array()},
                         {"graph", nullptr}};
  for (const auto& [query, page] : input.Searches) data["searches"].push_back({query, page});
  if (!input.GraphPage.empty()) data["graph"] = {{"page", input.GraphPage}};
  return RunHarnessPage("harness.html", data);
}

nlohmann::json RunHarnessPage(const std::string& harness, const nlohmann::json& input,
                              const std::vector<std::string>& extraFlags) {
  TempDir dir;
  fs::copy_file(fs::path(TESSARY_SOURCE_DIR) / "tests" / "site" / harness, dir / "harness.html");
  WriteFile(dir / "harness-input.js", "window.HarnessInput = " + input.dump() + ";\n");

  std::vector<std::string> argv = {ChromiumPath(),
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + (dir / "profile").string(),
                                   "--allow-file-access-from-files",
                                   "--virtual-time-budget=86400000",
                                   "--dump-dom"};
  argv.insert(argv.end(), extraFlags.begin(), extraFlags.end());
  argv.push_back("file://" + (dir / "harness.html").string());
  const ProcessResult result = CurrentProcessRunner().RunAndWait(argv, dir.Path().string(), {});
  const std::string open = "<pre id=\"report\">";
  const size_t start = result.Output.find(open);
  // If start is npos, this search also returns npos, so the one check below covers both tags.
  const size_t end = result.Output.find("</pre>", start);
  if (!result.Started || start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "Chromium gave no report (" << result.ErrorText << "):\n" << result.Output.substr(0, 4000);
    return nullptr;
  }
  const std::string report = Unescaped(result.Output.substr(start + open.size(), end - start - open.size()));
  // "running" is the report text while the harness is unfinished.
  if (report == "running") {
    ADD_FAILURE() << "the harness did not finish";
    return nullptr;
  }
  // nlohmann::json::parse throws if the report is not valid JSON.
  return nlohmann::json::parse(report);
}

}  // namespace tessary::test
