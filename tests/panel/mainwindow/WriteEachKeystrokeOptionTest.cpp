// The option "Write each keystroke" in the Options menu, kept between
// sessions, and the former "Write gains on Enter" carried over; the user's
// own settings are never touched.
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

// Within one test, each Panel built stands for a session: what carries over from one to the next
// goes through the settings store in settingsDir, which is new for each test.
class WriteEachKeystrokeOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // QSettings::setPath affects only QSettings objects created afterwards, so it has to run
        // before a test builds its first Panel.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }

    // A missing action is recorded as a failure and gives null, so a caller can stop before using
    // the pointer.
    static QAction* option(const Panel& p)
    {
        for (QAction* a : p.window->menu(fmMain::Menu::Options)->actions())
            if (a->objectName() == "actionWriteEachKeystroke") return a;
        ADD_FAILURE() << "no option in the Options menu";
        return nullptr;
    }
    // QSettings cannot be copied; returning the unnamed temporary works because it is built
    // directly in the caller. Each call opens a fresh object whose destructor writes pending
    // changes, so a value set here is stored before the next Panel starts.
    static QSettings settings() { return QSettings(QStringLiteral("Zephan"), QStringLiteral("zephan")); }

    QTemporaryDir settingsDir;
};

TEST_F(WriteEachKeystrokeOption, OffAtFirstThenKeptBetweenSessionsAndActing)
{
    {
        Panel p;
        QAction* eachKey = option(p);
        ASSERT_NE(eachKey, nullptr);
        EXPECT_TRUE(eachKey->isCheckable());
        EXPECT_FALSE(eachKey->isChecked());
        EXPECT_EQ(eachKey->text(), "Write each &keystroke");
        p.connect();
        auto* kp = p.child<QLineEdit>("EditFieldKp");
        kp->selectAll();
        QTest::keyClicks(kp, "250");
        EXPECT_EQ(p.link.count('W'), 0) << "typed text waits by default";
        QTest::keyClick(kp, Qt::Key_Enter);
        EXPECT_EQ(p.link.writes(), (std::vector<LinkCall>{{'W', 4, RegKp, 250}}));
        // The trigger turns the option on, then the end of the scope destroys this panel, so the
        // next one can know of it only from the stored settings.
        eachKey->trigger();
    }
    Panel p; // the next session
    ASSERT_TRUE(option(p)->isChecked());
    p.connect();
    auto* kp = p.child<QLineEdit>("EditFieldKp");
    kp->selectAll();
    QTest::keyClicks(kp, "30");
    // The selected old text is replaced by the first key, so the field reads 3 and then 30, and
    // each state is written.
    EXPECT_EQ(p.link.writes(), (std::vector<LinkCall>{{'W', 4, RegKp, 3}, {'W', 4, RegKp, 30}}));

    option(p)->trigger(); // off again
    // The first panel is still alive here, so the change must be stored when the option is
    // triggered and not only when a panel closes. The temporary Panel lives to the end of the
    // statement, which keeps the action pointer valid.
    EXPECT_FALSE(option(Panel{})->isChecked());
}

TEST_F(WriteEachKeystrokeOption, TheFormerOptionIsCarriedOverOnceAndRemoved)
{
    const std::pair<bool, bool> cases[] = {{true, false}, {false, true}}; // former on Enter, each keystroke
    for (const auto& [onEnter, eachKey] : cases) {
        SCOPED_TRACE(onEnter);
        // Removes the new key left by the previous case, which could otherwise decide the result
        // instead of the former one.
        settings().clear();
        settings().setValue("editing/writeGainsOnEnter", onEnter);
        // The two options have opposite senses: a former true gives an unchecked action, a former
        // false a checked one.
        EXPECT_EQ(option(Panel{})->isChecked(), eachKey);
        EXPECT_FALSE(settings().contains("editing/writeGainsOnEnter"));
        EXPECT_EQ(settings().value("editing/writeEachKeystroke").toBool(), eachKey);
    }
}

} // namespace
