#pragma once
// The file dialogs of the wizard behind an interface, so tests can answer them.
#include <optional>
#include <string>

class QWidget;

namespace tessary::gui {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Returns the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                                              const std::string& startFolder) = 0;
  virtual std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                              const std::string& startPath) = 0;
  virtual std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& title,
                                                  const std::string& startFolder) = 0;
};

class NativeFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> OpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                                      const std::string& startFolder) override;
  std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                      const std::string& startPath) override;
  std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& title,
                                          const std::string& startFolder) override;
};

// The folder a browse dialog starts in: the box's folder when it exists, else the current one.
std::string StartFolder(const std::string& box);

}  // namespace tessary::gui
