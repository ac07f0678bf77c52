/*
 * Puts Qt's standard file dialogs behind the FileDialogs interface, turning a cancelled dialog's
 * empty result into an empty optional. StartFolder picks the folder a browse dialog opens in from
 * the text of a location box.
 */
#include "gui/FileDialogs.h"

#include <QFileDialog>
#include <filesystem>

#include "gui/QtText.h"

namespace tessary::gui {

namespace fs = std::filesystem;

std::optional<std::string> NativeFileDialogs::OpenFile(QWidget* parent, const std::string& title,
                                                       const std::string& filter, const std::string& startFolder) {
  const QString chosen = QFileDialog::getOpenFileName(parent, Q(title), Q(startFolder), Q(filter));
  // Qt returns an empty string when the user cancels, which becomes nullopt.
  if (chosen.isEmpty()) return std::nullopt;
  return S(chosen);
}

std::optional<std::string> NativeFileDialogs::SaveFile(QWidget* parent, const std::string& title,
                                                       const std::string& filter, const std::string& startPath) {
  const QString chosen = QFileDialog::getSaveFileName(parent, Q(title), Q(startPath), Q(filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return std::nullopt;
  return S(chosen);
}

std::optional<std::string> NativeFileDialogs::ChooseFolder(QWidget* parent, const std::string& title,
                                                           const std::string& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, Q(title), Q(startFolder));
  if (chosen.isEmpty()) return std::nullopt;
  return S(chosen);
}

std::string StartFolder(const std::string& box) {
  std::error_code ec;
  // The error_code overloads report failure without throwing: a box naming a file or a path that
  // does not exist falls back to the current folder, and if that also fails the result is an empty
  // string.
  if (!box.empty() && fs::is_directory(box, ec)) return box;
  return fs::current_path(ec).string();
}

}  // namespace tessary::gui
