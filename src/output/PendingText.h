#pragma once
// Stand-ins until the toolkit and the colouring land (removed at their merge).
#include <string>
#include "foundation/Attributes.h"
#include "foundation/VbText.h"
namespace tessary {
inline std::string RestoreHiddenMarks(const std::string& text) { return text; }
inline bool ColorizeSourceEnabled() { return false; }
inline std::string ColorCodeSource(const std::string& text, const Attributes*) { return text; }
inline void SectionSQLCode(std::string& text, bool wrap) {
  text = vb::Replace(vb::Replace(vb::Replace(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
  text = vb::Replace(vb::Replace(text, "\r", ""), "\n", " <br>");
  if (wrap) text = "<table border=\"0\"><tr><td nowrap class='clsSource'> " + text + "</td></tr></table>";
}
}  // namespace tessary
