#pragma once
// What suggest does with a set of gains beside its sweep: the set as JSON,
// the commands that put a set back, and the apply, written as one set (a
// signal stops it and puts back what it wrote) with what the drive holds.
#include "ctl/CommandTable.h"
#include "freqresp/ControlLaw.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace zephan::ctl {

QJsonObject gainsJson(const freqresp::DriveGains& g);

// The zephanctl commands, joined by &&, that write `g` to `axis` in the order
// of a set, on the port this command uses: a line to paste into a shell.
QString gainRestoreCommands(int32_t axis, const freqresp::DriveGains& g);

// Writes `gains` to `axis`, which held `before` at the sweep. Done: the row
// and object `applied`, read back. Else the row and object `held` (what the
// drive holds, read back, where it answers) and a CommandError saying what
// was written and what became of it.
void applyGains(CommandRun& run, int32_t axis, const freqresp::DriveGains& before, const freqresp::DriveGains& gains);

} // namespace zephan::ctl
