#pragma once
// How the workbenches show a run's warnings where a person looks: in a
// table's cell (the whole text as its tooltip, red where the figures cannot
// be trusted) and on a plot, where reads came late: the gap shaded and the
// run's line not drawn across it. The shade is a band behind the graphs,
// which a profile's phases use as well.
#include "warnings/RunWarnings.h"
#include "warnings/SampleGaps.h"

#include <QColor>
#include <QVector>

#include <cmath>
#include <limits>
#include <vector>

class QCPItemRect;
class QCustomPlot;
class QTableWidgetItem;

namespace zephan {

inline const QColor UntrustedColour(176, 0, 0);

// The item's tooltip says every warning (none: no tooltip); red when they
// make the figures untrusted.
void showWarningsOn(QTableWidgetItem& item, const RunWarnings& warnings);

struct GraphPoints {
    QVector<double> keys;
    QVector<double> values;
};

// `count` samples in time order, the i-th at timeAt(i) with valueAt(i), as a
// graph's data: in each gap (samplingGaps of those times) a point without a
// value halfway, so the line breaks there.
template <typename TimeAt, typename ValueAt>
GraphPoints brokenAtGaps(size_t count, TimeAt timeAt, ValueAt valueAt, const std::vector<SampleGap>& gaps)
{
    GraphPoints points;
    points.keys.reserve(qsizetype(count + gaps.size()));
    points.values.reserve(qsizetype(count + gaps.size()));
    auto gap = gaps.begin();
    for (size_t i = 0; i < count; ++i) {
        const double ms = timeAt(i);
        if (gap != gaps.end() && ms >= gap->toMs) { // the first read after the gap
            points.keys << (gap->fromMs + gap->toMs) / 2;
            points.values << std::numeric_limits<double>::quiet_NaN();
            ++gap;
        }
        points.keys << ms;
        points.values << double(valueAt(i));
    }
    return points;
}

// A band from `fromMs` to `toMs`, the plot's whole height, behind the graphs.
QCPItemRect* shadeSpan(QCustomPlot& plot, double fromMs, double toMs, const QColor& colour);

// A shade over each gap (shadeSpan); the shades, for their owner to remove.
std::vector<QCPItemRect*> shadeGaps(QCustomPlot& plot, const std::vector<SampleGap>& gaps);

} // namespace zephan
