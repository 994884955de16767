/*
 * Stateless rules for a step run: text fields become settings within limits, samples yield an
 * overshoot, and numbers become result lines.
 */
#include "steptest/StepRunRules.h"

#include "textnumbers/LeadingNumber.h"

#include <algorithm>

namespace zephan {

namespace {

int16_t wholeField(std::string_view text) { return WholeNumber16(LeadingNumber(text)); }

} // namespace

StepRunSettings readStepRunSettings(std::string_view stepSizeText, std::string_view sampleCountText)
{
    // Clamping in int first makes the casts below lossless: "20000" becomes 16383. A step of 0
    // passes through, and StepRun::start refuses it, while a count of 0 becomes 1.
    const int step = std::clamp<int>(wholeField(stepSizeText), -MaxStepMagnitude, MaxStepMagnitude);
    const int count = std::clamp<int>(wholeField(sampleCountText), 1, MaxSampleCount);
    return {static_cast<int16_t>(step), static_cast<int16_t>(count)};
}

int16_t stepOvershoot(std::span<const int16_t> samples, int sampleCount, int stepSize)
{
    // Starting from 0 means only values beyond zero on the far side count. For a step of 1000,
    // samples 2 to 5 of 400, -20, -35 and 5 give -35, sign included.
    int16_t overshoot = 0;
    const int last = std::min<int>(sampleCount, static_cast<int>(samples.size()) - 1);
    for (int i = 2; i <= last; ++i) {
        if (stepSize > 0 ? samples[i] < overshoot : samples[i] > overshoot) overshoot = samples[i];
    }
    return overshoot;
}

std::string printForm(int64_t value)
{
    // Magnitude as unsigned so the most negative value prints right too.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // 40 gives " 40 " and -40 gives "-40 ", so digits line up whatever the sign.
    return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

std::string overshootLine(int16_t overshoot) { return "Overshoot = " + printForm(overshoot); }

std::string samplingTimeLine(uint32_t elapsedMs) { return "Sampling time = " + printForm(elapsedMs) + "ms"; }

std::string reversedStepText(int stepSize) { return std::to_string(-stepSize); }

} // namespace zephan
