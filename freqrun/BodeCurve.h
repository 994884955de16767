#pragma once
// What the Bode plots draw of one sweep: for T, S or L, per measured point
// the magnitude in dB and the phase in degrees (unwrapped along the
// frequency), the point's error bar in both, and its marks.
#include "freqresp/SweepResult.h"

#include <array>
#include <string_view>
#include <vector>

namespace zephan {

enum class LoopQuantity { T, S, L };
inline constexpr std::array<LoopQuantity, 3> LoopQuantities = {LoopQuantity::T, LoopQuantity::S, LoopQuantity::L};

// "T", and what it is: "T = position / command".
std::string_view quantityName(LoopQuantity q);
std::string_view quantityMeaning(LoopQuantity q);

struct BodeCurve {
    std::vector<double> hz;
    std::vector<double> db;
    std::vector<double> deg;
    std::vector<double> dbBelow;   // how far the magnitude may lie below, dB (positive)
    std::vector<double> dbAbove;   // ... and above
    std::vector<double> degSpread; // how far the phase may lie either side
    std::vector<bool> atTravelLimit;
    std::vector<bool> currentMarked; // held down by the current, or over its ceiling
};

// The longest bar drawn, dB: below a relative error of 1 the magnitude may
// be anything down to zero.
inline constexpr double OpenBarDb = 40.0;

BodeCurve bodeCurve(const freqresp::SweepResult& sweep, LoopQuantity q);

} // namespace zephan
