// The editor rows with "Write gains on Enter" off (each keystroke writes)
// and on (Enter or leaving the box writes, and the box shows what was written).
#include "FrameFixture.h"

#include <QTest>

namespace zephan::test {
namespace {

using Writes = std::vector<FrameLink::Write>;

class WriteOnEnter : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void typeInto(const QString& role, const char* keys)
    {
        QLineEdit* box = edit(role);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
    }
};

TEST_F(WriteOnEnter, OffEveryKeystrokeWritesAsAlways)
{
    reloadFrom({{RegKp, 100}});
    typeInto("Kp", "250");
    EXPECT_EQ(link.writes, (Writes{{RegKp, 2}, {RegKp, 25}, {RegKp, 250}}));
    QTest::keyClick(edit("Kp"), Qt::Key_Return);
    EXPECT_EQ(link.writes.size(), 3u);
}

TEST_F(WriteOnEnter, OnATypedValueIsWrittenOnEnterAndShownAsWritten)
{
    struct Case {
        const char* role;
        int32_t reg;
        int32_t before;
        const char* typed;
        Writes written;
        const char* shown;
    };
    const Case cases[] = {
        {"Kp", RegKp, 100, "250", {{RegKp, 250}}, "250"},
        {"Kp", RegKp, 100, "40000", {{RegKp, 32767}}, "32767"},    // clamped
        {"Kdi", RegKdi, 3, "16", {{RegKdi, 15}}, "15"},            // clamped
        {"Ki", RegKi, 5, "12abc", {{RegKi, 12}}, "12"},            // read in part
        {"StepMul", RegStepMul, 0, "2.5", {{RegStepMul, 2}}, "2"}, // rounded
        {"Kd", RegKd, 7, "7.2", {}, "7"},                          // the drive has it already
        {"iLim", RegILim, 7, "007", {}, "7"},
        {"iLim", RegILim, 7, "abc", {{RegILim, 0}}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.typed);
        reloadFrom({{c.reg, c.before}});
        frame->setWriteOnEnter(true);
        typeInto(c.role, c.typed);
        EXPECT_TRUE(link.writes.empty());
        EXPECT_EQ(edit(c.role)->text().toStdString(), c.typed);

        QTest::keyClick(edit(c.role), Qt::Key_Return);
        EXPECT_EQ(link.writes, c.written);
        EXPECT_EQ(edit(c.role)->text().toStdString(), c.shown);
        EXPECT_EQ(bar(c.role)->value(), std::stoi(c.shown));
        frame->setWriteOnEnter(false);
    }
}

TEST_F(WriteOnEnter, OnLeavingTheBoxWritesAndTurningItOffAppliesAWaitingText)
{
    reloadFrom({{RegKp, 100}});
    frame->setWriteOnEnter(true);
    typeInto("Kp", "300");
    edit("Ki")->setFocus(); // Tab or a click elsewhere
    EXPECT_EQ(link.writes, (Writes{{RegKp, 300}}));

    link.forget();
    typeInto("Kd", "50");
    EXPECT_TRUE(link.writes.empty());
    frame->setWriteOnEnter(false);
    EXPECT_EQ(link.writes, (Writes{{RegKd, 50}}));
}

TEST_F(WriteOnEnter, OnTheBarsAndTheWindowsOwnFillingWorkAsAlways)
{
    reloadFrom({{RegKp, 100}});
    frame->setWriteOnEnter(true);
    bar("Kp")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(link.writes, (Writes{{RegKp, 125}}));
    EXPECT_EQ(edit("Kp")->text(), "125");

    link.forget();
    session.requestReload();
    frame->clearDriveControls();
    EXPECT_EQ(bar("Kp")->value(), 0);
    reloadFrom({{RegKp, 400}});
    EXPECT_EQ(edit("Kp")->text(), "400");
    EXPECT_TRUE(link.writes.empty());
}

} // namespace
} // namespace zephan::test
