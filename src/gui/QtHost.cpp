/*
 * Answers the core's questions with Qt message boxes. The core's button set and icon are mapped to
 * their Qt counterparts, the box runs until a button closes it, and the pressed Qt button is
 * mapped back to a MsgResult. Yield lets queued window events run during long work.
 */
#include "gui/QtHost.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tessary::gui {

namespace {

// Any set not listed here, MsgButtons::OK included, gives a lone OK button.
QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    default:
      return QMessageBox::Ok;
  }
}

// An icon value not listed here shows no icon at all.
QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

// QMessageBox::Ok and any button not listed here come back as MsgResult::OK.
MsgResult ResultOf(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return MsgResult::Cancel;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    case QMessageBox::Retry:
      return MsgResult::Retry;
    case QMessageBox::Abort:
      return MsgResult::Abort;
    case QMessageBox::Ignore:
      return MsgResult::Ignore;
    default:
      return MsgResult::OK;
  }
}

}  // namespace

MsgResult QtHost::Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  QString body = QString::fromStdString(text);
  // The core breaks lines with CRLF, and the box is given LF only.
  body.replace("\r\n", "\n");
  QMessageBox box(IconOf(icon), QString::fromStdString(title), body, ButtonsOf(buttons), parent_);
  // exec runs the box's own event loop until a button closes it, then returns that button's value.
  return ResultOf(box.exec());
}

// Runs the events already queued once and returns. It does not wait for new ones.
void QtHost::Yield() { QCoreApplication::processEvents(); }

}  // namespace tessary::gui
