#pragma once
// The parameter file: JSON, one object (docs/parameter-sets.md has an
// example). Reading is strict: anything but a complete, current and in-range
// set is refused with one message that names the fault.
#include "paramsets/ParameterSet.h"

#include <QByteArray>

namespace zephan {

inline constexpr const char* ParameterFileFormat = "zephan-parameter-set";
inline constexpr int ParameterFileVersion = 1;
// Far above any real file (about 1.5 KB); a larger one is refused unread.
inline constexpr qsizetype ParameterFileMaxBytes = 64 * 1024;

QByteArray toParameterJson(const ParameterSet& set);
ParameterSetResult parseParameterJson(const QByteArray& json);

} // namespace zephan
