/*
 * Works in two directions: port options from the arguments become a value for KELVAPORT, and
 * KELVAPORT is read back to tell which port is in use. parseProgramOptions() has to fill the
 * parser before choosePort() or parseError() can ask it anything. The virtual bench is written as
 * sim or sim:OPTIONS, a port as its device path. The functions that read back look at the
 * environment at each call and keep no copy.
 */
#include "options/ProgramOptions.h"

#include "drivesim/Bench.h"
#include "drivesim/BenchOptionTable.h"
#include "drivesim/BenchOptions.h"
#include "port/PortSetting.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace zephan {

namespace {

const QString Simulate = QStringLiteral("simulate");
const QString Port = QStringLiteral("port");

// The arguments as the parser takes them: a bare --simulate gets an empty
// value, since the parser knows no options with an optional value, and so
// does a --port at the end, so that its refusal says what it needs.
QStringList parserArguments(const std::string& program, const std::vector<std::string>& args)
{
    QStringList list{QString::fromStdString(program)};
    for (size_t i = 0; i < args.size(); ++i) {
        const bool last = i + 1 == args.size();
        // The arguments --simulate x become --simulate= and x, so x stays a plain argument and is
        // not swallowed as the option's value. A --port with something after it passes unchanged
        // and takes that as its device.
        if (args[i] == "--simulate" || (args[i] == "--port" && last))
            list << QString::fromStdString(args[i] + "=");
        else
            list << QString::fromStdString(args[i]);
    }
    return list;
}

} // namespace

ProgramAction parseProgramOptions(QCommandLineParser& parser, const std::string& program,
                                  const std::vector<std::string>& args, std::string& error)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("show the version"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption({Simulate, QStringLiteral("use the virtual drive bench"), QStringLiteral("OPTIONS")});
    parser.addOption({Port, QStringLiteral("use this parallel port device"), QStringLiteral("DEVICE")});
    const bool parsed = parser.parse(parserArguments(program, args));
    // Asked before the parse result, so -h together with an unknown option still shows the help;
    // --version has to wait for a successful parse.
    if (parser.isSet(help)) return ProgramAction::Help;
    if (!parsed) {
        error = parseError(parser);
        return ProgramAction::Error;
    }
    return parser.isSet(version) ? ProgramAction::Version : ProgramAction::Run;
}

PortChoice choosePort(const QCommandLineParser& parser)
{
    const QStringList simulate = parser.values(Simulate);
    const QStringList port = parser.values(Port);
    if (simulate.size() + port.size() > 1) {
        // Names what was really given: --simulate twice is named twice, and one of each puts
        // --simulate first.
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
    // Checked here, so bad bench options are refused before they become a KELVAPORT value.
    if (!drivesim::parseBenchOptions(options, error)) return {std::nullopt, error};
    return {options.empty() ? "sim" : "sim:" + options, {}};
}

std::string parseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return parser.errorText().toStdString();
    // Only the first unknown name is told. One letter gets one dash, x as -x; a longer name gets
    // two, bogus as --bogus.
    const QString& name = unknown.front();
    return "unknown option '" + std::string(name.size() == 1 ? "-" : "--") + name.toStdString() + "'";
}

std::string portOptionsHelp()
{
    return "  --simulate[=OPTIONS]  use the virtual drive bench instead of the port;\n"
           "                        OPTIONS, comma-separated:\n" +
           drivesim::benchOptionsHelp(4) +
           "  --port DEVICE         use this parallel port device (default /dev/parport0)\n";
}

std::string portInUse()
{
    const kelvaport::PortSetting setting = kelvaport::parsePortSetting(std::getenv("KELVAPORT"));
    return setting.kind == kelvaport::PortSetting::Kind::Sim ? "bench" : setting.argument;
}

std::string benchPlantOfAxis(int axis)
{
    const char* setting = std::getenv("KELVAPORT");
    const std::string_view port = setting ? setting : "";
    if (port != "sim" && !port.starts_with("sim:")) return {};
    // Cuts off the prefix: sim:abc leaves abc after 4 characters, while plain sim has only 3, so
    // the minimum keeps substr() from throwing.
    return drivesim::Bench::describeAxisPlant(port.substr(std::min<size_t>(port.size(), 4)), axis);
}

QStringList portOptionsInUse()
{
    const char* value = std::getenv("KELVAPORT");
    if (!value || !*value) return {};
    const kelvaport::PortSetting setting = kelvaport::parsePortSetting(value);
    const QString argument = QString::fromStdString(setting.argument);
    if (setting.kind != kelvaport::PortSetting::Kind::Sim) return {QStringLiteral("--port"), argument};
    // The value is joined with = because parserArguments() would leave a separate one as a plain
    // argument; --port can take its device as the next item.
    return {argument.isEmpty() ? QStringLiteral("--simulate") : QStringLiteral("--simulate=") + argument};
}

} // namespace zephan
