#include "ctl/CtlCommandLine.h"

#include "options/ProgramOptions.h"

#include <algorithm>

namespace zephan::ctl {

namespace {

const QString Json = QStringLiteral("json");
const QString Wait = QStringLiteral("wait");

CtlInvocation failure(std::string message, const CtlCommand* command = nullptr)
{
    CtlInvocation result;
    result.action = CtlInvocation::Action::Error;
    result.error = std::move(message);
    result.command = command;
    return result;
}

QCommandLineOption jsonOption() { return {Json, QStringLiteral("one JSON object per command on stdout")}; }

QCommandLineOption waitOption() { return {Wait, QStringLiteral("wait while another process holds the bench's state")}; }

bool looksNegative(const QString& arg)
{
    return arg.size() > 1 && arg[0] == '-' && (arg[1].isDigit() || arg[1] == '.');
}

bool looksLikeOption(const QString& arg)
{
    return arg.startsWith('-') && !looksNegative(arg) && arg != QLatin1String("-");
}

const QCommandLineOption* optionNamed(const CtlCommand& command, const QString& name)
{
    for (const QCommandLineOption& option : command.options)
        if (option.names().contains(name)) return &option;
    return nullptr;
}

// "--csv FILE"
std::string optionWithValue(const QCommandLineOption& option)
{
    return "--" + option.names().front().toStdString() + " " + option.valueName().toStdString();
}

// The command's options first, then "--" and its arguments in their order,
// so that a negative number (set 4 kp -5, step 4 --size -200 as its value
// anyway) reads as an argument and not as an unknown option. An option
// that takes a value and has none after it is refused: no option (--csv
// --to 5) nor the end of the line stands in for it.
QStringList optionsBeforeArguments(const CtlCommand& command, const QStringList& rest, std::string& error)
{
    QStringList options, arguments;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& arg = rest[i];
        if (arg == QLatin1String("--")) {
            arguments += rest.mid(i + 1);
            break;
        }
        if (!looksLikeOption(arg)) {
            arguments << arg;
            continue;
        }
        options << arg;
        // A value given as the next argument goes along with its option.
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const QCommandLineOption* option = name.contains('=') ? nullptr : optionNamed(command, name);
        if (!option || option->valueName().isEmpty()) continue;
        if (i + 1 == rest.size() || looksLikeOption(rest[i + 1])) {
            error =
                optionWithValue(*option) + " needs its value" +
                (i + 1 == rest.size() ? std::string(" after it") : ", not the option " + rest[i + 1].toStdString()) +
                "; nothing was run";
            return {};
        }
        options << rest[++i];
    }
    return options + QStringList{QStringLiteral("--")} + arguments;
}

// Why the values the options were given cannot be taken: one that is empty,
// looks like an option (--csv=--to) or comes twice; empty when they can.
std::string optionValueProblem(const CtlCommand& command, const QCommandLineParser& parser)
{
    for (const QCommandLineOption& option : command.options) {
        if (option.valueName().isEmpty()) continue;
        const QStringList values = parser.values(option.names().front());
        if (values.size() > 1) return "--" + option.names().front().toStdString() + " is given twice; nothing was run";
        if (values.size() == 1 && values.front().isEmpty())
            return optionWithValue(option) + " needs its value, not an empty one; nothing was run";
        if (values.size() == 1 && looksLikeOption(values.front()))
            return optionWithValue(option) + " needs its value, not the option " + values.front().toStdString() +
                   "; nothing was run";
    }
    return {};
}

// The command's own options and arguments, which follow its name.
CtlInvocation parseCommand(const CtlCommand& command, QStringList rest, CtlInvocation result)
{
    auto parser = std::make_shared<QCommandLineParser>();
    parser->addOption(jsonOption());
    parser->addOption(waitOption());
    for (const QCommandLineOption& option : command.options) parser->addOption(option);
    std::string error;
    rest = optionsBeforeArguments(command, rest, error);
    if (!error.empty()) return failure(error, &command);
    rest.prepend(QString::fromLatin1(command.name));
    if (!parser->parse(rest)) return failure(parseError(*parser), &command);
    if (error = optionValueProblem(command, *parser); !error.empty()) return failure(error, &command);
    result.args = parser->positionalArguments();
    const qsizetype n = result.args.size();
    if (n < command.minArgs || (command.maxArgs >= 0 && n > command.maxArgs))
        return failure(std::string(command.name) + " takes " + command.arguments, &command);
    result.json = result.json || parser->isSet(Json);
    result.waitForState = result.waitForState || parser->isSet(Wait);
    result.command = &command;
    result.commandOptions = std::move(parser);
    return result;
}

CtlInvocation parseInvocation(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    parser.addOption(jsonOption());
    parser.addOption(waitOption());
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    CtlInvocation result;
    result.action = parseProgramOptions(parser, "zephanctl", args, result.error);
    if (result.action != CtlInvocation::Action::Run) return result;
    const PortChoice port = choosePort(parser);
    if (!port.error.empty()) return failure(port.error);
    result.kelvaport = port.kelvaport;
    result.json = parser.isSet(Json);
    result.waitForState = parser.isSet(Wait);

    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return failure("no command given");
    const CtlCommand* command = findCommand(rest.front());
    if (!command) return failure("unknown command '" + rest.front().toStdString() + "'");
    rest.removeFirst();
    return parseCommand(*command, rest, std::move(result));
}

} // namespace

CtlInvocation parseCtlCommandLine(const std::vector<std::string>& args)
{
    CtlInvocation result = parseInvocation(args);
    // A command line that cannot be read still answers in JSON when asked to.
    if (result.action == CtlInvocation::Action::Error)
        result.json = std::find(args.begin(), args.end(), "--json") != args.end();
    return result;
}

std::optional<std::string> portSetting(const CtlInvocation& invocation, const char* current)
{
    std::optional<std::string> setting = invocation.kelvaport;
    if (!setting && current) setting = current;
    if (!invocation.waitForState || !setting || !(*setting == "sim" || setting->starts_with("sim:")))
        return invocation.kelvaport;
    const bool noOptions = *setting == "sim" || *setting == "sim:";
    // A wait the bench options give already stands (the bench takes each option once).
    if (!noOptions) {
        for (const QString& item : QString::fromStdString(setting->substr(4)).split(','))
            if (item.section('=', 0, 0).trimmed() == Wait) return setting;
    }
    return (noOptions ? std::string("sim:") : *setting + ",") + "wait=yes";
}

namespace {

// The command's options, one a line: "      --csv FILE  write the points here",
// their descriptions aligned.
std::string optionLines(const CtlCommand& command, const std::string& indent)
{
    std::vector<std::string> names;
    size_t width = 0;
    for (const QCommandLineOption& option : command.options) {
        names.push_back(option.valueName().isEmpty() ? "--" + option.names().front().toStdString()
                                                     : optionWithValue(option));
        width = std::max(width, names.back().size());
    }
    std::string lines;
    for (size_t i = 0; i < names.size(); ++i)
        lines += indent + names[i] + std::string(width - names[i].size() + 2, ' ') +
                 command.options[i].description().toStdString() + "\n";
    return lines;
}

} // namespace

std::string commandUsage(const CtlCommand& command)
{
    std::string usage = "Usage: zephanctl [options] " + std::string(command.name);
    if (*command.arguments) usage += " " + std::string(command.arguments);
    return usage + "\n" + optionLines(command, "  ");
}

std::string ctlUsageText()
{
    std::string text = "Usage: zephanctl [--simulate[=OPTIONS] | --port DEVICE] [--json] COMMAND ...\n"
                       "The servo drives on the parallel port's SPI link, from a shell.\n"
                       "\n"
                       "Commands:\n";
    // The synopses are long: each stands on its own line, its summary below.
    for (const CtlCommand& c : commandTable())
        text += "  " + std::string(c.name) + (*c.arguments ? " " : "") + c.arguments + "\n      " + c.summary + "\n" +
                optionLines(c, "        ");
    return text +
           "\n"
           "Options:\n" +
           portOptionsHelp() +
           "  --json                one JSON object per command on stdout\n"
           "  --wait                wait while another process holds the bench's state\n"
           "                        (without it such a bench is refused at once)\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 a drive or link failure (no drive, comms error,\n"
           "the port cannot be opened), 2 a usage error.\n";
}

} // namespace zephan::ctl
