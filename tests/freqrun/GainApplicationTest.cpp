// Writing gains and putting them back on a recording link: the order of the
// writes, the checks that refuse before anything is written, and a read-back
// that disagrees reported as a failure.
#include "freqrun/GainApplication.h"
#include "drive/DriveRegisterMap.h"
#include "session/Session.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

using freqresp::DriveGains;

constexpr int32_t Axis = 4;
const DriveGains Measured{100, 0, 0, 3};
const DriveGains Wanted{115, 0, 430, 3};

// Axis 4 holding the gains of the sweep, on a session without a poll.
struct DriveOnRecordingLink {
    DriveOnRecordingLink()
    {
        link.set(Axis, RegModel, 6301);
        hold(Measured);
        session.open(Session::Poll::Off);
        session.setAxis(Axis);
        link.forget();
    }
    void hold(const DriveGains& g)
    {
        link.set(Axis, RegKp, g.kp);
        link.set(Axis, RegKi, g.ki);
        link.set(Axis, RegKd, g.kd);
        link.set(Axis, RegKdi, g.kdIndex);
    }
    DriveGains held() const
    {
        return {link.get(Axis, RegKp), link.get(Axis, RegKi), link.get(Axis, RegKd), link.get(Axis, RegKdi)};
    }
    std::vector<std::string> gainWrites(const DriveGains& g) const
    {
        return {"W25=" + std::to_string(g.kdIndex), "W38=" + std::to_string(g.kd), "W34=" + std::to_string(g.kp),
                "W36=" + std::to_string(g.ki)};
    }
    std::vector<std::string> writesMade() const
    {
        std::vector<std::string> out;
        for (const std::string& line : link.log())
            if (line[0] == 'W') out.push_back(line);
        return out;
    }

    RecordingLink link;
    Session session{link};
    GainApplication application{session, Axis, Measured};
};

class GainApplicationTest : public ::testing::Test, public DriveOnRecordingLink {};

TEST_F(GainApplicationTest, AppliesKdIndexKdKpKiThroughTheWritePathAndUndoesInTheSameOrder)
{
    const GainWriteOutcome applied = application.apply(Wanted);
    EXPECT_TRUE(applied.written) << applied.failure.toStdString();
    EXPECT_EQ(writesMade(), gainWrites(Wanted));
    EXPECT_EQ(applied.held, std::optional(Wanted));
    EXPECT_EQ(held(), Wanted);
    // Through the panel's write path: noted as unsaved, and the panel asked
    // to show what the drive now holds.
    EXPECT_EQ(session.unsaved().registers(Axis).size(), 4u);
    EXPECT_TRUE(session.reloadPending());
    EXPECT_FALSE(session.leased());
    ASSERT_TRUE(application.undoable());

    link.forget();
    const GainWriteOutcome undone = application.undo();
    EXPECT_TRUE(undone.written) << undone.failure.toStdString();
    EXPECT_EQ(writesMade(), gainWrites(Measured));
    EXPECT_EQ(held(), Measured);
    EXPECT_FALSE(application.undoable());
    EXPECT_EQ(session.refusedTransactions(), 0);
}

// A sweep leaves the reload pending; the apply reads the gains fresh itself.
TEST_F(GainApplicationTest, AppliesWhileAReloadIsPending)
{
    session.requestReload();
    EXPECT_TRUE(application.apply(Wanted).written);
    EXPECT_EQ(held(), Wanted);
}

TEST_F(GainApplicationTest, RefusesBeforeWritingAnything)
{
    struct Case {
        const char* name;
        std::function<void(DriveOnRecordingLink&)> arrange;
        const char* says;
    };
    const Case cases[] = {
        {"gains changed since the sweep", [](DriveOnRecordingLink& t) { t.link.set(Axis, RegKd, 50); },
         "the drive's gains changed since the sweep; nothing was written"},
        {"no drive", [](DriveOnRecordingLink& t) { t.link.set(Axis, RegModel, 0); },
         "no drive answers on axis 4; nothing was written"},
        {"garbled", [](DriveOnRecordingLink& t) { t.link.set(Axis, RegModel, 12345); },
         "comms error on axis 4 (model code 12345); nothing was written"},
        {"another axis selected", [](DriveOnRecordingLink& t) { t.session.setAxis(3); },
         "axis 3 is selected, the gains are for axis 4; nothing was written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveOnRecordingLink t;
        c.arrange(t);
        const GainWriteOutcome out = t.application.apply(Wanted);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.failure.toStdString(), c.says);
        EXPECT_FALSE(out.held);
        EXPECT_TRUE(t.writesMade().empty());
        EXPECT_FALSE(t.application.undoable());
    }
}

TEST_F(GainApplicationTest, RefusesWhileTheLinkIsBusy)
{
    const Lease run = session.acquire(QStringLiteral("step response"), LeaseKind::Run);
    const GainWriteOutcome out = application.apply(Wanted);
    EXPECT_EQ(out.failure.toStdString(), "the link is busy (step response); nothing was written");
    EXPECT_EQ(link.count('R') + link.count('W'), 0);
}

TEST_F(GainApplicationTest, AReadBackThatDisagreesIsAFailureWithWhatTheDriveHolds)
{
    // The drive keeps its Kd at 400, whatever is written.
    link.onWrite = [this](const LinkCall& w) {
        if (w.reg == RegKd) link.registers[{Axis, RegKd}] = 400;
    };
    const GainWriteOutcome out = application.apply(Wanted);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.failure.toStdString(), "the drive holds Kp 115, Ki 0, Kd 400, Kd index 3 after "
                                         "Kp 115, Ki 0, Kd 430, Kd index 3 was written");
    EXPECT_EQ(out.held, std::optional(DriveGains{115, 0, 400, 3}));
    // What was written can still be taken back: the undo expects what the
    // drive held after the apply.
    link.onWrite = nullptr;
    ASSERT_TRUE(application.undoable());
    EXPECT_TRUE(application.undo().written);
    EXPECT_EQ(held(), Measured);
}

TEST_F(GainApplicationTest, UndoRefusesWhenTheGainsChangedSinceTheApply)
{
    ASSERT_TRUE(application.apply(Wanted).written);
    link.set(Axis, RegKp, 90);
    link.forget();
    const GainWriteOutcome out = application.undo();
    EXPECT_EQ(out.failure.toStdString(), "the drive's gains changed since they were applied; nothing was written");
    EXPECT_TRUE(writesMade().empty());
    EXPECT_TRUE(application.undoable());
}

} // namespace
} // namespace zephan::test
