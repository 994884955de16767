#pragma once
// Texts kept as plain C++ strings (the register map, the run tables' columns)
// for the widgets.
#include <QString>

#include <string_view>

namespace zephan {

inline QString mapText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace zephan
