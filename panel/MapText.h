#pragma once
// The register map's texts, which are plain C++ strings, for the widgets.
#include <QString>

#include <string_view>

namespace zephan {

inline QString mapText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace zephan
