// The test profile window as the main window opens and serves it.
#include "ProfileFakes.h"
#include "panel/fmMain.h"
#include "profiles/fmTestProfile.h"
#include "support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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
    link.clearRecords();
    window->findChild<QPushButton*>("btRectangular")->click();
    EXPECT_FALSE((&session.pollTimer())->isActive());
    // The buffer fills at the first tick and stays full: each later tick
    // reads the status only, then the live read due at it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return distance->text() != "Distance :  20000  steps"; }, 10000));
    EXPECT_EQ(distance->text(), "Distance :  19680  steps");
    EXPECT_EQ(window->findChild<QLabel*>("lblInfoTime")->text(), "Time :  1.968  sec.");
    window->close();
    // A tick begins with a status read that follows no move write.
    std::vector<int> positionReadAtTick;
    int tick = 0;
    link.locked([&] {
        for (size_t i = 0; i < link.log.size(); ++i) {
            if (link.log[i] == "R17" && (i == 0 || link.log[i - 1].rfind("W48:", 0) != 0)) ++tick;
            if (link.log[i] == "R72") positionReadAtTick.push_back(tick);
        }
    });
    EXPECT_GE(tick, 12);
    ASSERT_GE(positionReadAtTick.size(), 5u);
    for (size_t look = 0; look < 4; ++look)
        EXPECT_EQ(positionReadAtTick[look], 0) << "the three looks at rest, then the recording's position, before "
                                                  "the first feed";
    EXPECT_EQ(positionReadAtTick[4], 4) << "the live read";
    EXPECT_EQ(link.moves.size(), 16u);

    EXPECT_TRUE((&session.pollTimer())->isActive());
    EXPECT_TRUE(context.ReloadPending);
}

} // namespace
} // namespace zephan::test
