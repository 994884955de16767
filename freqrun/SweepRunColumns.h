#pragma once
// What the frequency response window's table shows of each sweep, in one
// place: the columns (one line each in SweepRunColumns.cpp) and the
// legend's names.
#include "freqrun/SweepRunSet.h"

#include <QString>

#include <string_view>
#include <vector>

namespace zephan {

struct SweepRunColumn {
    std::string_view title;
    // The cell of a run; `baseline` is the set's baseline (the run itself, maybe) or null.
    QString (*cell)(const ShownSweep& run, const ShownSweep* baseline);
};

// Run, axis, gains, loop, the figures (against the baseline), points, when
// measured, outcome, source.
const std::vector<SweepRunColumn>& sweepRunColumns();
// A figure the points do not reach.
inline const QString NoFigureCell = QStringLiteral("\u2014");

// "#2  Kp 100  Ki 0  Kd 0  Kdi 3".
QString sweepLegendName(const ShownSweep& run);

} // namespace zephan
