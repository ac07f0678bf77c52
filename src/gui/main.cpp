// tessary-gui: the component check, then the wizard.
#include <QApplication>
#include <QIcon>
#include <memory>

#include "app/ComponentCheck.h"
#include "gui/ComponentCheckDialog.h"
#include "gui/QtHost.h"
#include "gui/QtProcessRunner.h"
#include "gui/WizardDialog.h"
#include "output/Compilation.h"

using namespace tessary;

// Only the first argument is passed on as the project file; with no arguments the wizard gets an
// empty string.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Tessary");
  // The installed desktop entry and icon (share/applications/tessary.desktop, hicolor "tessary").
  QGuiApplication::setDesktopFileName("tessary");
  QApplication::setWindowIcon(QIcon::fromTheme("tessary"));
  const std::string commandLine = argc > 1 ? argv[1] : "";

  gui::QtHost host;
  gui::QtProcessRunner runner;  // the help compiler runs while the window stays alive
  // The runner is registered by its address, and it lives on the stack of main until main returns,
  // which is after app.exec() ends.
  SetProcessRunner(&runner);
  gui::NativeFileDialogs dialogs;
  ComponentProbes probes = ComponentProbes::Real();
  // The real window-system probe is replaced: it holds whenever Qt reports a non-empty platform
  // name.
  probes.WindowSystem = [] { return !QGuiApplication::platformName().isEmpty(); };
  ComponentCheck check(probes);
  std::unique_ptr<gui::WizardDialog> wizard;
  // The check dialog calls this. If the wizard's constructor throws, the event loop is asked to
  // end with code 1.
  auto openWizard = [&] {
    try {
      wizard = std::make_unique<gui::WizardDialog>(host, dialogs, commandLine);
      wizard->show();
    } catch (...) {
      QApplication::exit(1);
    }
  };
  gui::ComponentCheckDialog form(check, host, openWizard);
  // When Start returns false the check dialog is not shown, and main fails with 1 unless
  // openWizard has already created the wizard.
  if (form.Start())
    form.show();
  else if (!wizard)
    return 1;
  return app.exec();
}
