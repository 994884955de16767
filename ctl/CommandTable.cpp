#include "CommandTable.h"

#include "Commands.h"

namespace zephan::ctl {

std::span<const CtlCommand> commandTable()
{
    static const std::vector<CtlCommand> table = {
        {"scan", "", "what answers on each axis: model and revision, not found, or comms error", 0, 0, {}, runScan},
        {"status", "AXIS", "position, errors, current, voltage, faults and loop timing", 1, 1, {}, runStatus},
        {"get", "AXIS REGISTER...", "registers by map name (kp, ilim, ...) or number", 2, -1, {}, runGet},
        {"set", "AXIS REGISTER VALUE", "one settable register, the value within the panel's range", 3, 3, {},
         runSet},
        {"reset", "AXIS", "reset the drive: working registers from EEPROM", 1, 1, {}, runReset},
        {"reset-errors", "AXIS", "clear the faults and the peak values", 1, 1, {}, runResetErrors},
        {"save-eeprom", "AXIS [--yes]", "save the working registers to EEPROM (asks unless --yes)", 1, 1,
         {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("do not ask"))}, runSaveEeprom},
    };
    return table;
}

const CtlCommand* findCommand(const QString& name)
{
    for (const CtlCommand& command : commandTable())
        if (name == QLatin1String(command.name)) return &command;
    return nullptr;
}

} // namespace zephan::ctl
