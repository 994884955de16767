/*
 * Turns the program's arguments into one action, with the port choice or an error text beside it.
 * parseCommandLine registers its own options and the shared port options in one parser, parses
 * once, then picks the action by a fixed precedence; usageText puts the same options into words.
 */
#include "CommandLine.h"

#include "PortOptions.h"

#include <QCommandLineParser>

namespace zephan {

namespace {

CommandLine failure(std::string message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("show the version"));
    parser.addOption(help);
    parser.addOption(version);
    addPortOptions(parser);

    const bool parsed = parser.parse(parserArguments("zephan", args));
    CommandLine result;
    // Read even when parsing failed; its error is held back until the end, so help, parse errors
    // and stray arguments come first.
    const PortChoice port = choosePort(parser);
    result.kelvaport = port.kelvaport;
    // Help comes before the parse check, so --help --bogus still shows the help, while --version
    // --bogus is an error.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (!parsed) return failure(parseError(parser));
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return failure("unexpected argument '" + parser.positionalArguments().front().toStdString() + "'");
    if (!port.error.empty()) return failure(port.error);
    return result;
}

std::string usageText(const std::string& program)
{
    return "Usage: " + program + " [--simulate[=OPTIONS] | --port DEVICE]\n"
           "Tuning and test tool for servo drives on the parallel port's SPI link.\n"
           "\n" +
           portOptionsHelp() +
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Without options zephan talks to the drives on /dev/parport0.\n";
}

} // namespace zephan
