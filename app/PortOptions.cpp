/*
 * Handles the two options that choose the port. The calls build on each other: addPortOptions
 * registers the options, parserArguments shapes the arguments for parse(), and only then can
 * choosePort and parseError read the parser's results. The option names are shared constants, so
 * registration and lookup cannot drift apart.
 */
#include "PortOptions.h"

#include "BenchOptionTable.h"
#include "BenchOptions.h"

namespace zephan {

namespace {

const QString Simulate = QStringLiteral("simulate");
const QString Port = QStringLiteral("port");

} // namespace

void addPortOptions(QCommandLineParser& parser)
{
    parser.addOption({Simulate, QStringLiteral("use the virtual drive bench"), QStringLiteral("OPTIONS")});
    parser.addOption({Port, QStringLiteral("use this parallel port device"), QStringLiteral("DEVICE")});
}

QStringList parserArguments(const std::string& program, const std::vector<std::string>& args)
{
    // parse() takes the first entry as the program name and skips it.
    QStringList list{QString::fromStdString(program)};
    for (size_t i = 0; i < args.size(); ++i) {
        const bool last = i + 1 == args.size();
        // --port /dev/parport1 stays two entries and the parser joins them; a lone --port becomes
        // --port=.
        if (args[i] == "--simulate" || (args[i] == "--port" && last))
            list << QString::fromStdString(args[i] + "=");
        else
            list << QString::fromStdString(args[i]);
    }
    return list;
}

PortChoice choosePort(const QCommandLineParser& parser)
{
    const QStringList simulate = parser.values(Simulate);
    const QStringList port = parser.values(Port);
    // Counting values also catches a repeat: two --port give a size of 2, and the text names
    // --port twice.
    if (simulate.size() + port.size() > 1) {
        const char* first = simulate.isEmpty() ? "--port" : "--simulate";
        const char* second = port.isEmpty() ? "--simulate" : "--port";
        return {std::nullopt, std::string("options ") + first + " and " + second + " both choose the port; give one"};
    }
    if (!port.isEmpty()) {
        if (port.front().isEmpty()) return {std::nullopt, "option --port needs a device, such as --port /dev/parport0"};
        return {port.front().toStdString(), {}};
    }
    if (simulate.isEmpty()) return {};
    const std::string options = simulate.front().toStdString();
    std::string error;
    if (!drivesim::parseBenchOptions(options, error)) return {std::nullopt, error};
    // plant=table becomes sim:plant=table; a bare --simulate gives plain sim.
    return {options.empty() ? "sim" : "sim:" + options, {}};
}

std::string parseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return parser.errorText().toStdString();
    const QString& name = unknown.front();
    // A one-letter name gets one dash, as in -x, a longer one two.
    return "unknown option '" + std::string(name.size() == 1 ? "-" : "--") + name.toStdString() + "'";
}

std::string portOptionsHelp()
{
    return "  --simulate[=OPTIONS]  use the virtual drive bench instead of the port;\n"
           "                        OPTIONS, comma-separated:\n" +
           drivesim::benchOptionsHelp(4) +
           "  --port DEVICE         use this parallel port device (default /dev/parport0)\n";
}

} // namespace zephan
