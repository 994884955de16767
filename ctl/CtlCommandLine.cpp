#include "CtlCommandLine.h"

#include "ProgramOptions.h"

namespace zephan::ctl {

namespace {

const QString Json = QStringLiteral("json");

CtlInvocation failure(std::string message, const CtlCommand* command = nullptr)
{
    CtlInvocation result;
    result.action = CtlInvocation::Action::Error;
    result.error = std::move(message);
    result.command = command;
    return result;
}

QCommandLineOption jsonOption()
{
    return {Json, QStringLiteral("one JSON object per command on stdout")};
}

// The command's own options and arguments, which follow its name.
CtlInvocation parseCommand(const CtlCommand& command, QStringList rest, CtlInvocation result)
{
    auto parser = std::make_shared<QCommandLineParser>();
    parser->addOption(jsonOption());
    for (const QCommandLineOption& option : command.options) parser->addOption(option);
    rest.prepend(QString::fromLatin1(command.name));
    if (!parser->parse(rest)) return failure(parseError(*parser), &command);
    result.args = parser->positionalArguments();
    const qsizetype n = result.args.size();
    if (n < command.minArgs || (command.maxArgs >= 0 && n > command.maxArgs))
        return failure(std::string(command.name) + " takes " + command.arguments, &command);
    result.json = result.json || parser->isSet(Json);
    result.command = &command;
    result.commandOptions = std::move(parser);
    return result;
}

} // namespace

CtlInvocation parseCtlCommandLine(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    parser.addOption(jsonOption());
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    CtlInvocation result;
    result.action = parseProgramOptions(parser, "zephanctl", args, result.error);
    if (result.action != CtlInvocation::Action::Run) return result;
    const PortChoice port = choosePort(parser);
    if (!port.error.empty()) return failure(port.error);
    result.kelvaport = port.kelvaport;
    result.json = parser.isSet(Json);

    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return failure("no command given");
    const CtlCommand* command = findCommand(rest.front());
    if (!command) return failure("unknown command '" + rest.front().toStdString() + "'");
    rest.removeFirst();
    return parseCommand(*command, rest, std::move(result));
}

std::string commandUsage(const CtlCommand& command)
{
    std::string usage = "Usage: zephanctl [options] " + std::string(command.name);
    if (*command.arguments) usage += " " + std::string(command.arguments);
    return usage + "\n";
}

std::string ctlUsageText()
{
    std::string text = "Usage: zephanctl [--simulate[=OPTIONS] | --port DEVICE] [--json] COMMAND ...\n"
                       "The servo drives on the parallel port's SPI link, from a shell.\n"
                       "\n"
                       "Commands:\n";
    // The synopses are long: each stands on its own line, its summary below.
    for (const CtlCommand& c : commandTable())
        text += "  " + std::string(c.name) + (*c.arguments ? " " : "") + c.arguments + "\n      " + c.summary + "\n";
    return text +
           "\n"
           "Options:\n" +
           portOptionsHelp() +
           "  --json                one JSON object per command on stdout\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 a drive or link failure (no drive, comms error,\n"
           "the port cannot be opened), 2 a usage error.\n";
}

} // namespace zephan::ctl
