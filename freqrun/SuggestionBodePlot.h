#pragma once
#include "freqrun/GainProposal.h"

#include <qcustomplot.h>

namespace zephan {

// The loop as measured beside the loop the suggested gains are predicted to
// make: magnitude of L and S above, phase of L below, on a log frequency
// axis. Measured and predicted-on-the-measured-plant as points, the model's
// prediction as lines.
class SuggestionBodePlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit SuggestionBodePlot(QWidget* parent = nullptr);

    // `suggested` may be empty: only the measured loop is shown.
    void showForecasts(const GainForecast& measured, const GainForecast* suggested);

private:
    QCPGraph* curve(QCPAxisRect* rect, const QString& name, const QPen& pen, QCPScatterStyle::ScatterShape points);

    QCPAxisRect* magnitude_;
    QCPAxisRect* phase_;
};

} // namespace zephan
