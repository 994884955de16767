#pragma once
// What the programs' command lines share: --help, --version and the port
// choice, --simulate[=OPTIONS] (the virtual drive bench) or --port DEVICE,
// turned into the KELVAPORT value the port driver reads when the link opens.
#include <QCommandLineParser>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace zephan {

enum class ProgramAction { Run, Help, Version, Error };

// Adds --help, --version and the port options, then parses `args` (without
// the program name): --help wins over everything, then a parse error (in
// `error`), then --version.
ProgramAction parseProgramOptions(QCommandLineParser& parser, const std::string& program,
                                  const std::vector<std::string>& args, std::string& error);

// What --simulate or --port chose (none: neither was given). A clash of the
// two, or bench options the bench would refuse, give nullopt and `error`.
struct PortChoice {
    std::optional<std::string> kelvaport;
    std::string error;
};
PortChoice choosePort(const QCommandLineParser& parser);

// Why parse() failed, naming an unknown option as it was typed.
std::string parseError(const QCommandLineParser& parser);

// The help lines of both options and of every bench option.
std::string portOptionsHelp();

// On the virtual bench (KELVAPORT sim[:OPTIONS]), the plant turned by the
// drive on `axis` ("motor only", "leadscrew", "load 4x, coupling 60 Hz");
// empty on a real port or an empty axis.
std::string benchPlantOfAxis(int axis);

// Where KELVAPORT sends the link: "bench" for the virtual bench, else the
// parallel port device ("/dev/parport0" when unset).
std::string portInUse();

// The options that send another command to the port KELVAPORT names now:
// --simulate[=OPTIONS] or --port DEVICE; none for the default port.
QStringList portOptionsInUse();

} // namespace zephan
