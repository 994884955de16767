#pragma once
// The port choice on a command line, shared by the programs: --simulate[=OPTIONS]
// (the virtual drive bench) or --port DEVICE, turned into the KELVAPORT value
// the port driver reads when the link opens.
#include <QCommandLineParser>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace zephan {

void addPortOptions(QCommandLineParser& parser);

// The arguments as the parser takes them: a bare --simulate gets an empty
// value, since the parser knows no options with an optional value, and so
// does a --port at the end, so that its refusal says what it needs.
QStringList parserArguments(const std::string& program, const std::vector<std::string>& args);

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

} // namespace zephan
