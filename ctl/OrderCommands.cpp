// reset, reset-errors and save-eeprom: the maintenance commands' write
// orders. The main window knows the command bits and the status byte from
// its poll; here they are read once from the drive just before. The model is
// read again before the order goes out and, where the drive goes on
// answering, after it: an order is never written to a drive that is gone,
// and one that may not have arrived is not reported as done.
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

struct IdentifiedAxis {
    int32_t axis;
    AxisFinding drive;
};

IdentifiedAxis identifiedAxis(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const AxisFinding drive = requireDrive(run.link(), axis);
    run.report.json.insert("axis", axis);
    return {axis, drive};
}

// The registers an order is built from were read from this drive, and it
// still answers: only then does the order go out.
void confirmBeforeOrder(CommandRun& run, const IdentifiedAxis& target)
{
    confirmDrive(run.link(), target.axis, target.drive, "nothing was written");
    stopIfInterrupted();
}

// An order that went out while the drive was lost or garbled is no success.
void confirmAfterOrder(CommandRun& run, const IdentifiedAxis& target)
{
    confirmDrive(run.link(), target.axis, target.drive, "the order may not have been carried out");
}

// The order's outcome: its row, and what it did should the report be lost.
void reportOrderDone(CommandRun& run, int32_t axis, const QString& text)
{
    run.report.row(QStringLiteral("axis %1").arg(axis), text);
    run.report.done = QStringLiteral("axis %1: %2").arg(axis).arg(text);
}

} // namespace

void runReset(CommandRun& run)
{
    const IdentifiedAxis target = identifiedAxis(run);
    const int32_t axis = target.axis;
    SpiLink& link = run.link();
    const int32_t comnd = link.read(axis, RegComnd);
    confirmBeforeOrder(run, target);
    // No check after it: a drive that resets does not answer for a while.
    orderDriveReset(link, axis, comnd);
    reportOrderDone(run, axis, QStringLiteral("drive reset: working registers from EEPROM"));
}

void runResetErrors(CommandRun& run)
{
    const IdentifiedAxis target = identifiedAxis(run);
    const int32_t axis = target.axis;
    SpiLink& link = run.link();
    const int32_t comnd = link.read(axis, RegComnd);
    const int32_t status = link.read(axis, RegStatus);
    confirmBeforeOrder(run, target);
    orderErrorReset(link, axis, comnd, status);
    confirmAfterOrder(run, target);
    reportOrderDone(run, axis, QStringLiteral("faults and peaks cleared"));
}

void runSaveEeprom(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    if (!run.options.isSet(QStringLiteral("yes")) &&
        !askOnTerminal(QStringLiteral("Save the working registers of axis %1 to its EEPROM").arg(axis)))
        throw CommandError(ExitUsage, "not confirmed (give --yes in scripts); nothing was written");
    const IdentifiedAxis target = identifiedAxis(run);
    confirmBeforeOrder(run, target);
    orderEepromSave(run.link(), axis);
    confirmAfterOrder(run, target);
    reportOrderDone(run, axis, QStringLiteral("saved to EEPROM"));
}

} // namespace zephan::ctl
