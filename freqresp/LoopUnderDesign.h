#pragma once
// What the gain search knows of an axis: the fitted plant model, the plant
// as measured at each point, the supply and the loop timing. For any gains
// it gives the loop they would make, on the model and on the measured
// plant: the predicted Bode and step response of a suggestion.
#include "freqresp/ControlLaw.h"
#include "freqresp/LoopPrediction.h"
#include "freqresp/PlantFit.h"

#include <vector>

namespace zephan::freqresp {

struct LoopUnderDesign {
    PlantModel model;
    std::vector<MeasuredPlantPoint> measured; // may be empty: the model alone
    double supplyVolts = 0.0;
    LoopTiming timing;

    ControlLaw law(const DriveGains& gains) const { return {gains, timing.servoPeriodS, supplyVolts}; }
    LoopPrediction prediction(const DriveGains& gains) const { return {law(gains), model}; }
    // L = C P at the measured points, as loop points sorted by frequency.
    std::vector<LoopPoint> onMeasured(const DriveGains& gains) const;
};

} // namespace zephan::freqresp
