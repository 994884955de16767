#pragma once
// The frequency response window's file of sweeps: comment lines with each
// run's metadata, then one row per measured point.
//
//   # Zephan frequency response runs, format 1
//   # run=2 measured=2026-12-16T16:40:11.123Z axis=4 model=6301 kp=100 ki=0 kd=0 kdi=3 servo_s=0.001 ...
//   # text run=2 loop_note=the sweep ran at an effective loop of 2 ms (2 points); ...
//   run,hz,settle_cycles,measure_cycles,amplitude_steps,s_re,s_im,...
//   2,1,1,2,412.5,0.0123,0.0625,...
//
// Runs keep the numbers the window shows. Numbers are written to round trip
// exactly. A reader skips header lines it does not know, so later versions
// can add some; anything else wrong fails the whole file.
#include "freqrun/SweepRecord.h"
#include "workbench/RunFileText.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephan {

using NumberedSweep = NumberedRunOf<SweepRecord>;
using ParsedSweeps = ParsedRunsOf<SweepRecord>;

std::string formatSweepRuns(const std::vector<NumberedSweep>& runs);
// Everything is checked before anything is returned: a text with any fault
// yields no runs at all.
ParsedSweeps parseSweepRuns(std::string_view text);

} // namespace zephan
