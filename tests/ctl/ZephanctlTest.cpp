// zephanctl end to end: the real program, the real link and port driver, the
// virtual bench behind them, and what reached the drives read from the
// bench's trace.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

// Gives the arguments as one line, for failure messages that tell which row of a table went wrong.
QString joined(const QStringList& args) { return args.join(' '); }

// Each case runs in a fresh process on a fresh bench.
TEST_F(Zephanctl, CommandsTheirOutputWritesAndExitStatus)
{
    // Names the empty list, so that a row which must not write says so in its last column.
    const std::vector<Write> none;
    // Each row is one bench setup and one command line. The out column lists lines that must be
    // present and leaves other output unchecked, err is a piece of the error text, and writes is
    // the complete sequence in order. Several rows sit on a limit: KdIndex takes 15 and refuses
    // 16, and Kp refuses 32768. The scan rows separate an empty axis, which still gives 0, from a
    // garbled answer or a bench with no drives at all, which give 1.
    const struct {
        QString bench;
        QStringList args;
        int status;
        QStringList out; // each a line of stdout, spaces collapsed
        QString err;
        std::vector<Write> writes;
    } cases[] = {
        {{},
         {"scan"},
         0,
         {"axis 1 D6302 rev 2, bench plant: motor only", "axis 2 D6303 rev 1, bench plant: motor only",
          "axis 3 not found", "axis 4 D6301 rev 3, bench plant: motor only"},
         {},
         none},
        {"plant=leadscrew,axis1.plant=table",
         {"scan"},
         0,
         {"axis 1 D6302 rev 2, bench plant: table", "axis 4 D6301 rev 3, bench plant: leadscrew"},
         {},
         none},
        {"axis4=none,axis2=garbled",
         {"scan"},
         1,
         {"axis 1 D6302 rev 2, bench plant: motor only", "axis 3 not found", "axis 4 not found"},
         "comms error",
         none},
        {"axis1=none,axis2=none,axis4=none", {"scan"}, 1, {"axis 1 not found"}, "no drive found", none},
        {{}, {"get", "4", "kp"}, 0, {"Kp (34) 100"}, {}, none},
        {{},
         {"get", "1", "34", "currentLIMIT", "21"},
         0,
         {"Kp (34) 100", "CurrentLimit (27) 5", "Mode (21) 26"},
         {},
         none},
        {{}, {"set", "4", "kp", "250"}, 0, {"Kp (34) 250 (was 100)"}, {}, {{RegKp, 250}}},
        {{}, {"set", "2", "27", "0x0a"}, 0, {"CurrentLimit (27) 10 (was 5)"}, {}, {{RegILim, 10}}},
        {{}, {"set", "4", "kdindex", "15"}, 0, {"KdIndex (25) 15 (was 3)"}, {}, {{RegKdi, 15}}},
        {{}, {"set", "4", "kdindex", "16"}, 2, {}, "takes 0..15, not 16; nothing was written", none},
        {{}, {"set", "4", "kp", "32768"}, 2, {}, "takes 0..32767", none},
        {{}, {"set", "4", "position", "5"}, 2, {}, "cannot be set", none},
        {{}, {"set", "4", "kp", "ten"}, 2, {}, "not a whole number", none},
        {{}, {"set", "3", "kp", "10"}, 1, {}, "no drive on axis 3", none},
        {"axis2=garbled", {"set", "2", "kp", "10"}, 1, {}, "comms error on axis 2", none},
        {"axis2=garbled", {"get", "2", "kp"}, 1, {}, "comms error on axis 2", none},
        {{}, {"get", "5", "kp"}, 2, {}, "axes are 1 to 4", none},
        {{}, {"get", "4", "bogus"}, 2, {}, "no register 'bogus'", none},
        {{}, {"get", "4"}, 2, {}, "Usage: zephanctl [options] get AXIS REGISTER...", none},
        {{}, {"frobnicate"}, 2, {}, "unknown command 'frobnicate'", none},
        {{}, {"save-eeprom", "4"}, 2, {}, "not confirmed", none},
        {{}, {"save-eeprom", "4", "--yes"}, 0, {"axis 4 saved to EEPROM"}, {}, {{RegEepromSave, SaveGuardWord}}},
        {{}, {"save-eeprom", "3", "--yes"}, 1, {}, "no drive on axis 3", none},
        {{}, {"reset", "4"}, 0, {}, {}, {{RegComnd, ComndDriveResetBit}}},
        {{}, {"reset-errors", "4"}, 0, {"axis 4 faults and peaks cleared"}, {}, ErrorResetWrites},
        {{},
         {"status", "4"},
         0,
         {"drive D6301 rev 3", "position 0 counts", "faults none", "loop 1 ms, 4 points: effective loop 4 ms"},
         {},
         none},
    };
    for (const auto& c : cases) {
        const QString what = c.bench + " " + joined(c.args);
        // Rows share one trace path, so an old trace would pass its writes on to a row that
        // expects none.
        QFile::remove(tracePath());
        const CtlResult r = run(c.bench, c.args);
        EXPECT_EQ(r.status, c.status) << what.toStdString() << "\n" << r.err.toStdString();
        // Splitting an empty string yields one empty element, so blank output is turned into an
        // empty list first.
        const QStringList lines = r.out.simplified().isEmpty() ? QStringList{} : r.out.split('\n');
        QStringList simplified;
        // Spaces are collapsed line by line after the split. Done on the whole text, simplified()
        // would turn the line ends into spaces and join every line into one.
        for (const QString& l : lines) simplified << l.simplified();
        for (const QString& line : c.out)
            EXPECT_TRUE(simplified.contains(line))
                << what.toStdString() << ": no line '" << line.toStdString() << "' in\n"
                << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << what.toStdString() << ": " << r.err.toStdString();
        // Full equality catches a missing, an extra and a reordered write alike, for the refused
        // commands as well as for those that succeed.
        EXPECT_EQ(writes(), c.writes) << what.toStdString();
    }
}

// Calls runZephanctl directly, so that each row supplies its own port options instead of having a
// bench chosen for it. --help and --version succeed without a command, whereas --simulate on its
// own does not.
TEST_F(Zephanctl, RefusesBadCommandLinesBeforeTheBenchOpens)
{
    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{"--simulate=bogus", "scan"}, 2, "bad option 'bogus'"},
        {{"--simulate", "--port", "/dev/parport0", "scan"}, 2, "both choose the port"},
        {{"--bogus", "scan"}, 2, "unknown option '--bogus'"},
        {{"--simulate"}, 2, "no command given"},
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
    };
    for (const auto& c : cases) {
        const CtlResult r = runZephanctl(c.args);
        EXPECT_EQ(r.status, c.status) << joined(c.args).toStdString();
        // The empty text of the --help and --version rows matches anything, so only their status
        // is checked in this loop.
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
    // The help has to go to standard output, and it shows that save-eeprom takes its confirmation
    // as an option.
    EXPECT_TRUE(runZephanctl({"--help"}).out.contains("save-eeprom AXIS [--yes]"));
}

// The cause, not "no drive": in the JSON error too, with the fix for this program.
TEST_F(Zephanctl, APortThatCannotOpenIsAFailureWithItsCause)
{
    // The path lies in the fixture's own directory, where nothing has that name, so the open fails
    // the same way on every machine.
    const CtlResult r = runZephanctl({"--json", "--port", dir.filePath("no-such-port"), "scan"});
    EXPECT_EQ(r.status, 1);
    // Even when the port never opens, --json must still give a readable object on standard output,
    // with the cause in its error field.
    const QString error = r.json()["error"].toString();
    EXPECT_TRUE(error.startsWith("cannot open the parallel port " + dir.filePath("no-such-port") + ": No such file"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("zephanctl --port DEVICE")) << error.toStdString();
    EXPECT_FALSE(error.contains("no drive")) << error.toStdString();
}

// Kp set and saved in one process, changed again, and the drive reset in a
// later one: the reset takes up the saved value, as a real drive would.
TEST_F(Zephanctl, TheBenchRemembersAcrossProcessesWithState)
{
    const QString state = QStringLiteral("state=") + statePath();
    // The order builds two different values: 321 is both live and stored, then 999 replaces the
    // live one only. After a reset the two cannot be confused.
    const QStringList steps[] = {{"set", "4", "kp", "321"}, {"save-eeprom", "4", "--yes"}, {"set", "4", "kp", "999"}};
    for (const QStringList& step : steps) ASSERT_EQ(run(state, step).status, 0) << joined(step).toStdString();
    // Shows that the last set took effect and outlived its process. Without this check, reading
    // 321 after the reset could also mean that 999 never arrived.
    EXPECT_TRUE(run(state, {"get", "4", "kp"}).out.contains("999"));
    ASSERT_EQ(run(state, {"reset", "4"}).status, 0);
    const CtlResult r = run(state, {"get", "4", "kp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.simplified().contains("Kp (34) 321")) << r.out.toStdString();
    // The same command without the state file reads the factory Kp of 100, so the 321 above came
    // from that file and from nothing else kept between runs.
    EXPECT_TRUE(run({}, {"get", "4", "kp"}).out.contains("100")) << "without state the bench starts afresh";
}

// First checks the form common to successful and failed commands, then the fields of scan, get and
// status one by one.
TEST_F(Zephanctl, JsonIsOneObjectPerCommand)
{
    // The third row puts --json after the command and its arguments, where it must work as it does
    // in front. The last row fails on purpose, to see that an error is reported as an object as
    // well.
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{"--json", "scan"}, 0},
        {{"--json", "status", "1"}, 0},
        {{"get", "4", "kp", "ki", "--json"}, 0},
        {{"--json", "set", "4", "kp", "200"}, 0},
        {{"--json", "get", "3", "kp"}, 1},
    };
    for (const auto& c : cases) {
        const CtlResult r = run({}, c.args);
        EXPECT_EQ(r.status, c.status);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        ASSERT_TRUE(doc.isObject());
        // One line end in the whole output means that the object is printed compactly, closed by a
        // newline and followed by nothing more.
        EXPECT_EQ(r.out.count('\n'), 1) << "one line";
        const QJsonObject o = doc.object();
        // The ok field has to agree with the exit status, so a script may rely on either.
        EXPECT_EQ(o["ok"].toBool(), c.status == 0);
        EXPECT_FALSE(o["command"].toString().isEmpty());
        if (c.status != 0) {
            EXPECT_TRUE(o["error"].toString().contains("no drive on axis 3"));
        }
    }
    const QJsonObject scan = run({}, {"--json", "scan"}).json();
    const QJsonArray axes = scan["axes"].toArray();
    // An axis without a drive still has its entry, so the index is the axis number less one:
    // axes[3] is axis 4 and axes[2] the empty axis 3.
    ASSERT_EQ(axes.size(), 4);
    EXPECT_EQ(axes[3].toObject()["model"].toInt(), 6301);
    EXPECT_EQ(axes[2].toObject()["found"].toString(), "none");

    const QJsonObject get = run({}, {"--json", "get", "4", "kp", "ki"}).json();
    const QJsonArray regs = get["registers"].toArray();
    // The registers come back in the order they were asked for, so regs[0] is Kp and regs[1] Ki.
    // The size is asserted before either is looked at.
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].toObject()["register"].toString(), "Kp");
    EXPECT_EQ(regs[0].toObject()["value"].toInt(), 100);
    EXPECT_EQ(regs[1].toObject()["number"].toInt(), RegKi);

    const QJsonObject status = run({}, {"--json", "status", "1"}).json();
    // One voltage count on this model is 50.14 / 218 = 0.23 V, so the reading moves in steps and
    // cannot be exactly 48. The tolerance of 0.5 V covers about two counts.
    EXPECT_NEAR(status["voltage_v"].toDouble(), 48.0, 0.5) << "model 6302 runs on 48 V";
    EXPECT_TRUE(status["faults"].toArray().isEmpty());
}

} // namespace
} // namespace zephan::test
