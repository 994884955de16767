/*
 * Lists every command with its argument bounds, its options and the routine that runs it, and
 * finds an entry by name. The command line parser looks the name up here, registers the entry's
 * options and checks the argument count against its bounds before anything runs. The routine then
 * gets a CommandRun, whose two helpers here reach the link and the output files when they are
 * called. The entries live until the program ends, so a parsed command line can keep a plain
 * pointer to one.
 */
#include "ctl/CommandTable.h"

#include "ctl/CommandOptions.h"
#include "ctl/CommandSession.h"
#include "ctl/OutputFile.h"

#include "ctl/Commands.h"

namespace zephan::ctl {

// The const covers only the reference, not the session behind it: this call may open the port and
// take the lease, and throws CommandError when either fails.
SpiLink& CommandRun::link() const { return session.link(); }

OutputFile* CommandRun::outputFile(const char* name) const
{
    const QString option = QLatin1String(name);
    // The name goes without its dashes, "csv" for --csv, and must be among the command's own
    // options: for one it did not register, QCommandLineParser prints a warning and reports it as
    // not set.
    return options.isSet(option) ? &outputs.open(options.value(option)) : nullptr;
}

namespace {

// The sweep's settings, shared by the commands that measure.
std::vector<QCommandLineOption> sweepOptions(std::vector<QCommandLineOption> more)
{
    // The shared settings come first and the command's own follow, which is also their order in
    // the help, since optionLines() walks this vector from the front.
    std::vector<QCommandLineOption> options = {SweepFrom.option(), SweepTo.option(), SweepPointsPerDecade.option(),
                                               SweepTravel.option(), SweepLoopMs.option()};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

} // namespace

std::span<const CtlCommand> commandTable()
{
    // Built once, at the first call, and not at program start, so the option constants it uses
    // from another source file are not read before they exist. The two numbers count the arguments
    // after the command's name, options excluded: "set 4 kp -5" has three, and "get" needs at
    // least an axis and one register, with no upper bound.
    static const std::vector<CtlCommand> table = {
        {"scan", "", "what answers on each axis: model and revision, not found, or comms error", 0, 0, {}, runScan},
        {"status", "AXIS", "position, errors, current, voltage, faults and loop timing", 1, 1, {}, runStatus},
        {"get", "AXIS REGISTER...", "registers by map name (kp, ilim, ...) or number", 2, -1, {}, runGet},
        {"set", "AXIS REGISTER VALUE", "one settable register, the value within the panel's range", 3, 3, {}, runSet},
        {"reset", "AXIS", "reset the drive: working registers from EEPROM", 1, 1, {}, runReset},
        {"reset-errors", "AXIS", "clear the faults and the peak values", 1, 1, {}, runResetErrors},
        {"save-eeprom",
         "AXIS [--yes]",
         "save the working registers to EEPROM (asks unless --yes)",
         1,
         1,
         {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("do not ask"))},
         runSaveEeprom},
        {"params",
         "save|diff|load AXIS FILE [--yes]",
         "a parameter file from the drive, compared with it, or written to it (load asks unless --yes)",
         3,
         3,
         {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("do not ask; write to another model too"))},
         runParams},
        {"step",
         "AXIS --size S [--samples N] [--csv FILE]",
         "one step response run, its figures, and its samples as a file",
         1,
         1,
         {StepSize.option(), StepSamples.option(),
          QCommandLineOption(QStringLiteral("csv"), QStringLiteral("write the samples here"), QStringLiteral("FILE"))},
         runStep},
        {"profile",
         "AXIS rect|sine|trap [--cycles N [--forever] --steps S --accel A] [--stall-limit MS] [--csv FILE] [--record "
         "FILE | --no-record]",
         "one test profile run until it ends (Ctrl+C stops it), its figures, the moves written and the following "
         "error by phase",
         2,
         2,
         {ProfileCycles.option(),
          QCommandLineOption(QStringLiteral("forever"),
                             QStringLiteral("let a sine with negative --cycles run until Ctrl+C")),
          ProfileSteps.option(), ProfileAccel.option(), ProfileStallLimit.option(),
          QCommandLineOption(QStringLiteral("csv"), QStringLiteral("write the moves here"), QStringLiteral("FILE")),
          QCommandLineOption(QStringLiteral("record"), QStringLiteral("write the recorded run here (CSV)"),
                             QStringLiteral("FILE")),
          QCommandLineOption(QStringLiteral("no-record"),
                             QStringLiteral("read nothing between the feeds: moves and status checks only"))},
         runProfile},
        {"freqresp", "AXIS [--from HZ --to HZ --points-per-decade N --travel STEPS --loop-ms MS] [--csv FILE]",
         "one frequency sweep of the position loop (Ctrl+C stops it): S and T per point, bandwidth, crossover, "
         "margins and peak |S|",
         1, 1,
         sweepOptions({QCommandLineOption(QStringLiteral("csv"), QStringLiteral("write the points here"),
                                          QStringLiteral("FILE"))}),
         runFreqResp},
        {"suggest",
         "AXIS [--preset stiff|medium|soft] [--phase-margin DEG] [sweep options] [--apply [--with-integral]]",
         "a sweep, then the gains that meet the margins with the highest crossover; --apply writes them and "
         "reads them back",
         1, 1,
         sweepOptions({QCommandLineOption(QStringLiteral("preset"),
                                          QStringLiteral("the limits: stiff (phase margin 45 deg, gain margin 8 dB, "
                                                         "peak |S| 6 dB), medium (55, 10, 4.5: the default) or soft "
                                                         "(60, 15, 3.5)"),
                                          QStringLiteral("NAME")),
                       SuggestPhaseMargin.option(),
                       QCommandLineOption(QStringLiteral("apply"),
                                          QStringLiteral("write the suggested Kp, Kd, Kd index and Ki to the drive")),
                       QCommandLineOption(QStringLiteral("with-integral"),
                                          QStringLiteral("apply the suggestion with its integral gain"))}),
         runSuggest},
    };
    // The span only views the static vector, so it stays valid after the return.
    return table;
}

const CtlCommand* findCommand(const QString& name)
{
    // The match is exact and heeds case: "Set" finds nothing. The address taken is that of the
    // table's own entry, not of a copy, so the loop variable must stay a reference.
    for (const CtlCommand& command : commandTable())
        if (name == QLatin1String(command.name)) return &command;
    // The parser turns this null into its "unknown command" error.
    return nullptr;
}

} // namespace zephan::ctl
