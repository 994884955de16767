#pragma once
// Whether gains meet the limits a suggestion must keep, checked on the
// plant model (figures up to the servo loop's Nyquist frequency, poles,
// step overshoot) and on the measured plant points, so a resonance the
// model does not hold is still respected.
#include "freqresp/LoopFigures.h"
#include "freqresp/LoopUnderDesign.h"

#include <string>

namespace zephan::freqresp {

struct SuggestionLimits {
    double minPhaseMarginDeg = 55.0;
    double minGainMarginDb = 10.0;
    double maxPeakSensitivityDb = 4.5;
    double maxOvershootPercent = 10.0;
    // The step settles within 2 % in this many crossover periods: keeps the
    // search from trading stiffness for crossover (a loop of nearly pure
    // derivative crosses over high but creeps to its target).
    double maxSettlingCrossoverPeriods = 5.0;
    // Encoder noise: the most of the supply one count of error that changes
    // from loop to loop may ask for, (Kp + 2 Kd) / full scale.
    double maxNoiseGain = 0.01;
    // Stiffness: without an integral, the proportional gain is at least this
    // share of the controller's gain at the crossover (the PD's zero at or
    // above this share of the crossover). Without it, on a nearly pure
    // inertia the search may cross over on the derivative alone with a Kp of
    // 1: a loop that holds no position against a load.
    double minStiffnessShare = 0.1;
};

// Empty when the limits make sense, else why not.
std::string suggestionLimitsProblem(const SuggestionLimits& limits);

// The proportional gain over the controller's gain at `hz`, in the same
// units; infinite with an integral (which holds any static load).
double stiffnessShare(const ControlLaw& law, double hz);

struct GainAssessment {
    bool meets = false;
    std::string failure; // the first limit missed, empty when met
    LoopFigures model;
    LoopFigures measured;
    double overshootPercent = 0.0;
    double settlingS = 0.0; // to within 2 %
};

GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const SuggestionLimits& limits);

} // namespace zephan::freqresp
