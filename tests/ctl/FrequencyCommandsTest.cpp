// zephanctl's frequency sweep and gain suggestion end to end on the bench,
// with what reached the drive read from the bench's trace. Short sweeps
// (5 to 100 Hz, 2 points a decade) keep the run time down.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <set>

namespace zephan::test {
namespace {

const QStringList ShortSweep = {"--from", "5", "--to", "100", "--points-per-decade", "2"};

class FrequencyCommands : public Zephanctl {
protected:
    QString state() const { return QStringLiteral("state=") + statePath(); }
    // The registers written other than the moves and the peak current's clear.
    std::set<int32_t> settingsWritten() const
    {
        std::set<int32_t> regs;
        for (const Write& w : writes())
            if (w.reg != RegMove && !(w.reg == RegPeakCurrent && w.value == 0)) regs.insert(w.reg);
        return regs;
    }
};

TEST_F(FrequencyCommands, FreqrespReportsItsPointsAndWritesOnlyMovesAtTheDrivesLoop)
{
    const QString csv = dir.filePath(QStringLiteral("sweep.csv"));
    const CtlResult r = run(state(), QStringList{"--json", "freqresp", "4", "--csv", csv} + ShortSweep);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = r.json();
    const QJsonArray points = json["points"].toArray();
    EXPECT_GE(points.size(), 4);
    EXPECT_EQ(json["loop_ms"].toDouble(), 4.0);
    EXPECT_FALSE(json.contains("loop_note"));
    EXPECT_TRUE(json["figures"].toObject()["crossover_hz"].isDouble());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), points.size() + 1);
    EXPECT_TRUE(settingsWritten().empty()) << "only moves and the peak current's clear";
}

TEST_F(FrequencyCommands, ALoopChangedForTheSweepIsPutBackAndSaidSo)
{
    const CtlResult r = run(state(), QStringList{"freqresp", "4", "--loop-ms", "2"} + ShortSweep);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("was put back")) << r.out.toStdString();
    EXPECT_EQ(settingsWritten(), std::set<int32_t>{RegMode});
    const CtlResult mode = run(state(), {"get", "4", "mode"});
    EXPECT_TRUE(mode.out.simplified().endsWith(QString::number(factoryDefault(RegMode)))) << mode.out.toStdString();
}

// A drive gone for good during the sweep: the closing words say what
// register 21 reads after the attempt to put it back, never that it was.
TEST_F(FrequencyCommands, ALoopNotPutBackIsSaidAsTheDriveReadsIt)
{
    const CtlResult r = run(state() + QStringLiteral(",unplug4=1500ms"),
                            QStringList{"--json", "freqresp", "4", "--loop-ms", "2"} + ShortSweep);
    EXPECT_EQ(r.status, 1);
    const QString note = r.json()["loop_note"].toString();
    EXPECT_TRUE(note.contains("the drive's 4 ms (4 points) was not put back: register 21 reads "))
        << note.toStdString();
    EXPECT_FALSE(note.contains("is put back")) << note.toStdString();
    EXPECT_TRUE(r.json()["error"].toString().contains("could not be put back")) << r.err.toStdString();
}

TEST_F(FrequencyCommands, SuggestWritesNothingUntilAppliedThenOnlyTheGainsReadBack)
{
    const CtlResult look = run(state(), QStringList{"--json", "suggest", "4"} + ShortSweep);
    ASSERT_EQ(look.status, 0) << look.err.toStdString();
    EXPECT_TRUE(settingsWritten().empty());
    const QJsonObject suggestion = look.json()["suggestion"].toObject();
    EXPECT_GE(suggestion["phase_margin_deg"].toDouble(), 55.0);
    EXPECT_GT(suggestion["kp"].toInt(), 1);
    EXPECT_EQ(look.json()["before"].toObject()["kp"].toInt(), factoryDefault(RegKp));

    QFile::remove(tracePath());
    const CtlResult applied = run(state(), QStringList{"--json", "suggest", "4", "--apply"} + ShortSweep);
    ASSERT_EQ(applied.status, 0) << applied.err.toStdString();
    EXPECT_EQ(settingsWritten(), (std::set<int32_t>{RegKp, RegKi, RegKd, RegKdi}));
    const QJsonObject json = applied.json();
    const QJsonObject wanted = json["suggestion"].toObject();
    const QJsonObject held = json["applied"].toObject();
    for (const char* key : {"kp", "ki", "kd", "kd_index"}) EXPECT_EQ(held[key].toInt(), wanted[key].toInt()) << key;
    const CtlResult kp = run(state(), {"get", "4", "kp"});
    EXPECT_TRUE(kp.out.simplified().endsWith(QString::number(wanted["kp"].toInt()))) << kp.out.toStdString();
}

// A resonance the model does not hold, on a sparse sweep: the suggestion is
// shown, but not written.
TEST_F(FrequencyCommands, SuggestAppliesNothingWhereTheModelMissesAResonance)
{
    const CtlResult r =
        run(QStringLiteral("axis4.plant=leadscrew"), QStringList{"suggest", "4", "--apply"} + ShortSweep);
    EXPECT_EQ(r.status, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("does not hold the measured plant")) << r.err.toStdString();
    EXPECT_TRUE(settingsWritten().empty());
}

// The undo row is whole commands a shell runs as they stand: the program,
// the bench that chose the drive (quoted where the shell would split or
// interpret it) and one `set` per gain. Pasted after other gains were set,
// it puts the gains of the sweep back on the same drive.
TEST_F(FrequencyCommands, TheUndoLineRunsInAShellOnTheSameDrive)
{
    const QString folder = dir.filePath(QStringLiteral("it's a bench"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bench = QStringLiteral("state=") + folder + QStringLiteral("/drives.state");
    const CtlResult look = run(bench, QStringList{"suggest", "4"} + ShortSweep);
    ASSERT_EQ(look.status, 0) << look.err.toStdString();
    QString undo;
    for (const QString& line : look.out.split('\n'))
        if (line.startsWith(QLatin1String("undo "))) undo = line.mid(4).trimmed();
    const QString head = QStringLiteral(ZEPHANCTL_EXE " '--simulate=trace=%1,%2'")
                             .arg(tracePath(), QString(bench).replace('\'', QLatin1String("'\\''")));
    const QString factory = head + QStringLiteral(" set 4 kdindex %1 && ").arg(factoryDefault(RegKdi)) + head +
                            QStringLiteral(" set 4 kd %1 && ").arg(factoryDefault(RegKd)) + head +
                            QStringLiteral(" set 4 kp %1 && ").arg(factoryDefault(RegKp)) + head +
                            QStringLiteral(" set 4 ki %1").arg(factoryDefault(RegKi));
    EXPECT_EQ(undo.toStdString(), factory.toStdString());

    for (const char* set : {"kp=250", "ki=3", "kd=77", "kdindex=6"})
        ASSERT_EQ(run(bench, {"set", "4", QString(set).section('=', 0, 0), QString(set).section('=', 1)}).status, 0);
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVAPORT"));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), undo});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QJsonArray gains =
        run(bench, {"--json", "get", "4", "kp", "ki", "kd", "kdindex"}).json()["registers"].toArray();
    ASSERT_EQ(gains.size(), 4);
    const int32_t regs[] = {RegKp, RegKi, RegKd, RegKdi};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gains[i].toObject()["value"].toInt(), factoryDefault(regs[i])) << regs[i];
}

// Applied, and the report lost on a full disk: status 1, and stderr says
// what the drive holds, as read back.
TEST_F(FrequencyCommands, AnApplyWhoseReportIsLostFailsAndSaysWhatTheDriveHolds)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    const CtlResult r = run(state(), QStringList{"suggest", "4", "--apply"} + ShortSweep, Realtime::AsAllowed,
                            QStringLiteral("/dev/full"));
    EXPECT_EQ(r.status, 1);
    const QJsonArray gains =
        run(state(), {"--json", "get", "4", "kp", "ki", "kd", "kdindex"}).json()["registers"].toArray();
    ASSERT_EQ(gains.size(), 4);
    const QString held = QStringLiteral("Kp %1, Ki %2, Kd %3, Kd index %4")
                             .arg(gains[0].toObject()["value"].toInt())
                             .arg(gains[1].toObject()["value"].toInt())
                             .arg(gains[2].toObject()["value"].toInt())
                             .arg(gains[3].toObject()["value"].toInt());
    EXPECT_NE(gains[0].toObject()["value"].toInt(), factoryDefault(RegKp)) << "applied";
    EXPECT_EQ(r.err.toStdString(), QStringLiteral("zephanctl: suggest: the report could not be written to stdout (No "
                                                  "space left on device); axis 4 holds %1 (read back)\n")
                                       .arg(held)
                                       .toStdString());
}

// What the text warns of, the JSON carries, with `trusted` false: never
// `ok: true` alone. On the leadscrew the model misses the plant.
TEST_F(FrequencyCommands, SuggestJsonCarriesTheWarningsTheTextShows)
{
    // Up to 50 Hz: near 100 Hz the axis on the leadscrew may not move a count
    // with the sine, and such a point fails the sweep.
    const QString plant = QStringLiteral("axis4.plant=leadscrew");
    const QStringList sweep = {"--from", "5", "--to", "50", "--points-per-decade", "2"};
    const CtlResult text = run(plant, QStringList{"suggest", "4"} + sweep);
    const CtlResult json = run(plant, QStringList{"--json", "suggest", "4"} + sweep);
    ASSERT_EQ(json.status, text.status) << text.err.toStdString() << json.err.toStdString();
    QStringList shown;
    for (const QString& line : text.out.split('\n'))
        if (line.startsWith(QLatin1String("warning"))) shown << line.mid(int(strlen("warning"))).trimmed();
    QStringList carried, kinds;
    for (const QJsonValue w : json.json()["warnings"].toArray()) {
        carried << w.toObject()["text"].toString();
        kinds << w.toObject()["kind"].toString();
    }
    EXPECT_TRUE(kinds.contains(QLatin1String("misfit"))) << json.out.toStdString();
    // Two sweeps: the same warnings, their figures apart.
    const auto withoutFigures = [](QStringList texts) {
        for (QString& t : texts) t.remove(QRegularExpression(QStringLiteral("[0-9.]+")));
        return texts;
    };
    EXPECT_EQ(withoutFigures(carried), withoutFigures(shown)) << text.out.toStdString() << json.out.toStdString();
    EXPECT_FALSE(json.json()["trusted"].toBool());
    EXPECT_EQ(json.json()["preset"].toString(), QStringLiteral("medium"));
}

// The drive faults for a moment during the sweep: the sweep measures the
// point again or fails, and the suggestion is not applied either way.
TEST_F(FrequencyCommands, SuggestAppliesNothingAfterAFaultDuringTheSweep)
{
    for (const char* fault : {"unplug4=5000f:20f", "garble4=3000ms:40ms", "reset4=3000ms"}) {
        SCOPED_TRACE(fault);
        QFile::remove(tracePath());
        const CtlResult r = run(QLatin1String(fault), QStringList{"--json", "suggest", "4", "--apply"} + ShortSweep);
        EXPECT_EQ(r.status, 1) << r.out.toStdString();
        const bool measuredAgain = r.err.contains("no gains were suggested and nothing was written");
        EXPECT_TRUE(measuredAgain || r.err.contains("the sweep did not complete")) << r.err.toStdString();
        if (measuredAgain) {
            EXPECT_FALSE(r.json()["warnings"].toArray().isEmpty());
        }
        EXPECT_TRUE(settingsWritten().empty()) << "no gain written";
    }
}

TEST_F(FrequencyCommands, RefusesWhatCannotRunBeforeAnythingMoves)
{
    struct Refused {
        QStringList args;
        int status;
        const char* says;
    };
    const Refused cases[] = {
        {{"freqresp", "4", "--from", "100", "--to", "10"}, 2, "--to must lie above --from"},
        {{"freqresp", "4", "--points-per-decade", "0"}, 2, "points-per-decade"},
        {{"suggest", "4", "--phase-margin", "95"}, 2, "phase-margin"},
        {{"suggest", "4", "--with-integral"}, 2, "goes with --apply"},
        {{"suggest", "4", "--preset", "bouncy"}, 2, "--preset is stiff, medium, soft or custom"},
        {{"freqresp", "4", "--loop-ms", "3"}, 1, "no effective loop of 3 ms"},
        {{"freqresp", "3"}, 1, "no drive on axis 3"},
    };
    for (const Refused& c : cases) {
        QFile::remove(tracePath());
        const CtlResult r = run(state(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(writes().empty()) << c.args.join(' ').toStdString();
    }
}

// A sine of one step leaves the axis standing still at some points: each
// fails and is named, none is printed (no "-inf dB"), the command fails.
TEST_F(FrequencyCommands, PointsWithoutSignalFailTheSweepAndAreNamed)
{
    const CtlResult r = run({}, QStringList{"freqresp", "4", "--travel", "1"} + ShortSweep);
    EXPECT_EQ(r.status, 1) << r.out.toStdString();
    const QRegularExpression named(QStringLiteral("no signal at [0-9., and]+ Hz: the axis did not move with the sine"));
    EXPECT_TRUE(r.err.contains(named)) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("inf"))) << r.out.toStdString();
}

// A top frequency the drive's own loop cannot carry (a 4 ms servo loop at
// 2 points: the sweep would run at 4 ms, where 200 Hz lies above half the
// move rate): refused before the interpolation changes or anything moves.
TEST_F(FrequencyCommands, ATopFrequencyTheDrivesLoopCannotCarryIsRefusedBeforeAnyWrite)
{
    const int32_t slowServo = withInterpolCode(withLoopCode(factoryDefault(RegMode), 5), 1);
    ASSERT_EQ(run(state(), {"set", "4", "mode", QString::number(slowServo)}).status, 0);
    QFile::remove(tracePath());
    const CtlResult r = run(state(), {"freqresp", "4", "--to", "200"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("the top frequency 200 Hz must stay below half the move rate, 125 Hz at an effective "
                               "loop of 4 ms; nothing was moved"))
        << r.err.toStdString();
    EXPECT_TRUE(writes().empty());
}

} // namespace
} // namespace zephan::test
