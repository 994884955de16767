#pragma once
// Whether gains meet the limits a suggestion must keep: stable on the plant
// model, the margins and the |S| ceiling kept on the design plant (the model
// corrected by the measured points, up to the servo loop's Nyquist
// frequency) with room for its uncertainty, the step's overshoot and
// settling on the model.
#include "freqresp/DesignPlant.h"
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
    bool operator==(const SuggestionLimits&) const = default;
};

// Empty when the limits make sense, else why not.
std::string suggestionLimitsProblem(const SuggestionLimits& limits);

// The proportional gain over the controller's gain at `hz`, in the same
// units; infinite with an integral (which holds any static load).
double stiffnessShare(const ControlLaw& law, double hz);

// The limits a set of gains may miss, the first one that binds.
enum class Limit {
    None,
    NoiseGain,
    Stability,
    Crossover,
    PhaseMargin,
    GainMargin,
    PeakSensitivity,
    Stiffness,
    Overshoot,
    Settling
};

// The figures on the design plant as the limits are kept on them: each less
// the room its uncertainty takes (the margins of safety).
struct SafeFigures {
    double phaseMarginDeg = 0.0;    // less asin(u) at the crossover
    double gainMarginDb = 0.0;      // less 20 log10(1 + u) at the phase crossover
    double peakSensitivityDb = 0.0; // the largest 1 / (|1 + L| - u |L|)
    double phaseRoomDeg = 0.0, gainRoomDb = 0.0, peakRoomDb = 0.0;
    // The phase crossover, or the crossover, lies beyond the points the data
    // vouch for: that figure rests on the model's extrapolation.
    bool gainMarginExtrapolated = false;
    bool crossoverExtrapolated = false;
};

struct GainAssessment {
    bool meets = false;
    Limit binding = Limit::None; // the first limit missed
    std::string failure;         // what it missed by, empty when met
    LoopFigures model;           // on the model alone
    LoopFigures measured;        // on the design plant (the measured plant where the points show it)
    SafeFigures safe;
    double overshootPercent = 0.0;
    double settlingS = 0.0; // to within 2 %
};

// The limit's name, "phase margin".
const char* limitName(Limit limit);

GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const SuggestionLimits& limits);
// The same on a design plant made once for many gains.
GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const DesignPlant& plant,
                           const SuggestionLimits& limits);

} // namespace zephan::freqresp
