#pragma once
// The plant behind a measured loop: P = L / C at each measured point (C the
// drive's control law at the gains of the sweep), and the model
// K / (s (s + a)), held over the servo period with a delay of 0 to 2
// loops, that fits them best on log magnitude and phase alike.
#include "freqresp/ControlLaw.h"
#include "freqresp/PlantModel.h"
#include "freqresp/PointEstimator.h"

#include <string>
#include <vector>

namespace zephan::freqresp {

struct MeasuredPlantPoint {
    double hz = 0.0;
    Complex plant;              // counts per volt
    double weight = 1.0;        // from the point's error bar
    double relativeError = 0.0; // of the plant: S's error bar carried to L = T / S
};

// Points where the axis did not move (L of 0) are left out.
std::vector<MeasuredPlantPoint> measuredPlant(const std::vector<PointEstimate>& points, const ControlLaw& law);

struct PlantFit {
    PlantModel model;
    // RMS over the points of the log misfit: |ln(P / model)|, a relative
    // error (0.1 is about 10 % or 6 degrees).
    double rmsLogError = 0.0;
};

// Beyond this misfit the model does not hold the plant (a resonance, a
// backlash): between the measured points nothing is known, and a narrow
// resonance between them goes unseen by the gain search.
inline constexpr double MostTrustedFitError = 0.25;
// At this many points a decade or more a resonance shows on the measured
// points themselves, which the gain search checks.
inline constexpr int DenseSweepPointsPerDecade = 20;

// Empty when gains designed on `fit` from a sweep of `pointsPerDecade` may
// be written to the drive; else why not.
std::string applyProblem(const PlantFit& fit, int pointsPerDecade);

// Throws std::invalid_argument with fewer than three points.
PlantFit fitPlant(const std::vector<MeasuredPlantPoint>& points, double servoPeriodS);

} // namespace zephan::freqresp
