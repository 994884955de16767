// The test profile window as the main window opens and serves it.
#include "ProfileFakes.h"
#include "ScriptedPrompt.h"
#include "fmMain.h"
#include "fmTestProfile.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace zephan::test {
namespace {

class ProfileInMainWindow : public ::testing::Test {
protected:
    ProfileInMainWindow() { prompt.refuse = true; }
    void clickRunTestProfile() { main.findChild<QPushButton*>("btTestProfile")->click(); }

    FakeBufferLink link{MoveBufferEntries};
    Session session{link};
    TuningContext& context = session.context();
    AnsweringPrompt prompt; // refuses every question, see the constructor
    fmMain main{session, &prompt};
};

TEST_F(ProfileInMainWindow, RunTestProfileOpensOneWindowAndRaisesItAgain)
{
    context.ReloadPending = false;
    const bool polling = (&session.pollTimer())->isActive();

    clickRunTestProfile();
    fmTestProfile* first = main.testProfileWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->close();
    context.ReloadPending = false;

    clickRunTestProfile();
    clickRunTestProfile();
    EXPECT_EQ(main.testProfileWindow(), first);
    EXPECT_EQ(main.findChildren<fmTestProfile*>().size(), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(context.ReloadPending) << "opening asks for no reload";
    EXPECT_EQ((&session.pollTimer())->isActive(), polling);
}

TEST_F(ProfileInMainWindow, RealTimeReadRefreshesTheFiguresEveryTwelfthTick)
{
    context.DriveModel = 6301; // as the poll identified it
    context.LoopPeriodTicks = 2500;
    context.InterpolPoints = 4;
    clickRunTestProfile();
    fmTestProfile* window = main.testProfileWindow();
    ASSERT_NE(window, nullptr);
    const auto* distance = window->findChild<QLabel*>("lblInfoDistance");
    ASSERT_EQ(distance->text(), "Distance :  20000  steps");

    window->findChild<QCheckBox*>("CheckBoxRealTime")->setChecked(true);
    window->findChild<QPushButton*>("btRectangular")->click();
    EXPECT_FALSE((&session.pollTimer())->isActive());
    auto* timer = window->findChild<QTimer*>("TimerRectProfile");
    for (int tick = 1; tick <= 12; ++tick) {
        link.log.clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        link.drain(4);
        const bool readsPosition = std::count(link.log.begin(), link.log.end(), "R72") == 1;
        EXPECT_EQ(readsPosition, tick == 4) << tick;
        if (tick < 12) {
            EXPECT_EQ(distance->text(), "Distance :  20000  steps") << tick;
        }
    }
    // 16 moves at the first tick, 4 at each of the next eleven.
    EXPECT_EQ(link.moves.size(), 60u);
    EXPECT_EQ(distance->text(), "Distance :  18800  steps");
    EXPECT_EQ(window->findChild<QLabel*>("lblInfoTime")->text(), "Time :  1.88  sec.");

    window->close();
    EXPECT_TRUE((&session.pollTimer())->isActive());
    EXPECT_TRUE(context.ReloadPending);
}

} // namespace
} // namespace zephan::test
