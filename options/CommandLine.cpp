/*
 * Sorts the program's arguments into run, help, version or error and carries the port choice along
 * as a value for KELVAPORT. Parsing and the port rules come from ProgramOptions; the checks here
 * refuse leftover arguments. Nothing is written to the environment.
 */
#include "options/CommandLine.h"

#include "options/ProgramOptions.h"

#include <QCommandLineParser>

namespace zephan {

namespace {

CommandLine failure(std::string message)
{
    // Starts from a fresh result, so no port choice goes out with an error.
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    CommandLine result;
    std::string error;
    result.action = parseProgramOptions(parser, "zephan", args, error);
    const PortChoice port = choosePort(parser);
    result.kelvaport = port.kelvaport;
    if (result.action == CommandLine::Action::Error) return failure(error);
    // Help and version leave here, so a stray argument or a clash of port options does not stop
    // them.
    if (result.action != CommandLine::Action::Run) return result;
    if (!parser.positionalArguments().isEmpty())
        return failure("unexpected argument '" + parser.positionalArguments().front().toStdString() + "'");
    if (!port.error.empty()) return failure(port.error);
    return result;
}

std::string usageText(const std::string& program)
{
    return "Usage: " + program +
           " [--simulate[=OPTIONS] | --port DEVICE]\n"
           "Tuning and test tool for servo drives on the parallel port's SPI link.\n"
           "\n" +
           portOptionsHelp() +
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Without options zephan talks to the drives on /dev/parport0.\n";
}

} // namespace zephan
