#pragma once
// The routines behind the entries of the command table.
#include "ctl/CommandTable.h"

namespace zephan::ctl {

void runScan(CommandRun& run);
void runStatus(CommandRun& run);
void runGet(CommandRun& run);
void runSet(CommandRun& run);

void runReset(CommandRun& run);
void runResetErrors(CommandRun& run);
void runSaveEeprom(CommandRun& run);

void runParams(CommandRun& run);
void runStep(CommandRun& run);
void runProfile(CommandRun& run);
void runFreqResp(CommandRun& run);
void runSuggest(CommandRun& run);

} // namespace zephan::ctl
