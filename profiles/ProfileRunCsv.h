#pragma once
// The profile workbench's one file format, for a run exported on its own
// and for saved run sets alike: per run a header line with what it had in
// force, then its events as recordCsv writes them.
//
//   # Zephan profile runs, format 1
//   # run=3 started=2026-12-16T02:40:11.123Z axis=4 model=6301 kind=trapezoid cycles=250 steps=20 ...
//   # warning kind=sampling_gaps at_ms=412.5000 until_ms=440.1000 detail=1 over 30.00 ms ...
//   time_ms,move_steps,following_error,position
//   0.090,0,,
//
// A reader of plain CSV that skips "#" lines reads a run's events as before;
// this reader skips header lines it does not know, so later versions can add some.
#include "profiles/ProfileRecord.h"
#include "workbench/RunFileText.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephan {

using NumberedProfileRun = NumberedRunOf<ProfileRecord>;

std::string formatProfileRuns(const std::vector<NumberedProfileRun>& runs);

using ParsedProfileRuns = ParsedRunsOf<ProfileRecord>;

// Everything is checked before anything is returned: a text with any fault
// yields no runs at all.
ParsedProfileRuns parseProfileRuns(std::string_view text);

} // namespace zephan
