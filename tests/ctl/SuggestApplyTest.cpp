// suggest --apply's writes as zephanctl makes them, in the test's process on
// a recording link: a signal that comes while the first gain is on the wire
// stops the set there, the link still lets the putting back through, and
// the command says what the drive holds. Each case runs in a child process,
// since a signal's mark on the process is never taken back.
#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/Interruption.h"
#include "ctl/OutputFile.h"
#include "ctl/SuggestedGains.h"
#include "ctl/WritesUntilInterrupted.h"
#include "drive/DriveRegisterMap.h"
#include "support/RecordingLink.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace zephan::test {
namespace {

using freqresp::DriveGains;

constexpr int32_t Axis = 4;
const DriveGains Before{100, 0, 0, 3};
const DriveGains Suggested{118, 0, 430, 5};

const std::string PutBack =
    "the gains before were written back: the drive holds Kp 100, Ki 0, Kd 0, Kd index 3 (read back)";

struct Case {
    int32_t signalAt; // the register whose write the signal comes during
    std::vector<std::string> writes;
    std::string error; // none: the set was complete before the signal counted
};

// In the child: the apply with the case's signal, then the outcome against
// the case. Exits 0 when all holds, else 1 with what did not on stderr.
[[noreturn]] void applyWithASignal(const Case& c)
{
    RecordingLink link;
    link.set(Axis, RegModel, 6301);
    link.set(Axis, RegKp, Before.kp);
    link.set(Axis, RegKi, Before.ki);
    link.set(Axis, RegKd, Before.kd);
    link.set(Axis, RegKdi, Before.kdIndex);
    link.onWrite = [&c](const LinkCall& w) {
        if (w.reg == c.signalAt) std::raise(SIGTERM);
    };
    ctl::catchInterruptions();
    ctl::WritesUntilInterrupted commandLink(link);
    ctl::CommandSession session(commandLink);
    const QCommandLineParser options;
    ctl::Report report = ctl::commandReport(QStringLiteral("suggest"));
    ctl::OutputFiles outputs;
    ctl::CommandRun run{{}, options, session, report, outputs};
    std::string error;
    try {
        ctl::applyGains(run, Axis, Before, Suggested);
    } catch (const ctl::CommandError& e) {
        error = e.what();
    }
    const DriveGains held{link.get(Axis, RegKp), link.get(Axis, RegKi), link.get(Axis, RegKd), link.get(Axis, RegKdi)};
    const bool applied = c.error.empty();
    const char* key = applied ? "applied" : "held";
    std::vector<std::string> made;
    for (const std::string& line : link.log())
        if (line[0] == 'W') made.push_back(line);
    bool ok = true;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) std::cerr << what << "\n";
        ok = ok && holds;
    };
    expect(held == (applied ? Suggested : Before), "the drive holds neither set whole");
    expect(error == c.error, "error: " + error);
    expect(report.json[key].toObject() == ctl::gainsJson(held), std::string("no object ") + key);
    expect(report.rows.size() == 1 && report.rows[0].first == QLatin1String(key), std::string("no row ") + key);
    expect(made == c.writes, "other writes than the case's");
    std::exit(ok ? 0 : 1);
}

TEST(SuggestApply, ASignalDuringTheSetStopsItAndPutsItBack)
{
    const Case cases[] = {
        {RegKdi, {"W25=5", "W25=3"}, "stopped by a signal; stopped before register 38 was written; " + PutBack},
        {RegKd,
         {"W25=5", "W38=430", "W38=0", "W25=3"},
         "stopped by a signal; stopped before register 34 was written; " + PutBack},
        // During the last write: the set is whole, and stays.
        {RegKi, {"W25=5", "W38=430", "W34=118", "W36=0"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a signal while register " << c.signalAt << " is written");
        EXPECT_EXIT(applyWithASignal(c), testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace zephan::test
