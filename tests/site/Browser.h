#pragma once
// Shows a generated site to headless Chromium: tests/site/harness.html loads every page in a
// frame and reports what a reader's browser made of it.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tessary::test {

// The browser, or "" when none is installed.
std::string ChromiumPath();

struct HarnessInput {
  std::vector<std::string> Pages;                             // file names, relative to the site
  std::vector<std::pair<std::string, std::string>> Searches;  // query -> the page expected first
  std::string GraphPage;                                      // a procedure page whose call graph to follow
};

// The harness's report: {sidebar: [links of the first page's sidebar], noSidebar: [pages],
// noCurrent: [pages whose sidebar marks no link as the page shown], unsafe: ["page: element
// attribute"], pwned: [what author text's scripts recorded], links: {page: [files its content
// links to]}, searches: [[query, expected, first result]], graph: {shown, links}}. Fails the
// test (and returns null) when the browser gives no report.
nlohmann::json RunHarness(const std::filesystem::path& site, const HarnessInput& input);

// Runs one of the harness pages of tests/site (harness.html, reader-harness.html) with its input
// (window.HarnessInput) and returns its report; extraFlags go to Chromium (--force-dark-mode).
// Fails the test (and returns null) when the browser gives no report.
nlohmann::json RunHarnessPage(const std::string& harness, const nlohmann::json& input,
                              const std::vector<std::string>& extraFlags = {});

}  // namespace tessary::test
