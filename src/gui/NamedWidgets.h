#pragma once
// Widgets built with their object names: the program's help and the tests find controls by these
// names, so every control a user acts on gets one.
#include <QPushButton>
#include <utility>

namespace tessary::gui {

template <typename W, typename... Args>
W* Named(const char* name, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)...);
  widget->setObjectName(name);
  return widget;
}

// A push button that Enter in a text box does not press.
inline QPushButton* Button(const char* name, const char* caption, const char* tip) {
  auto* button = Named<QPushButton>(name, caption);
  button->setToolTip(tip);
  button->setAutoDefault(false);
  return button;
}

// The small "..." button beside a location box.
inline QPushButton* BrowseButton(const char* name) {
  auto* button = Named<QPushButton>(name, "...");
  button->setFixedWidth(32);
  button->setAutoDefault(false);
  return button;
}

}  // namespace tessary::gui
