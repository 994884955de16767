#pragma once
// The profile runs the workbench shows (see RunSet), each with its phases'
// figures; what the pane shows of them in one place: the runs table's
// columns and the phases table's columns (one line each), the legend's names.
#include "profiles/ProfilePhases.h"
#include "profiles/ProfileRecord.h"
#include "workbench/RunLabels.h"
#include "workbench/RunSet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zephan {

struct ShownProfileRun {
    ProfileRecord record;
    std::vector<PhaseStatistics> phases;
    int number = 0;
    int colourSlot = 0;
};

class ProfileRunSet : public RunSet<ShownProfileRun> {
public:
    // Appends the run as the newest; returns the numbers of the runs that made room.
    std::vector<int> add(ProfileRecord record);
};

struct ProfileRunColumn {
    std::string_view title;
    // `baseline` is the set's baseline (the run itself, maybe) or null.
    std::function<std::string(const ShownProfileRun& run, const ShownProfileRun* baseline)> cell;
};
// Run (with the warnings' mark), profile, steps per loop, gains, loop,
// planned and measured distance, duration, peak velocity, acceleration, end,
// warnings, source.
const std::vector<ProfileRunColumn>& profileRunColumns();
// Where the warnings column (WarningsTitle) stands among profileRunColumns().
size_t profileWarningsColumn();

struct PhaseColumn {
    std::string_view title;
    // `baseline` is the baseline's phase of the same name, or null.
    std::function<std::string(const PhaseStatistics& phase, const PhaseStatistics* baseline)> cell;
};
// Phase, from, to, peak error, at, RMS error; against a baseline the peak and
// RMS add the change of their magnitude: "-37 (+5)".
const std::vector<PhaseColumn>& phaseColumns();
// The phase of that name in the run, or null.
const PhaseStatistics* phaseNamed(const ShownProfileRun& run, const std::string& name);

// "#2  trapezoid  -20 steps/loop  Kp 100  Ki 0  Kd 0  Kdi 3  4 ms loop"
std::string profileLegendName(const ShownProfileRun& run);

} // namespace zephan
