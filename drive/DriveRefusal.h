#pragma once
// Whether a command that acts on the drive may run on the selected axis.
#include "drive/TuningContext.h"

#include <optional>
#include <string>
#include <string_view>

namespace zephan {

// The text that refuses the command when the last poll found no drive on
// the selected axis or one whose answers come garbled, such as "No drive on
// axis 4: nothing was saved" (`nothingDone` ends it); none when a known
// drive answers and the command may run.
std::optional<std::string> refusalWithoutDrive(const TuningContext& context, std::string_view nothingDone);

} // namespace zephan
