#include "MaintenanceCommands.h"

#include "DriveRefusal.h"
#include "DriveRegisterMap.h"
#include "PanelView.h"
#include "SpiLink.h"
#include "TuningContext.h"
#include "UserPrompt.h"

namespace zephan {

MaintenanceCommands::MaintenanceCommands(TuningContext& context, SpiLink& link, UserPrompt& prompt,
                                         PanelView& view)
    : context_(context), link_(link), prompt_(prompt), view_(view)
{
}

// The reset bits go out with the other command bits as last known; the
// shadow itself keeps them clear.
void MaintenanceCommands::resetDrive()
{
    view_.setPollInterval(PollIntervalSlowMs);
    link_.write(context_.CurrentAxis, RegComnd, context_.ComndShadow | ComndDriveResetBit);
    context_.ReloadPending = true;
}

void MaintenanceCommands::resetEncoder()
{
    link_.write(context_.CurrentAxis, RegEncoderReset, 0);
}

void MaintenanceCommands::resetErrors()
{
    const int32_t axis = context_.CurrentAxis;
    constexpr int32_t NoFault = FaultFlagsMask;
    view_.setPollInterval(PollIntervalSlowMs);
    link_.write(axis, RegComnd, context_.ComndShadow | ComndErrorResetBit);
    link_.write(axis, RegFaults, NoFault);
    context_.LastStatus |= StatusErrorResetBit;
    link_.write(axis, RegStatus, context_.LastStatus);
    link_.write(axis, RegPeakErrorCCW, 0);
    link_.write(axis, RegPeakErrorCW, 0);
    link_.write(axis, RegPeakVoltage, 0);
    link_.write(axis, RegPeakCurrent, 0);
    link_.write(axis, RegComnd, context_.ComndShadow);
    link_.write(axis, RegFaults, NoFault);
    context_.ReloadPending = true;
}

void MaintenanceCommands::restoreDefaults()
{
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("Factory defaults"))) return;
    const int32_t axis = context_.CurrentAxis;
    view_.setPollInterval(PollIntervalSlowMs);
    for (const auto& d : FactoryDefaults) link_.write(axis, d.reg, d.value);
    link_.write(axis, RegEepromSave, SaveGuardWord);
    context_.ReloadPending = true;
    // The reset order carries the command bits the drive had before.
    link_.write(axis, RegComnd, context_.ComndShadow | ComndDriveResetBit);
}

void MaintenanceCommands::saveEeprom()
{
    if (const auto refusal = refusalWithoutDrive(context_, "nothing was saved")) {
        prompt_.notify(QString::fromStdString(*refusal), QStringLiteral("EEPROM"));
        return;
    }
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("EEPROM Save"))) return;
    view_.setPollInterval(PollIntervalSlowMs);
    link_.write(context_.CurrentAxis, RegEepromSave, SaveGuardWord);
    context_.ReloadPending = true;
    // The link reports nothing: "Saved" means the order went to a drive
    // the last poll identified.
    prompt_.notify(QStringLiteral("Saved"), QStringLiteral("EEPROM"));
}

} // namespace zephan
