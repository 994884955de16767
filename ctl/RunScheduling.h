#pragma once
// Which scheduling a run's worker had, in a run's report: a row and the
// `scheduling` object of the JSON.
#include "ctl/Report.h"
#include "session/RealtimeScheduling.h"

#include <optional>

namespace zephan::ctl {

void reportScheduling(Report& report, const std::optional<SchedulingOutcome>& scheduling);

} // namespace zephan::ctl
