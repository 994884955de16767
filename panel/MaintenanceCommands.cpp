#include "MaintenanceCommands.h"

#include "DriveRegisterMap.h"
#include "MaintenanceOrders.h"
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

void MaintenanceCommands::resetDrive()
{
    view_.setPollInterval(PollIntervalSlowMs);
    orderDriveReset(link_, context_.CurrentAxis, context_.ComndShadow);
    context_.ReloadPending = true;
}

void MaintenanceCommands::resetEncoder()
{
    link_.write(context_.CurrentAxis, RegEncoderReset, 0);
}

void MaintenanceCommands::resetErrors()
{
    view_.setPollInterval(PollIntervalSlowMs);
    context_.LastStatus = orderErrorReset(link_, context_.CurrentAxis, context_.ComndShadow, context_.LastStatus);
    context_.ReloadPending = true;
}

void MaintenanceCommands::restoreDefaults()
{
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("Factory defaults"))) return;
    view_.setPollInterval(PollIntervalSlowMs);
    orderFactoryDefaults(link_, context_.CurrentAxis, context_.ComndShadow);
    context_.ReloadPending = true;
}

void MaintenanceCommands::saveEeprom()
{
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("EEPROM Save"))) return;
    view_.setPollInterval(PollIntervalSlowMs);
    orderEepromSave(link_, context_.CurrentAxis);
    context_.ReloadPending = true;
    // Shown whether or not a drive answered: the link reports nothing.
    prompt_.notify(QStringLiteral("Saved"), QStringLiteral("EEPROM"));
}

} // namespace zephan
