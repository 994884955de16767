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
    // The set is put back as far as the drive takes it.
    EXPECT_EQ(out.failure.toStdString(), "the drive held Kp 115, Ki 0, Kd 400, Kd index 3 after "
                                         "Kp 115, Ki 0, Kd 430, Kd index 3 was written; writing the gains before "
                                         "back left the drive holding Kp 100, Ki 0, Kd 400, Kd index 3 (read back)");
    EXPECT_EQ(out.held, std::optional(DriveGains{100, 0, 400, 3}));
    // What it left can still be taken back: the undo expects what the drive
    // held after the apply.
    link.onWrite = nullptr;
    ASSERT_TRUE(application.undoable());
    EXPECT_TRUE(application.undo().written);
    EXPECT_EQ(held(), Measured);
}

// A set cut short, at each of its writes: by a stop that comes while a
// write is on the wire (a signal), by a write the session refuses, or by a
// drive that drops a write. What was written goes back in the reverse order,
// and the outcome says what the drive holds.
TEST_F(GainApplicationTest, ASetCutShortIsPutBackAndSaysWhatTheDriveHolds)
{
    const DriveGains other{115, 7, 430, 5}; // every register differs from Measured
    enum class Cut { Stop, Refused, Dropped };
    const std::string putBack =
        "the gains before were written back: the drive holds Kp 100, Ki 0, Kd 0, Kd index 3 (read back)";
    const std::string dropped = "the drive held Kp 115, Ki 7, Kd 430, Kd index 3 after Kp 115, Ki 7, Kd 430, "
                                "Kd index 5 was written; ";
    const struct {
        Cut cut;
        int at; // the write (1..4) that is stopped, refused or dropped
        std::vector<std::string> writes;
        std::string says;
    } cases[] = {
        {Cut::Stop, 1, {}, "stopped before register 25 was written; nothing was written"},
        {Cut::Stop, 2, {"W25=5", "W25=3"}, "stopped before register 38 was written; " + putBack},
        {Cut::Stop, 3, {"W25=5", "W38=430", "W38=0", "W25=3"}, "stopped before register 34 was written; " + putBack},
        {Cut::Stop,
         4,
         {"W25=5", "W38=430", "W34=115", "W34=100", "W38=0", "W25=3"},
         "stopped before register 36 was written; " + putBack},
        {Cut::Refused, 1, {}, "register 25 was not written; nothing was written"},
        {Cut::Refused, 2, {"W25=5", "W25=3"}, "register 38 was not written; " + putBack},
        {Cut::Refused,
         4,
         {"W25=5", "W38=430", "W34=115", "W34=100", "W38=0", "W25=3"},
         "register 36 was not written; " + putBack},
        {Cut::Dropped,
         1,
         {"W25=5", "W38=430", "W34=115", "W36=7", "W36=0", "W34=100", "W38=0", "W25=3"},
         dropped + putBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut " << int(c.cut) << " at write " << c.at);
        bool stop = c.cut == Cut::Stop && c.at == 1;
        int writes = 0;
        DriveOnRecordingLink t;
        GainApplication application(t.session, Axis, Measured, [&] {
            // The session refuses while a reload is pending.
            if (c.cut == Cut::Refused && writes + 1 == c.at) t.session.requestReload();
            return stop;
        });
        t.link.onWrite = [&](const LinkCall& w) {
            ++writes;
            if (c.cut == Cut::Stop && writes + 1 == c.at) stop = true; // while this write is on the wire
            if (c.cut == Cut::Dropped && writes == c.at) t.link.registers[{Axis, w.reg}] = 3;
        };
        const GainWriteOutcome out = application.apply(other);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(t.writesMade(), c.writes);
        EXPECT_EQ(t.held(), Measured);
        EXPECT_EQ(out.failure.toStdString(), c.says);
        EXPECT_EQ(out.held, c.writes.empty() ? std::nullopt : std::optional(Measured));
        EXPECT_FALSE(application.undoable()) << "nothing of the set was left";
        EXPECT_FALSE(t.session.leased());
        EXPECT_EQ(t.session.refusedTransactions(), 0);
    }
}

// An undo cut short goes back to what the apply left, and stays undoable.
TEST_F(GainApplicationTest, AnUndoCutShortLeavesTheAppliedSet)
{
    bool stop = false;
    GainApplication stoppable(session, Axis, Measured, [&] { return stop; });
    ASSERT_TRUE(stoppable.apply(Wanted).written);
    link.forget();
    link.onWrite = [&](const LinkCall&) { stop = true; };
    const GainWriteOutcome out = stoppable.undo();
    EXPECT_EQ(out.failure.toStdString(), "stopped before register 38 was written; the gains before were written "
                                         "back: the drive holds Kp 115, Ki 0, Kd 430, Kd index 3 (read back)");
    EXPECT_EQ(held(), Wanted);
    EXPECT_EQ(writesMade(), (std::vector<std::string>{"W25=3", "W25=3"}));
    EXPECT_TRUE(stoppable.undoable());
    stop = false;
    link.onWrite = nullptr;
    EXPECT_TRUE(stoppable.undo().written);
    EXPECT_EQ(held(), Measured);
}

// A drive that stops answering during the set is not written again: the
// outcome says that what it holds is unknown.
TEST_F(GainApplicationTest, ADriveLostDuringTheSetIsNotWrittenAgain)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "then stopped" : "all written");
        DriveOnRecordingLink t;
        GainApplication application(t.session, Axis, Measured, [&] { return stopped && t.link.count('W') == 2; });
        t.link.onWrite = [&](const LinkCall&) {
            if (t.link.count('W') == 1) t.link.registers[{Axis, RegModel}] = 0;
        };
        const GainWriteOutcome out = application.apply(Wanted);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(t.link.count('W'), stopped ? 2 : 4);
        EXPECT_FALSE(out.held);
        EXPECT_TRUE(out.failure.contains(QStringLiteral("no drive answers on axis 4"))) << out.failure.toStdString();
        EXPECT_TRUE(out.failure.endsWith(QStringLiteral("what it holds is unknown"))) << out.failure.toStdString();
    }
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
