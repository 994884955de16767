#pragma once
// The rows of the suggestion's table: the gains and what they are predicted
// to do, for the gains of the sweep beside the suggested ones. Plain, so
// the window's table is a thin view of it.
#include "freqrun/GainProposal.h"

#include <QString>

#include <vector>

namespace zephan {

struct ForecastRow {
    QString label;
    QString measured;  // for the gains of the sweep
    QString suggested; // empty without a suggestion
};

std::vector<ForecastRow> forecastRows(const GainForecast& measured, const GainForecast* suggested);

} // namespace zephan
