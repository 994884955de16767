#pragma once
// What writing one parameter set over another would change, and the words
// that show it.
#include "paramsets/ParameterSet.h"

#include <QString>

#include <optional>
#include <vector>

namespace zephan {

struct ParameterChange {
    int32_t reg;
    int32_t driveValue; // what the drive holds now
    int32_t fileValue;  // what would be written

    bool operator==(const ParameterChange&) const = default;
};

// The registers whose values differ, in the order a set is written.
std::vector<ParameterChange> diffParameterSets(const ParameterSet& drive, const ParameterSet& wanted);

// A value as the panel would show it: "26: Step&Dir with SPI, 1 ms, 4 points"
// for the mode register, the set bits' captions for 22 and 28, else the number.
QString describeRegisterValue(int32_t reg, int32_t value);

// The question to ask when `wanted` comes from another drive model than the
// drive on `target`'s axis; none when the models agree.
std::optional<QString> modelMismatchQuestion(const ParameterSet& wanted, const QString& wantedSource,
                                             const ParameterSet& target);

} // namespace zephan
