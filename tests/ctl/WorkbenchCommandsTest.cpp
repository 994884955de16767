// zephanctl's parameter files, step runs and profiles end to end on the bench,
// with what reached the drive read from the bench's trace.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"
#include "steptest/StepMetrics.h"
#include "steptest/StepRunCsv.h"
#include "warnings/DriveChecks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <numeric>

namespace zephan::test {
namespace {

// Adds two shorthands to the shared zephanctl fixture. Runs given state() pass one state file from
// process to process, so a later command sees what an earlier one set; runs given {} each start on
// a fresh bench. file() only builds a path inside the fixture's directory and creates nothing.
class WorkbenchCommands : public Zephanctl {
protected:
    QString state() const { return QStringLiteral("state=") + statePath(); }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Saved, two gains changed, compared, refused without a confirmation, then
// written with --yes: only the two changed registers reach the drive.
TEST_F(WorkbenchCommands, ParameterFileRoundTripWritesOnlyTheChangedRegisters)
{
    // The file is saved while the drive still holds Kp 100 and KdIndex 3. The two set commands
    // after it make the drive differ from the file by exactly those registers, 250 against 100 and
    // 7 against 3.
    const QString saved = file("axis4.json");
    ASSERT_EQ(run(state(), {"params", "save", "4", saved}).status, 0);
    ASSERT_EQ(run(state(), {"set", "4", "kp", "250"}).status, 0);
    ASSERT_EQ(run(state(), {"set", "4", "kdindex", "7"}).status, 0);

    // The set commands have just written to the drive, so the trace is removed to leave writes()
    // with nothing but what the diff does.
    QFile::remove(tracePath());
    const CtlResult diff = run(state(), {"params", "diff", "4", saved});
    EXPECT_EQ(diff.status, 0);
    // The drive's present value stands left of the arrow and the file's value right of it, the
    // direction a load would take. simplified() collapses the column padding, so the check does
    // not depend on widths.
    EXPECT_TRUE(diff.out.simplified().contains("Kp (34) 250 -> 100")) << diff.out.toStdString();
    EXPECT_TRUE(writes().empty()) << "diff writes nothing";
    const QJsonArray changes = run(state(), {"--json", "params", "diff", "4", saved}).json()["changes"].toArray();
    ASSERT_EQ(changes.size(), 2);

    QFile::remove(tracePath());
    const CtlResult unconfirmed = run(state(), {"params", "load", "4", saved});
    // Status 2 marks a command refused as it was given, here for want of a confirmation; a drive
    // or file that fails a valid command gives 1.
    EXPECT_EQ(unconfirmed.status, 2);
    EXPECT_TRUE(unconfirmed.err.contains("not confirmed")) << unconfirmed.err.toStdString();
    EXPECT_TRUE(writes().empty()) << "no terminal, no --yes: nothing written";

    QFile::remove(tracePath());
    const CtlResult load = run(state(), {"params", "load", "4", saved, "--yes"});
    EXPECT_EQ(load.status, 0) << load.err.toStdString();
    const std::vector<Write> written = writes();
    // The size check and the two searches together allow these two writes and no others, in either
    // order. The values are those of the file, Kp 100 and KdIndex 3.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(std::find(written.begin(), written.end(), Write{RegKp, 100}) != written.end());
    EXPECT_TRUE(std::find(written.begin(), written.end(), Write{RegKdi, 3}) != written.end());
    EXPECT_TRUE(run(state(), {"params", "diff", "4", saved}).out.contains("holds the file's values"));
}

// Runs save, diff and load against bad input in one shared state, where only the confirmed load
// onto axis 1 may write. The unconfirmed load onto that axis has to come before the confirmed one,
// which changes the axis for the rows after it.
TEST_F(WorkbenchCommands, BadFilesOtherModelsAndMissingDrivesWriteNothing)
{
    // Axis 4's set with Kp changed, so that axis 1 (another model) differs.
    const QString saved = file("axis4.json"), broken = file("broken.json");
    // Here the change comes before the save, so the file itself holds Kp 250 while axis 1 keeps
    // its factory 100.
    ASSERT_EQ(run(state(), {"set", "4", "kp", "250"}).status, 0);
    ASSERT_EQ(run(state(), {"params", "save", "4", saved}).status, 0);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text stops after a key, so it is not valid JSON. Closing the file flushes it to disk
    // before another process reads it.
    f.write("{ \"model\": ");
    f.close();
    // Each row gives the exit status, a piece of the error text and whether a write may reach a
    // drive. An empty error text matches whatever is printed, so the successful load checks
    // nothing there.
    const struct {
        QStringList args;
        int status;
        const char* err;
        bool writes;
    } cases[] = {
        {{"params", "load", "4", broken, "--yes"}, 1, "not a Zephan parameter file", false},
        {{"params", "load", "4", file("missing.json"), "--yes"}, 1, "does not exist", false},
        {{"params", "diff", "4", broken}, 1, "not a Zephan parameter file", false},
        {{"params", "load", "3", saved, "--yes"}, 1, "Nothing was written", false},
        {{"params", "save", "3", file("none.json")}, 1, "Nothing was saved", false},
        {{"params", "load", "1", saved}, 2, "Refused without --yes", false},
        {{"params", "load", "1", saved, "--yes"}, 0, "", true},
        {{"params", "frob", "4", saved}, 2, "save, diff or load", false},
    };
    for (const auto& c : cases) {
        // Without this a row that must write nothing could be shown the writes of the row before
        // it.
        QFile::remove(tracePath());
        const CtlResult r = run(state(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        // Compared as yes or no, since how many registers a load onto another model changes is not
        // the concern of this table.
        EXPECT_EQ(!writes().empty(), c.writes) << c.args.join(' ').toStdString();
    }
    // The failed save from axis 3, which has no drive, must not leave an empty or partial file
    // behind.
    EXPECT_FALSE(QFile::exists(file("none.json")));
}

// The printed figures are computeStepMetrics over the run the CSV holds.
TEST_F(WorkbenchCommands, StepPrintsTheFiguresOfTheRunItWrites)
{
    const QString csv = file("run.csv");
    const CtlResult r = run({}, {"--json", "step", "4", "--size", "200", "--samples", "300", "--csv", csv});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    // The requested and the taken counts are separate figures in the output; they agree here
    // because the run completes.
    EXPECT_EQ(o["samples_requested"].toInt(), 300);
    EXPECT_EQ(o["samples_taken"].toInt(), 300);

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ParsedRuns parsed = parseRunsCsv(f.readAll().toStdString());
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // The assertion guards the access to runs[0]. The fields checked next tie the file to the
    // command line: axis 4, a step of 200 and 300 samples.
    ASSERT_EQ(parsed.runs.size(), 1u);
    const StepRecord& record = parsed.runs[0];
    EXPECT_EQ(record.stepSize, 200);
    EXPECT_EQ(record.sampleCount(), 300);
    EXPECT_EQ(record.axis, 4);

    const StepMetrics metrics = computeStepMetrics(record);
    const QJsonObject printed = o["metrics"].toObject();
    // Equal counts rule out a printed figure that has no column, which the loop over the columns
    // would never notice.
    ASSERT_EQ(printed.size(), qsizetype(MetricColumns.size()));
    for (const MetricColumn& column : MetricColumns) {
        const QJsonValue value = printed[QString::fromLatin1(column.key.data(), qsizetype(column.key.size()))];
        const std::optional<double> expected = column.of(metrics);
        // A metric without a value has to be printed as JSON null. Leaving its key out would fail
        // too, because a missing key reads as undefined and isNull() is false for that.
        ASSERT_EQ(value.isNull(), !expected.has_value()) << column.title;
        if (expected) {
            // The tolerance leaves room for digits lost when the numbers pass through text.
            EXPECT_NEAR(value.toDouble(), *expected, 1e-3) << column.title;
        }
    }
    // Makes sure the comparison above covered a real overshoot and not merely a set of zeros.
    EXPECT_TRUE(metrics.overshootCounts > 0) << "the bench's axis 4 overshoots a step of 200";

    const CtlResult text = run({}, {"step", "4", "--size", "200", "--samples", "300"});
    EXPECT_TRUE(text.out.contains("Overshoot %")) << text.out.toStdString();
    // The trace is not removed between the two runs, but both ask for a step of 200, so the first
    // write is the same whichever run it came from. It also shows that nothing is written ahead of
    // the move.
    EXPECT_EQ(writes().front(), (Write{RegMove, 200}));
}

// Separates command lines that can be refused from their text alone, status 2, from those that
// fail on the drive or the disk, status 1. The last row names a directory that the test never
// creates, so the CSV cannot be opened.
TEST_F(WorkbenchCommands, StepRefusesWhatItCannotRun)
{
    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{"step", "4"}, 2, "--size"},
        {{"step", "4", "--size", "0"}, 2, "makes no move"},
        {{"step", "3", "--size", "100"}, 1, "no drive on axis 3"},
        {{"step", "4", "--size", "100", "--csv", file("no/such/dir/run.csv")}, 1, "could not write"},
    };
    for (const auto& c : cases) {
        const CtlResult r = run({}, c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
    }
}

// 30 cycles of 10 steps: 30 moves of 10 reach the drive, after the peak errors
// are cleared, and the drive ends near 300 counts on (within its following error).
TEST_F(WorkbenchCommands, RectangularProfileWritesItsMovesAndEnds)
{
    const QString csv = file("moves.csv");
    const CtlResult r = run({}, {"--json", "profile", "4", "rect", "--cycles", "30", "--steps", "10", "--csv", csv});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    // The two totals must agree with the arguments: 30 cycles of one move each, 10 steps a move,
    // make 300 steps.
    EXPECT_EQ(o["moves_written"].toInt(), 30);
    EXPECT_EQ(o["steps_written"].toInt(), 300);
    EXPECT_EQ(o["figures"].toObject()["distance_steps"].toDouble(), 300.0);
    EXPECT_NEAR(o["position_counts"].toInt(), 300, 30);

    const std::vector<Write> w = writes();
    // Guards w[0], w[1] and the start of the sum at begin() + 2.
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], (Write{RegPeakErrorCW, 0}));
    EXPECT_EQ(w[1], (Write{RegPeakErrorCCW, 0}));
    // Checks each remaining write while summing it. As each must be a move of 10, a sum of 300
    // also proves that there are exactly 30 of them. The int64_t{0} start value sets the type the
    // sum is carried in.
    const int64_t moved = std::accumulate(w.begin() + 2, w.end(), int64_t{0}, [](int64_t sum, const Write& x) {
        EXPECT_EQ(x, (Write{RegMove, 10}));
        return sum + x.value;
    });
    EXPECT_EQ(moved, 300);

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Counting line ends gives 1 + 30 = 31 only if the last row is terminated as well.
    EXPECT_EQ(f.readAll().count('\n'), 31) << "a header and one row per move";

    // Both are refused as command lines: the first names an unknown profile shape, the second asks
    // for a record and for none at once.
    EXPECT_EQ(run({}, {"profile", "4", "square"}).status, 2);
    EXPECT_EQ(run({}, {"profile", "4", "rect", "--no-record", "--record", file("r.csv")}).status, 2);
}

// The following error is read between the feeds and summed up by phase;
// --record keeps the record, --no-record reads nothing but the status.
TEST_F(WorkbenchCommands, ProfileRecordsTheFollowingErrorByPhase)
{
    const QString record = file("record.csv");
    const CtlResult r = run(
        {}, {"--json", "profile", "4", "trap", "--cycles", "60", "--steps", "20", "--accel", "2", "--record", record});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    QStringList names;
    for (const QJsonValue& v : o["phases"].toArray()) names << v.toObject()["name"].toString();
    // The order matters as well as the names, because the settle phase is taken below as the last
    // element.
    EXPECT_EQ(names, (QStringList{"ramp up", "cruise", "ramp down", "settle"}));
    const QJsonObject settle = o["phases"].toArray().last().toObject();
    EXPECT_GT(settle["samples"].toInt(), 0) << "the settle is read for 300 ms";
    EXPECT_GE(settle["to_ms"].toDouble() - settle["from_ms"].toDouble(), 300.0);
    EXPECT_GT(o["samples_taken"].toInt(), 0);
    // Each trace entry adds 1 if it is a read of the following error and 0 otherwise. The total is
    // then compared with the program's own count, so a read that was made but not reported would
    // show up.
    int errorReads = 0;
    for (const TraceEntry& e : readBenchTrace(tracePath().toStdString()))
        errorReads += e.kind == 'R' && e.reg == RegFollowingError;
    EXPECT_EQ(errorReads, o["samples_taken"].toInt() + StillLooks)
        << "every read is a sample, but the looks at rest before the first feed";
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Not const, because warning lines may stand ahead of the header and are dropped before it is
    // checked.
    QList<QByteArray> lines = f.readAll().split('\n');
    while (!lines.isEmpty() && lines.first().startsWith("# warning ")) lines.removeFirst(); // the run's warnings
    EXPECT_EQ(lines.first(), "time_ms,move_steps,following_error,position");
    // The header counts as a line too: with n samples there are at least 1 + 60 + n entries, which
    // is just above the 60 + n compared with.
    EXPECT_GT(lines.size(), 60 + o["samples_taken"].toInt()) << "a row per move and per sample";

    // The count below must cover the second run alone, and the recorded run left many reads of the
    // same register.
    QFile::remove(tracePath());
    const QJsonObject plain = run({}, {"--json", "profile", "4", "rect", "--cycles", "30", "--no-record"}).json();
    EXPECT_EQ(plain["moves_written"].toInt(), 30);
    // The key must be absent altogether, not present with an empty list.
    EXPECT_FALSE(plain.contains("phases"));
    int checks = 0;
    for (const TraceEntry& e : readBenchTrace(tracePath().toStdString()))
        checks += e.kind == 'R' && e.reg == RegFollowingError;
    EXPECT_EQ(checks, StillLooks) << "no error read without the recording but the looks at rest before the first feed";
}

} // namespace
} // namespace zephan::test
