/*
 * Checks how command line arguments turn into an action, a port setting and an error text. Tables
 * of argument lists go through parseCommandLine(), and each row is compared with the result it
 * should give. A round trip sets KELVAPORT, takes the options from portOptionsInUse() and parses
 * them back to the same port. The usage text is held against the bench option table, so the help
 * and the simulator's options can't drift apart.
 */
#include "options/CommandLine.h"
#include "drivesim/BenchOptionTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zephan;

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ChoosesThePortOrAsksForHelp)
{
    // An empty kelvaport means that the arguments chose no port. The simulator becomes "sim", with
    // its options after a colon: "--simulate=axis4=garbled" gives "sim:axis4=garbled", while an
    // empty list, as in "--simulate=", gives plain "sim". The help row that follows --simulate
    // shows that a port already chosen is still returned.
    const struct {
        std::vector<std::string> args;
        Action action;
        std::optional<std::string> kelvaport;
    } cases[] = {
        {{}, Action::Run, std::nullopt},
        {{"--simulate"}, Action::Run, "sim"},
        {{"--simulate="}, Action::Run, "sim"},
        {{"--simulate=axis4=garbled"}, Action::Run, "sim:axis4=garbled"},
        {{"--simulate=axis1=none,trace=/tmp/t x.txt"}, Action::Run, "sim:axis1=none,trace=/tmp/t x.txt"},
        {{"--port", "/dev/parport1"}, Action::Run, "/dev/parport1"},
        {{"--port=/dev/parport2"}, Action::Run, "/dev/parport2"},
        {{"--help"}, Action::Help, std::nullopt},
        {{"-h"}, Action::Help, std::nullopt},
        {{"--simulate", "--help"}, Action::Help, "sim"},
        {{"--version"}, Action::Version, std::nullopt},
    };
    for (const auto& c : cases) {
        const CommandLine result = parseCommandLine(c.args);
        EXPECT_EQ(result.action, c.action) << testing::PrintToString(c.args);
        EXPECT_EQ(result.kelvaport, c.kelvaport) << testing::PrintToString(c.args);
    }
}

// The options a command line printed for pasting gets choose the port in
// use again, whatever chose it; the default port needs none.
TEST(CommandLine, ThePortOptionsInUseChooseTheSamePortAgain)
{
    // The path with a blank in it must come back whole: the options are a list of separate
    // arguments, and nothing may split them at blanks.
    for (const char* kelvaport :
         {"sim", "sim:axis4=garbled", "sim:axis1=none,trace=/tmp/t x.txt", "/dev/parport1", "/dev/parport0"}) {
        // Has to come before portOptionsInUse(), which draws its options from this variable.
        setenv("KELVAPORT", kelvaport, 1);
        std::vector<std::string> args;
        for (const QString& option : portOptionsInUse()) args.push_back(option.toStdString());
        EXPECT_EQ(parseCommandLine(args).kelvaport, std::optional<std::string>(kelvaport)) << kelvaport;
    }
    // Gives the case with no port set, and also keeps the last value of the loop from reaching
    // tests that run later in the same process.
    unsetenv("KELVAPORT");
    EXPECT_TRUE(portOptionsInUse().isEmpty());
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithAMessage)
{
    // Each row names a piece of text that the error must contain, so the wording around it may
    // change freely. A null pointer marks the row that must end in help instead of an error.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"simulate"}, "simulate"},
        {{"-s"}, "-s"},
        {{"--simulatex"}, "--simulatex"},
        {{"--port"}, "--port needs a device"},
        {{"--port", ""}, "--port needs a device"},
        {{"--port="}, "--port needs a device"},
        {{"--simulate", "--port", "/dev/parport0"}, "both choose the port"},
        {{"--simulate", "--simulate=axis1=none"}, "both choose the port"},
        {{"--simulate=bogus"}, "bad option 'bogus'"},
        {{"--simulate=axis4=6301,axis5=6302"}, "bad option 'axis5=6302'"},
        {{"--simulate=trace="}, "trace needs a file path"},
        {{"--port", "/dev/parport0", "extra"}, "unexpected argument 'extra'"},
        {{"--help", "--bogus"}, nullptr}, // help wins: it comes first
    };
    for (const auto& c : cases) {
        const CommandLine result = parseCommandLine(c.args);
        // Handled before the search below, since std::string::find must not be given a null
        // pointer.
        if (!c.mentions) {
            EXPECT_EQ(result.action, Action::Help);
            continue;
        }
        EXPECT_EQ(result.action, Action::Error) << testing::PrintToString(c.args);
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
    }
}

TEST(CommandLine, UsageNamesEveryOption)
{
    const std::string usage = usageText("zephan");
    for (const char* option : {"--simulate", "--port DEVICE", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Walks the simulator's own table, so an option added there fails this test until the usage
    // text shows both its syntax and its description.
    for (const auto& bench : drivesim::BenchOptionTable) {
        EXPECT_NE(usage.find(bench.syntax), std::string::npos) << bench.syntax;
        EXPECT_NE(usage.find(bench.description), std::string::npos) << bench.description;
    }
}

} // namespace
