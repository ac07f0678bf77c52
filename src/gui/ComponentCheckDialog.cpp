/*
 * Shows one grid row per component from ComponentCheck and drives the check from the dialog's
 * buttons. Start runs the check; when nothing is missing it marks AllPresent and calls openWizard
 * at once, otherwise the caller shows the dialog. Refresh reruns the check and redraws the rows,
 * Locate opens a download page in the browser, and Continue warns about missing components before
 * handing over to the wizard. rows_ maps each row key to its widgets so ShowRows can switch them
 * after every run.
 */
#include "gui/ComponentCheckDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ErrorHandler.h"

namespace tessary::gui {

namespace {

// Red and green that stay readable on the window colour of the palette, light or dark.
QString StatusStyle(const QWidget& widget, bool missing) {
  // A window lightness below 128, the middle of Qt's 0 to 255 range, counts as dark and gets the
  // lighter shade; a lightness of 40 with missing set gives "#ff8a80".
  const bool dark = widget.palette().color(QPalette::Window).lightness() < 128;
  const char* color = missing ? (dark ? "#ff8a80" : "#c62828") : (dark ? "#81c784" : "#2e7d32");
  return QString("color: %1; font-weight: bold;").arg(color);
}

}  // namespace

ComponentCheckDialog::ComponentCheckDialog(ComponentCheck& check, UserInterface& host, std::function<void()> openWizard,
                                           QWidget* parent)
    : QDialog(parent), check_(check), host_(host), openWizard_(std::move(openWizard)) {
  setObjectName("Test");
  setWindowTitle("Test Installed Components");
  auto* l = new QVBoxLayout(this);
  auto* header = new QLabel("The following status check lists your installed components.");
  header->setObjectName("lblHeader");
  l->addWidget(header);
  auto* frame = new QGroupBox("Components");
  frame->setObjectName("frmComponents");
  auto* g = new QGridLayout(frame);
  int r = 0;
  // Each row key becomes the suffix of its widgets' object names, so key "X" gives "lblMissingX";
  // keys must differ, as rows_ keeps only the last widgets stored under a key.
  for (const auto& row : check_.Rows()) {
    auto* name = new QLabel(QString::fromStdString(row.Label));
    name->setToolTip(QString::fromStdString(row.ToolTip));
    auto* missing = new QLabel("Missing");
    missing->setObjectName(QString::fromStdString("lblMissing" + row.Key));
    missing->setStyleSheet(StatusStyle(*this, true));
    auto* installed = new QLabel("Installed");
    installed->setObjectName(QString::fromStdString("lblInstalled" + row.Key));
    installed->setStyleSheet(StatusStyle(*this, false));
    // Where the component was found, or what to install: in the row, not only in a tool tip.
    auto* detail = new QLabel;
    detail->setObjectName(QString::fromStdString("lblDetail" + row.Key));
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* locate = new QPushButton("Locate");
    locate->setObjectName(QString::fromStdString("btnDownload" + row.Key));
    // The lambda captures only the key and looks the row up in Rows() at click time, so OnLocate
    // gets the row as it stands then, not as it was when the dialog was built.
    connect(locate, &QPushButton::clicked, this, [this, key = row.Key] {
      for (const auto& row : check_.Rows())
        if (row.Key == key) OnLocate(row);
    });
    g->addWidget(name, r, 0);
    // Missing and Installed share cell (r, 1); ShowRows keeps exactly one of them visible.
    g->addWidget(missing, r, 1);
    g->addWidget(installed, r, 1);
    g->addWidget(locate, r, 2);
    g->addWidget(detail, r, 3);
    rows_[row.Key] = {missing, installed, locate, detail};
    ++r;
  }
  // Only the detail column stretches, so long text wraps there instead of widening the name and
  // status columns.
  g->setColumnStretch(3, 1);
  l->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  auto* refresh = new QPushButton("Refresh");
  refresh->setObjectName("btnRefresh");
  auto* cont = new QPushButton("Continue");
  cont->setObjectName("btnContinue");
  cont->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("btnCancel");
  buttons->addWidget(refresh);
  buttons->addStretch(1);
  buttons->addWidget(cont);
  buttons->addWidget(cancel);
  l->addLayout(buttons);
  connect(refresh, &QPushButton::clicked, this, &ComponentCheckDialog::OnRefresh);
  connect(cont, &QPushButton::clicked, this, &ComponentCheckDialog::OnContinue);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(640);
}

bool ComponentCheckDialog::Start() {
  // AllPresent is cleared first so a run that finds something missing leaves it false even after
  // an earlier run set it.
  check_.AllPresent = false;
  const bool missing = check_.Run(false);
  ShowRows();
  // True tells the caller to show the dialog; the wizard is not opened on this path.
  if (missing) return true;
  check_.AllPresent = true;
  openWizard_();
  return false;
}

void ComponentCheckDialog::ShowRows() {
  for (const auto& row : check_.Rows()) {
    // at() throws for a key that has no widgets, so Rows() must list the same keys it listed when
    // the constructor ran.
    const RowWidgets& w = rows_.at(row.Key);
    w.Missing->setVisible(row.Missing);
    w.Locate->setVisible(row.Missing);
    w.Installed->setVisible(!row.Missing);
    w.Detail->setText(QString::fromStdString(row.Detail));
  }
}

void ComponentCheckDialog::OnRefresh() {
  // A refresh that finds nothing missing sets AllPresent; one that still finds gaps leaves the
  // flag as it was.
  if (!check_.Run(true)) check_.AllPresent = true;
  ShowRows();
}

void ComponentCheckDialog::OnContinue() {
  // Continuing with components missing is allowed: the user is warned and the choice is logged,
  // then the wizard opens anyway.
  if (!check_.AllPresent) {
    host_.Message(ComponentCheck::ContinueWarning(), "Required Component Check", MsgButtons::OK, MsgIcon::None);
    WriteLog("User  selected \"continue\" when components are missing.", LogAlways);
  }
  // The dialog is hidden before openWizard runs and accepted only after it returns.
  hide();
  openWizard_();
  accept();
}

void ComponentCheckDialog::OnLocate(const ComponentRow& row) {
  // A row without a locate type, or a missing browser, gets the browser message and no page is
  // opened.
  if (row.LocateType.empty() || check_.BrowserMissing) {
    host_.Message(ComponentCheck::BrowserMessage(), "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  const std::string url = check_.LocateUrl(row.LocateType);
  const std::string problem = check_.OpenInBrowser(url);
  // A non-empty string from OpenInBrowser means the page could not be opened; it is shown together
  // with the URL.
  if (!problem.empty())
    host_.Message(ComponentCheck::BrowserFailedMessage(url, problem), "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace tessary::gui
