// reset, reset-errors and save-eeprom: the maintenance commands' write
// orders. The main window knows the command bits and the status byte from
// its poll; here they are read once from the drive just before.
#include "ctl/Arguments.h"
#include "ctl/CommandError.h"
#include "ctl/Commands.h"
#include "ctl/Confirmation.h"
#include "ctl/DriveOnAxis.h"
#include "ctl/Interruption.h"
#include "drive/MaintenanceOrders.h"
#include "link/SpiLink.h"

namespace zephan::ctl {

namespace {

int32_t identifiedAxis(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    requireDrive(run.link(), axis);
    run.report.json.insert("axis", axis);
    return axis;
}

} // namespace

void runReset(CommandRun& run)
{
    const int32_t axis = identifiedAxis(run);
    SpiLink& link = run.link();
    const int32_t comnd = link.read(axis, RegComnd);
    stopIfInterrupted();
    orderDriveReset(link, axis, comnd);
    run.report.row(QStringLiteral("axis %1").arg(axis), QStringLiteral("drive reset: working registers from EEPROM"));
}

void runResetErrors(CommandRun& run)
{
    const int32_t axis = identifiedAxis(run);
    SpiLink& link = run.link();
    const int32_t comnd = link.read(axis, RegComnd);
    const int32_t status = link.read(axis, RegStatus);
    stopIfInterrupted();
    orderErrorReset(link, axis, comnd, status);
    run.report.row(QStringLiteral("axis %1").arg(axis), QStringLiteral("faults and peaks cleared"));
}

void runSaveEeprom(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    if (!run.options.isSet(QStringLiteral("yes")) &&
        !askOnTerminal(QStringLiteral("Save the working registers of axis %1 to its EEPROM").arg(axis)))
        throw CommandError(ExitUsage, "not confirmed (give --yes in scripts); nothing was written");
    identifiedAxis(run);
    stopIfInterrupted();
    orderEepromSave(run.link(), axis);
    run.report.row(QStringLiteral("axis %1").arg(axis), QStringLiteral("saved to EEPROM"));
}

} // namespace zephan::ctl
