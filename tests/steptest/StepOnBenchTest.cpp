// End to end: the step response window over the real link library and the
// virtual drive bench (KELVAPORT=sim), with the bench's frame trace.
#include "steptest/fmStepResponse.h"

#include "drive/DriveRegisterMap.h"
#include "drive/TuningContext.h"
#include "session/Session.h"
#include "steptest/PlotPicture.h"
#include "steptest/StepMetrics.h"
#include "steptest/StepWorkbench.h"
#include "support/RealLinkOnBench.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace zephan;
using zephan::test::RealLinkOnBench;
using zephan::test::TraceEntry;

namespace {

constexpr int32_t Axis = 1; // the default bench has a drive there
constexpr int Samples = 1000;

class StepOnBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.context().CurrentAxis = Axis;
        ASSERT_TRUE(bench.openOnKnownDrive(Axis, session.context()));
    }
    void TearDown() override { link.close(); }

    // One click of "Run Step"; returns the printed overshoot.
    int runStep()
    {
        QTest::mouseClick(window.findChild<QPushButton*>("btRunStep"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session.leased(); }, 60000));
        const QStringList lines = window.findChild<PlotPicture*>("Pic1")->printed();
        EXPECT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.value(0).startsWith("Overshoot = ")) << lines.value(0).toStdString();
        return lines.value(0).mid(QString("Overshoot = ").size()).trimmed().toInt();
    }

    // Marks the end of a run in the trace, then waits for rest.
    void settle()
    {
        link.read(Axis, RegModel);
        EXPECT_LE(std::abs(restingError()), 5);
    }
    // Reads the error as the poll would until it stays the same for a while:
    // the motor is at rest, with the error it holds.
    int32_t restingError()
    {
        int still = 0;
        int32_t last = link.read(Axis, RegFollowingError);
        for (int i = 0; i < 20000 && still < 300; ++i) {
            const int32_t e = link.read(Axis, RegFollowingError);
            still = e == last ? still + 1 : 0;
            last = e;
        }
        EXPECT_GE(still, 300) << "the motor did not come to rest";
        return last;
    }

    // The run reads back to back, 0.3 ms apart: a longer pause is this shared
    // machine stalling the test, which the drive must not run on through.
    explicit StepOnBench(const QString& options = "maxgap=2000") : bench(options) {}
    RealLinkOnBench bench;
    KelvaSpiLibrary& link = bench.link;
    Session session{link}; // the bench opened the link; the test runs no poll
    fmStepResponse window{session};
};

TEST_F(StepOnBench, MoreDampingGivesLessOvershootBackAndForth)
{
    window.findChild<QLineEdit*>("EditFiledtNumberOfSamples")->setText(QString::number(Samples));
    ASSERT_EQ(window.findChild<QLineEdit*>("EditFieldStepSize")->text(), "1000");
    ASSERT_TRUE(window.findChild<QCheckBox*>("CheckBoxAutoReverse")->isChecked());

    const int forward = runStep(); // +1000: the error overshoots below zero
    settle();
    const int back = runStep(); // auto reverse: -1000, overshoot above zero
    settle();
    EXPECT_LT(forward, 0);
    EXPECT_GT(back, 0);

    link.write(Axis, RegKd, 100);
    link.write(Axis, RegKdi, 3);
    const int damped = runStep();
    settle();
    RecordProperty("overshoot_forward", forward);
    RecordProperty("overshoot_back", back);
    RecordProperty("overshoot_damped", damped);
    EXPECT_LT(damped, 0);
    EXPECT_LT(-damped, -forward) << "forward " << forward << ", damped " << damped;
    EXPECT_FALSE(session.leased()) << "the run gave the link back";
}

// Around its timed part the run reads what its warnings need: the error and
// the position three times (at rest?) and the peak current before the move, the model, status, faults, peak current
// and current limit after the last sample.
TEST_F(StepOnBench, TraceHoldsTheMoveThenExactlyNReadsOfTheError)
{
    for (const char* step : {"700", "-300"}) {
        window.findChild<QLineEdit*>("EditFieldStepSize")->setText(step);
        window.findChild<QLineEdit*>("EditFiledtNumberOfSamples")->setText("250");
        runStep();
        settle();
    }
    const std::vector<TraceEntry> frames = bench.trace();
    std::vector<int64_t> moves;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].kind != 'W' || frames[i].reg != RegMove) continue;
        moves.push_back(frames[i].value);
        EXPECT_EQ(frames[i].axis, Axis);
        const int32_t looks[] = {RegFollowingError, RegPosition, RegFollowingError, RegPosition,
                                 RegFollowingError, RegPosition, RegPeakCurrent};
        ASSERT_GE(i, std::size(looks));
        for (size_t k = 0; k < std::size(looks); ++k)
            EXPECT_EQ(frames[i - std::size(looks) + k].reg, looks[k]) << "the looks at rest before the move";
        ASSERT_LT(i + 256, frames.size());
        for (size_t k = i + 1; k <= i + 250; ++k)
            ASSERT_TRUE(frames[k].kind == 'R' && frames[k].reg == RegFollowingError && frames[k].axis == Axis)
                << "frame " << k << " after the move at " << i;
        const int32_t checks[] = {RegModel, RegStatus, RegFaults, RegPeakCurrent, RegILim};
        for (size_t k = 0; k < std::size(checks); ++k)
            EXPECT_EQ(frames[i + 251 + k].reg, checks[k]) << "more than N reads, or the checks out of order";
        EXPECT_EQ(frames[i + 256].reg, RegModel) << "the test's own read after the run";
    }
    EXPECT_EQ(moves, (std::vector<int64_t>{700, -300}));
}

// An unbalanced vertical axis rests with the error that holds it against
// gravity. That is rest, not motion: each step is measured from that error,
// and every figure is there, the rise too.
class StepOnVerticalAxis : public StepOnBench {
protected:
    StepOnVerticalAxis() : StepOnBench("maxgap=2000,plant=vertical") {}
};

TEST_F(StepOnVerticalAxis, TheFiguresMeasureFromTheErrorGravityHolds)
{
    window.findChild<QLineEdit*>("EditFiledtNumberOfSamples")->setText("2000");
    for (const int16_t step : {1000, -1000}) { // auto reverse
        SCOPED_TRACE(step);
        const int32_t standing = restingError();
        ASSERT_GT(std::abs(standing), 10) << "gravity holds no error: not a vertical axis";
        runStep();
        const StepRecord record = window.workbench()->runs().runs().back().record;
        ASSERT_EQ(record.stepSize, step);
        EXPECT_FALSE(record.warnings.has(WarningKind::NotAtRest) || record.warnings.figuresUntrusted())
            << warningsLine(record.warnings);
        EXPECT_NEAR(record.standingError, standing, 1);

        const StepMetrics m = computeStepMetrics(record);
        RecordProperty(step > 0 ? "standing_error_up" : "standing_error_down", standing);
        ASSERT_TRUE(m.riseTimeMs && m.settlingTimeMs && m.steadyStateError) << "a figure is missing";
        EXPECT_GT(*m.riseTimeMs, 0);
        EXPECT_LE(std::abs(*m.steadyStateError), SettlingBand{}.halfWidth(step)) << "the error gravity holds again";
        for (const MetricColumn& column : MetricColumns)
            EXPECT_NE(metricCell(column, m, nullptr), NoFigureText) << column.title;
    }
}

} // namespace
