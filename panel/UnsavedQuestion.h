#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace zephan {

class Session;
class UserPrompt;

// Whether to go on with what discards the unsaved changes of `axes`: asked
// only while one of them holds changes not yet saved and the link is open
// (after EXIT the window's close asks no second time); `preamble` says what
// would discard them. A command that writes after it asks under the lease it
// writes with, so no run can start while the question is open.
bool mayDiscardUnsaved(const Session& session, UserPrompt& prompt, const std::vector<int32_t>& axes,
                       const QString& preamble = {});

} // namespace zephan
