// gui_screenshots OUTPUT_DIR EXAMPLES_DIR: walks the desktop program through every step on the
// example project and saves a picture of each, once with a light and once with a dark palette
// (the colours a desktop theme hands to Qt). scripts/screenshots runs it under Xvfb.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "app/ComponentCheck.h"
#include "app/Project.h"
#include "foundation/ErrorHandler.h"
#include "gui/ComponentCheckDialog.h"
#include "gui/QtProcessRunner.h"
#include "gui/WizardDialog.h"

namespace fs = std::filesystem;
using namespace tessary;

namespace {

// Answers every question with its first button; lets a picture be taken while a build runs.
class TourHost : public UserInterface {
 public:
  // Called on each Yield after pending events have been processed; the tour sets it only while the
  // build runs.
  std::function<void()> OnYield;
  // Each question goes to stderr so the questions a build raised can be read after a run with no
  // person at the screen.
  MsgResult Message(const std::string& text, const std::string&, MsgButtons buttons, MsgIcon) override {
    std::cerr << "gui_screenshots: asked: " << text << "\n";
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::OK;
  }
  void Yield() override {
    QApplication::processEvents();
    if (OnYield) OnYield();
  }
};

// Each file dialog reports a cancel, so no step of the tour can stop and wait for a chosen path.
class NoDialogs : public gui::FileDialogs {
 public:
  std::optional<std::string> OpenFile(QWidget*, const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(QWidget*, const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(QWidget*, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

QPalette DarkPalette() {
  QPalette p;
  // The usual dark palette of Qt's Fusion style: text fields darker than the window, so that the
  // outline of an unticked box (a shade of the window colour) shows on them.
  const QColor window(58, 58, 60), base(28, 28, 30), text(230, 230, 230), disabled(128, 128, 132);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(255, 90, 90));
  p.setColor(QPalette::Light, QColor(80, 80, 84));
  p.setColor(QPalette::Midlight, QColor(66, 66, 70));
  p.setColor(QPalette::Mid, QColor(40, 40, 42));
  p.setColor(QPalette::Dark, QColor(25, 25, 27));
  p.setColor(QPalette::Shadow, QColor(10, 10, 10));
  p.setColor(QPalette::Link, QColor(100, 170, 255));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::white);
  // Text in the three text roles of disabled controls uses the muted grey, so disabled controls
  // look different from enabled ones in the dark pictures.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

// Creates the parent folders first because the report files go into a sub-folder; binary mode
// keeps the \r\n line ends exactly as written.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// One Tour is one pass through every step for one theme; its pictures are named name-theme.png in
// the output folder, so the light and the dark passes do not overwrite each other.
class Tour {
 public:
  Tour(fs::path out, fs::path examples, std::string theme)
      : out_(std::move(out)), examples_(std::move(examples)), theme_(std::move(theme)) {}

  // Folders, settings and the earlier project are prepared first so the wizard opens on them, then
  // the component check is shown, then each wizard step in turn, with a picture after each change.
  void Run() {
    PrepareFolders();
    Shoot(StartupCheck(), "0-component-check");
    gui::WizardDialog w(host_, dialogs_);
    w.show();
    Shoot(w, "1-choose-project");

    Click(w, "btnNew");
    Find<QRadioButton>(w, "chkSourceDir")->setChecked(true);
    Find<QLineEdit>(w, "edtDirectory")->setText(QString::fromStdString((work_ / "src").string()));
    Find<QLineEdit>(w, "edtOutputDirectory")->setText(QString::fromStdString((work_ / "out").string()));
    Find<QLineEdit>(w, "edtFileName")->setText("Shop.chm");
    for (const char* box : {"chkSQL", "chkRecurse", "chkModern", "chkSource", "chkColorCode", "chkRaiseError"})
      Find<QCheckBox>(w, box)->setChecked(true);
    Find<QRadioButton>(w, "chkSelectFiles")->setChecked(true);
    // The four names follow tab index order; after the loop, tab 0 is selected again before Next.
    const char* tabs[] = {"2a-locations", "2b-project-options", "2c-file-types", "2d-sql-objects"};
    for (int tab = 0; tab < 4; ++tab) {
      Find<QTabWidget>(w, "tabOptions")->setCurrentIndex(tab);
      Shoot(w, tabs[tab]);
    }
    Find<QTabWidget>(w, "tabOptions")->setCurrentIndex(0);

    Click(w, "btnNext");
    auto* tree = Find<QTreeWidget>(w, "tvwFiles");
    tree->expandAll();
    // Ticks only the first and the last child of the source folder item, so the picture shows a
    // partial selection.
    tree->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(0)->child(tree->topLevelItem(0)->childCount() - 1)->setCheckState(0, Qt::Checked);
    Shoot(w, "3-select-files");

    bool reading = false, compiling = false;
    // The first yield of an active run whose overall progress is above zero takes the reading
    // picture, and only that once.
    host_.OnYield = [&] {
      if (!reading && w.RunActive() && Find<QProgressBar>(w, "prgOverall")->value() > 0) {
        reading = true;
        Shoot(w, "4a-build");
      }
    };
    // The compiler runs inside the window's event loop: a timer sees its busy bar.
    QTimer whileCompiling;
    // A QProgressBar with a maximum of 0 shows as busy; the timer looks every 5 ms and takes one
    // picture the first time the visible file bar is in that mode.
    QObject::connect(&whileCompiling, &QTimer::timeout, [&] {
      auto* busy = Find<QProgressBar>(w, "prgFile");
      if (compiling || !busy->isVisible() || busy->maximum() != 0) return;
      compiling = true;
      Shoot(w, "4b-compiling");
    });
    whileCompiling.start(5);
    // Finish returns only after the build has ended, so the timer and the hook are removed after
    // it and the completion picture follows.
    Click(w, "btnFinish");
    whileCompiling.stop();
    host_.OnYield = nullptr;
    Shoot(w, "5-completion");
    w.hide();
  }

 private:
  // A program folder with the installed support files and the manual, settings, scripts and
  // output of its own: the tour never touches the user's files or the repository.
  void PrepareFolders() {
    // The work folder is named per theme and removed first, so each pass starts from the same
    // state.
    work_ = fs::temp_directory_path() / ("tessary-screenshots-" + theme_);
    fs::remove_all(work_);
    // Support files and the Manual folder are copied from the folder the executable runs from.
    const fs::path installed = QCoreApplication::applicationDirPath().toStdString();
    fs::create_directories(work_ / "program");
    for (const auto& entry : fs::directory_iterator(installed)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && (name.rfind("template", 0) == 0 || name.rfind("Color", 0) == 0 ||
                                      name == "stylesheet.css" || name == "doc.js"))
        fs::copy_file(entry.path(), work_ / "program" / name);
    }
    fs::copy(installed / "Manual", work_ / "program" / "Manual", fs::copy_options::recursive);
    // Program files, user settings, data, state and machine settings all point into the work
    // folder; they are set before the project and the wizard below are made.
    setenv("TESSARY_HOME", (work_ / "program").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (work_ / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (work_ / "state").c_str(), 1);
    setenv("TESSARY_MACHINE_CONFIG", (work_ / "machine").c_str(), 1);
    SetLogFilePath((work_ / "tessary.log").string());
    fs::create_directories(work_ / "src" / "reports");
    for (const char* name : {"orders.sql", "tagged.sql", "Tessary.ini"})
      fs::copy_file(examples_ / name, work_ / "src" / name);
    WriteText(work_ / "src" / "reports" / "daily.sql",
              "CREATE PROCEDURE dbo.DailySales @Day date AS SELECT OrderId, Total FROM dbo.Orders "
              "WHERE OrderDate = @Day\r\nGO\r\n");
    WriteText(work_ / "src" / "reports" / "monthly.sql",
              "CREATE PROCEDURE dbo.MonthlySales @Month int AS SELECT CustomerId, SUM(Total) AS Total "
              "FROM dbo.Orders WHERE MONTH(OrderDate) = @Month GROUP BY CustomerId\r\nGO\r\n");
    fs::create_directories(work_ / "out");
    // A project used before, so the first step has a list to offer.
    Project used;
    used.Options.LoadDirectory = (work_ / "src").string();
    used.Options.SaveDirectory = (work_ / "out").string();
    used.Options.Project = "Shop.chm";
    used.Options.SQL = true;
    used.ReadLocationBoxes();
    used.SaveProject();
  }

  // The start-up check as it looks when the help compiler is missing.
  gui::ComponentCheckDialog& StartupCheck() {
    // Real probes except two: the compiler folder is reported absent so the picture shows that
    // case, and a window system is always reported.
    ComponentProbes probes = ComponentProbes::Real();
    probes.HelpCompilerFolder = [] { return std::string(); };
    probes.WindowSystem = [] { return true; };
    // check_ and form_ are members so the form outlives this call and the picture taken in Run;
    // emplace replaces any earlier ones.
    check_.emplace(probes);
    form_.emplace(*check_, host_, [] {});
    form_->Start();
    form_->show();
    return *form_;
  }

  template <typename W>
  W* Find(QWidget& w, const char* name) {
    W* widget = w.findChild<W*>(name);
    // A control that cannot be found ends the tour with exit code 1 and not with a null pointer.
    if (!widget) {
      std::cerr << "gui_screenshots: no control " << name << "\n";
      std::exit(1);
    }
    return widget;
  }
  // click() emits the button's signals without a mouse event.
  void Click(QWidget& w, const char* button) { Find<QPushButton>(w, button)->click(); }

  void Shoot(QWidget& w, const std::string& name) {
    // Pending events are processed first so the grab shows the latest state of the window.
    QApplication::processEvents();
    const fs::path file = out_ / (name + "-" + theme_ + ".png");
    if (!w.grab().save(QString::fromStdString(file.string()))) {
      std::cerr << "gui_screenshots: cannot write " << file << "\n";
      std::exit(1);
    }
    std::cout << file.string() << "\n";
  }

  fs::path out_, examples_, work_;
  std::string theme_;
  TourHost host_;
  NoDialogs dialogs_;
  std::optional<tessary::ComponentCheck> check_;
  std::optional<gui::ComponentCheckDialog> form_;
};

}  // namespace

// Exits with 2 on wrong arguments, 1 when Find or Shoot fails, and 0 after both passes.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gui_screenshots OUTPUT_DIR EXAMPLES_DIR\n";
    return 2;
  }
  QApplication app(argc, argv);
  app.setApplicationName("Tessary");
  // Set before either pass so the help compiler runs as in the desktop program; the runner lives
  // until main returns.
  gui::QtProcessRunner runner;  // as the desktop program runs the help compiler
  SetProcessRunner(&runner);
  fs::create_directories(argv[1]);
  // The starting palette is kept before the loop, so the light pass uses the desktop's own colours
  // and the dark pass uses DarkPalette.
  const QPalette light = QApplication::palette();
  for (const auto& [theme, palette] : {std::pair{std::string("light"), light}, {std::string("dark"), DarkPalette()}}) {
    QApplication::setPalette(palette);
    Tour(argv[1], argv[2], theme).Run();
  }
  return 0;
}
