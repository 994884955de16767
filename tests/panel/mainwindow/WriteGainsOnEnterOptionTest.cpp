// The option "Write gains on Enter" in the Options menu, kept between
// sessions; the user's own settings are never touched.
#include "PanelFixture.h"

#include "drive/DriveRegisterMap.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

// Sessions are played by building Panels one after another over the same temporary store. Each
// test has its own fixture object and so its own directory, which is removed with it.
class WriteGainsOnEnterOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // Must precede the first Panel of a test, since QSettings objects that already exist keep
        // their old path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }

    // Searches by object name, so a changed menu text does not break the lookup; a miss records a
    // failure and returns null.
    static QAction* option(const Panel& p)
    {
        for (QAction* a : p.window->menu(fmMain::Menu::Options)->actions())
            if (a->objectName() == "actionWriteGainsOnEnter") return a;
        ADD_FAILURE() << "no option in the Options menu";
        return nullptr;
    }

    QTemporaryDir settingsDir;
};

TEST_F(WriteGainsOnEnterOption, OffAtFirstThenKeptBetweenSessionsAndActing)
{
    {
        Panel p;
        QAction* onEnter = option(p);
        ASSERT_NE(onEnter, nullptr);
        EXPECT_TRUE(onEnter->isCheckable());
        EXPECT_FALSE(onEnter->isChecked());
        EXPECT_EQ(onEnter->text(), "Write gains on &Enter");
        // Switched on before any connection and then left to the end of the scope, so the next
        // panel starts from the stored value.
        onEnter->trigger();
    }
    Panel p; // the next session
    ASSERT_TRUE(option(p)->isChecked());
    p.connect();
    auto* kp = p.child<QLineEdit>("EditFieldKp");
    kp->selectAll();
    QTest::keyClicks(kp, "250");
    // Three keys have been typed and none may write; the single write of 250 comes with Enter.
    EXPECT_EQ(p.link.count('W'), 0);
    QTest::keyClick(kp, Qt::Key_Enter);
    EXPECT_EQ(p.link.writes(), (std::vector<LinkCall>{{'W', 4, RegKp, 250}}));

    option(p)->trigger(); // off again: each keystroke writes
    // Forgets the write of 250, so that the list compared below holds only what the new keystrokes
    // cause.
    p.link.calls.clear();
    kp->selectAll();
    QTest::keyClicks(kp, "30");
    EXPECT_EQ(p.link.writes(), (std::vector<LinkCall>{{'W', 4, RegKp, 3}, {'W', 4, RegKp, 30}}));
    // A further panel reads the option as off while the first is still open, so the change cannot
    // wait for that panel to close.
    EXPECT_FALSE(option(Panel{})->isChecked());
}

} // namespace
