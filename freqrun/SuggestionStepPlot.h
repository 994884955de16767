#pragma once
#include "freqrun/GainProposal.h"

#include <qcustomplot.h>

namespace zephan {

// The step the model predicts for the gains of the sweep against the
// suggested ones, as a share of the step over time.
class SuggestionStepPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit SuggestionStepPlot(QWidget* parent = nullptr);
    // `suggested` may be empty: only the gains of the sweep are shown.
    void showForecasts(const GainForecast& measured, const GainForecast* suggested);
};

} // namespace zephan
