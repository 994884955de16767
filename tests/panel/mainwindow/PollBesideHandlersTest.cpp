// The poll while a panel command holds the link: its ticks are skipped
// without a word, and the poll keeps its beat.
#include "PanelFixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace zephan;
using namespace zephan::test;

namespace {

// Runs the event loop until the poll's timer has ticked once more.
bool nextTick(QSignalSpy& ticks)
{
    const qsizetype before = ticks.count();
    return QTest::qWaitFor([&] { return ticks.count() > before; }, 1000);
}

TEST(PollBesideHandlers, ACommandHeldPastTheNextTickLeavesThePollOnItsBeat)
{
    Panel p;
    p.connect();
    QSignalSpy refused(&p.session, &Session::startRefused);
    QTimer* timer = p.timer1();
    ASSERT_TRUE(timer->isActive());
    // The encoder's reset keeps the wire until the next tick is due.
    p.link.onWrite = [timer](const LinkCall&) {
        QThread::msleep(static_cast<unsigned long>(timer->remainingTime()) + 5);
    };

    p.child<QPushButton>("btResetEncoder")->click();
    p.link.onWrite = nullptr;

    EXPECT_EQ(p.link.calls, (std::vector<LinkCall>{{'W', 4, 68, 0}}));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->remainingTime(), 0) << "the tick is due on the old beat, not a fresh interval away";
    QSignalSpy ticks(&p.session, &Session::pollDue);
    ASSERT_TRUE(nextTick(ticks));
    EXPECT_EQ(p.link.readRegisters(), NormalTick) << "the tick that was due polls once the command is done";
    EXPECT_EQ(refused.count(), 0);
}

TEST(PollBesideHandlers, TicksDuringACommandsQuestionAreSkippedQuietly)
{
    struct Case {
        const char* button;
        std::deque<bool> answers;
    };
    const Case cases[] = {
        {"btSaveEE", {false}},          // OK/Cancel, cancelled
        {"btRestoreDefaults", {false}}, // OK/Cancel, cancelled
    };
    for (const Case& c : cases) {
        Panel p;
        p.connect();
        QSignalSpy refused(&p.session, &Session::startRefused);
        QSignalSpy ticks(&p.session, &Session::pollDue);
        p.prompt.answers = c.answers;
        // The question stays open across two ticks, its event loop running.
        p.prompt.whileAsking = [&ticks] {
            for (int tick = 0; tick < 2; ++tick)
                if (!nextTick(ticks)) return;
        };

        p.child<QPushButton>(c.button)->click();

        EXPECT_EQ(ticks.count(), 2) << c.button << ": the poll's timer ran on through the question";
        EXPECT_TRUE(p.link.calls.empty()) << c.button << ": the ticks read nothing";
        EXPECT_EQ(refused.count(), 0) << c.button << ": a skipped tick is no refused start";
        EXPECT_TRUE(p.timer1()->isActive()) << c.button;

        ASSERT_TRUE(nextTick(ticks)) << c.button;
        EXPECT_EQ(p.link.readRegisters(), NormalTick) << c.button << ": the first tick after the question polls";
    }
}

} // namespace
