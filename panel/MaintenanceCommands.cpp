#include "MaintenanceCommands.h"

#include "DriveRegisterMap.h"
#include "Session.h"
#include "SpiLink.h"
#include "UserPrompt.h"

namespace zephan {

namespace {
const QString Client = QStringLiteral("panel command");
}

MaintenanceCommands::MaintenanceCommands(Session& session, UserPrompt& prompt) : session_(session), prompt_(prompt) {}

// The reset bits go out with the other command bits as last known; the
// shadow itself keeps them clear.
void MaintenanceCommands::resetDrive()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    session_.setPollInterval(PollIntervalSlowMs);
    session_.link().write(session_.axis(), RegComnd, session_.context().ComndShadow | ComndDriveResetBit);
    session_.requestReload();
}

void MaintenanceCommands::resetEncoder()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    session_.link().write(session_.axis(), RegEncoderReset, 0);
}

void MaintenanceCommands::resetErrors()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    SpiLink& link = session_.link();
    TuningContext& context = session_.context();
    const int32_t axis = context.CurrentAxis;
    constexpr int32_t NoFault = FaultFlagsMask;
    session_.setPollInterval(PollIntervalSlowMs);
    link.write(axis, RegComnd, context.ComndShadow | ComndErrorResetBit);
    link.write(axis, RegFaults, NoFault);
    context.LastStatus |= StatusErrorResetBit;
    link.write(axis, RegStatus, context.LastStatus);
    link.write(axis, RegPeakErrorCCW, 0);
    link.write(axis, RegPeakErrorCW, 0);
    link.write(axis, RegPeakVoltage, 0);
    link.write(axis, RegPeakCurrent, 0);
    link.write(axis, RegComnd, context.ComndShadow);
    link.write(axis, RegFaults, NoFault);
    session_.requestReload();
}

void MaintenanceCommands::restoreDefaults()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("Factory defaults"))) return;
    SpiLink& link = session_.link();
    const int32_t axis = session_.axis();
    session_.setPollInterval(PollIntervalSlowMs);
    for (const auto& d : FactoryDefaults) link.write(axis, d.reg, d.value);
    link.write(axis, RegEepromSave, SaveGuardWord);
    session_.requestReload();
    // The reset order carries the command bits the drive had before.
    link.write(axis, RegComnd, session_.context().ComndShadow | ComndDriveResetBit);
}

void MaintenanceCommands::saveEeprom()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("EEPROM Save"))) return;
    session_.setPollInterval(PollIntervalSlowMs);
    session_.link().write(session_.axis(), RegEepromSave, SaveGuardWord);
    session_.requestReload();
    // Shown whether or not a drive answered: the link reports nothing.
    prompt_.notify(QStringLiteral("Saved"), QStringLiteral("EEPROM"));
}

} // namespace zephan
