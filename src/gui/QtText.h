#pragma once
// The core speaks UTF-8 std::string, Qt speaks QString: one conversion each way.
#include <QString>
#include <string>

namespace tessary::gui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace tessary::gui
