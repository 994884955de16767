#pragma once
// The commands of zephanctl, one entry each: its name, its arguments and
// options for the help, and the routine that runs it. A new command is one
// more entry; its options are parsed after its name, so each command owns
// its own (--yes, and later --size, --csv ...).
#include "ctl/Report.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace zephan {
class SpiLink;
}

namespace zephan::ctl {

class CommandSession;
class OutputFile;
class OutputFiles;

// What a running command gets: its arguments after the name, its parsed
// options, the session (opened at first use, so a usage error touches no
// port), the report to fill and its output files (written once it has
// succeeded).
struct CommandRun {
    QStringList args;
    const QCommandLineParser& options;
    CommandSession& session;
    Report& report;
    OutputFiles& outputs;

    // The link under the command's lease.
    SpiLink& link() const;
    // The file option --`name` names, opened now; null when it is not given.
    OutputFile* outputFile(const char* name) const;
};

struct CtlCommand {
    const char* name;
    const char* arguments; // "AXIS REGISTER..." for the help
    const char* summary;
    int minArgs;
    int maxArgs; // -1: any number
    std::vector<QCommandLineOption> options;
    // Throws CommandError on anything but success.
    std::function<void(CommandRun&)> run;
};

std::span<const CtlCommand> commandTable();
const CtlCommand* findCommand(const QString& name);

} // namespace zephan::ctl
