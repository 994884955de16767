#include "CommandLine.h"

namespace zephan {

namespace {

CommandLine failure(std::string message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine result;
    std::string portOption; // the option that chose the port, for a clash message
    auto choosePort = [&](const std::string& option, std::string value) -> bool {
        if (result.kelvaport) return false;
        portOption = option;
        result.kelvaport = std::move(value);
        return true;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        std::string option, value;
        if (arg == "--simulate") {
            option = arg;
            value = "sim";
        } else if (startsWith(arg, "--simulate=")) {
            option = "--simulate";
            const std::string options = arg.substr(std::string("--simulate=").size());
            value = options.empty() ? "sim" : "sim:" + options;
        } else if (arg == "--port") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return failure("option --port needs a device, such as --port /dev/parport0");
            option = arg;
            value = args[++i];
        } else if (startsWith(arg, "--port=")) {
            option = "--port";
            value = arg.substr(std::string("--port=").size());
            if (value.empty()) return failure("option --port needs a device, such as --port /dev/parport0");
        } else {
            return failure("unknown option '" + arg + "'");
        }
        if (!choosePort(option, value))
            return failure("options " + portOption + " and " + option + " both choose the port; give one");
    }
    return result;
}

std::string usageText(const std::string& program)
{
    return "Usage: " + program + " [--simulate[=OPTIONS] | --port DEVICE]\n"
           "Tuning and test tool for servo drives on the parallel port's SPI link.\n"
           "\n"
           "  --simulate[=OPTIONS]  use the virtual drive bench instead of the port\n"
           "                        (OPTIONS, comma-separated: axisN=MODEL[/REV],\n"
           "                        axisN=none, axisN=garbled, miso=high|low, trace=PATH)\n"
           "  --port DEVICE         use this parallel port device (default /dev/parport0)\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Without options zephan talks to the drives on /dev/parport0.\n";
}

} // namespace zephan
