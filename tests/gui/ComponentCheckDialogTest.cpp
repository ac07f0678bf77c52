// The component check's window: what is missing and what to install is written in the row, and
// a browser that does not start is reported with the address to open by hand.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/ComponentCheck.h"
#include "foundation/ProcessRunner.h"
#include "gui/ComponentCheckDialog.h"
#include "gui/WizardFixture.h"
#include "output/Compilation.h"

namespace tessary::test {
namespace {

// A machine with a browser opener and a display, but no help compiler.
ComponentProbes WithoutCompiler() {
  ComponentProbes probes;
  probes.FindProgram = [](const std::string& program) { return "/usr/bin/" + program; };
  probes.WindowSystem = [] { return true; };
  probes.HelpCompilerFolder = [] { return std::string(); };
  probes.MissingSupportFiles = [] { return std::vector<std::string>{}; };
  return probes;
}

// A browser opener that cannot be started.
class BrokenBrowser : public ProcessRunner {
 public:
  ProcessResult RunAndWait(const std::vector<std::string>&, const std::string&, const ProcessWatch&) override {
    return {};
  }
  ProcessResult StartDetached(const std::vector<std::string>& argv) override {
    return {false, -1, "", argv.at(0) + ": Permission denied"};
  }
};

TEST_F(WizardTest, TheMissingCompilersRowSaysHowToInstallIt) {
  ComponentCheck check(WithoutCompiler());
  gui::ComponentCheckDialog form(check, host_, [] {});
  ASSERT_TRUE(form.Start());
  form.show();
  auto* detail = form.findChild<QLabel*>("lblDetailHHC");
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_EQ(detail->text().toStdString(), "not found: " + HelpCompilerInstallHint());
}

TEST_F(WizardTest, ABrowserThatDoesNotStartIsReportedWithTheAddress) {
  BrokenBrowser browser;
  ProcessRunner* previous = SetProcessRunner(&browser);
  ComponentCheck check(WithoutCompiler());
  gui::ComponentCheckDialog form(check, host_, [] {});
  ASSERT_TRUE(form.Start());
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>("btnDownloadHHC"), Qt::LeftButton);
  SetProcessRunner(previous);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Text,
            ComponentCheck::BrowserFailedMessage(check.LocateUrl("hhc"), "xdg-open: Permission denied"));
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace tessary::test
