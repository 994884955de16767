// Typed text in the editor rows: by default it waits, marked, for Enter or
// the box losing focus, which write it once, or for Escape, which puts the
// written value back; with "Write each keystroke" every keystroke writes.
#include "FrameFixture.h"

#include <QTest>

#include <functional>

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
    // A waiting text looks unlike a written one (the trip row's box is never typed into here).
    bool looksWaiting(const QString& role) const
    {
        const QPalette written = edit("Cnt16Off")->palette();
        return edit(role)->palette().color(QPalette::Base) != written.color(QPalette::Base) ||
               edit(role)->palette().color(QPalette::Text) != written.color(QPalette::Text);
    }
};

TEST_F(WriteOnEnter, EachKeystrokeWritesAsTheOptionAsks)
{
    reloadFrom({{RegKp, 100}});
    frame->setWriteEachKeystroke(true);
    typeInto("Kp", "250");
    EXPECT_EQ(link.writes, (Writes{{RegKp, 2}, {RegKp, 25}, {RegKp, 250}}));
    EXPECT_FALSE(looksWaiting("Kp"));
    QTest::keyClick(edit("Kp"), Qt::Key_Return);
    EXPECT_EQ(link.writes.size(), 3u);
}

TEST_F(WriteOnEnter, ATypedValueIsWrittenOnceOnEnterAndShownAsWritten)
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
        {"iLim", RegILim, 7, "abc", {}, "7"},            // no value: the one held comes back
        {"iLim", RegILim, 7, "-3", {{RegILim, 0}}, "0"}, // a value below the range
        {"Ki", RegKi, 5, "0", {{RegKi, 0}}, "0"},        // 0 typed and confirmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.typed);
        reloadFrom({{c.reg, c.before}});
        typeInto(c.role, c.typed);
        EXPECT_TRUE(link.writes.empty()) << "no keystroke writes";
        EXPECT_EQ(edit(c.role)->text().toStdString(), c.typed);
        EXPECT_TRUE(looksWaiting(c.role));

        QTest::keyClick(edit(c.role), Qt::Key_Return);
        QTest::keyClick(edit(c.role), Qt::Key_Return); // a second Enter has nothing to write
        EXPECT_EQ(link.writes, c.written);
        EXPECT_EQ(edit(c.role)->text().toStdString(), c.shown);
        EXPECT_EQ(bar(c.role)->value(), std::stoi(c.shown));
        EXPECT_FALSE(looksWaiting(c.role));
    }
}

TEST_F(WriteOnEnter, ClearingTheBoxToRetypeWritesNoZero)
{
    reloadFrom({{RegKp, 100}});
    QLineEdit* kp = edit("Kp");
    kp->setFocus();
    kp->end(false);
    for (int i = 0; i < 3; ++i) QTest::keyClick(kp, Qt::Key_Backspace);
    EXPECT_EQ(kp->text(), "");
    QTest::keyClicks(kp, "80");
    QTest::keyClick(kp, Qt::Key_Enter);
    EXPECT_EQ(link.writes, (Writes{{RegKp, 80}}));
}

// Select all, Backspace, then leave: with either setting the box gets the
// drive's value back and nothing is written; so with letters or a sign alone.
TEST_F(WriteOnEnter, ABoxLeftWithNoValueGetsTheValueHeldBackAndWritesNothing)
{
    struct Leaving {
        const char* how;
        std::function<void(QLineEdit*)> leave;
    };
    const Leaving ways[] = {
        {"Tab", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Tab); }},
        {"Enter", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"Escape", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"a click elsewhere", [this](QLineEdit*) { edit("Ki")->setFocus(); }},
    };
    for (const bool eachKeystroke : {false, true})
        for (const Leaving& way : ways)
            for (const char* typed : {"", "abc", "-", " "}) {
                SCOPED_TRACE(std::string(eachKeystroke ? "each keystroke, " : "on Enter, ") + way.how + ", \"" + typed +
                             "\"");
                frame->setWriteEachKeystroke(eachKeystroke);
                reloadFrom({{RegKp, 100}});
                QLineEdit* kp = edit("Kp");
                QTest::mouseClick(kp, Qt::LeftButton);
                QTest::keyClick(kp, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(kp, Qt::Key_Backspace);
                QTest::keyClicks(kp, typed);
                EXPECT_TRUE(looksWaiting("Kp"));
                way.leave(kp);
                EXPECT_TRUE(link.writes.empty());
                EXPECT_EQ(kp->text(), "100");
                EXPECT_EQ(bar("Kp")->value(), 100);
                EXPECT_FALSE(looksWaiting("Kp"));
            }
}

TEST_F(WriteOnEnter, LeavingTheBoxWritesOnceAndEscapeRestores)
{
    reloadFrom({{RegKp, 100}, {RegKd, 40}});
    typeInto("Kp", "300");
    edit("Ki")->setFocus(); // Tab or a click elsewhere
    EXPECT_EQ(link.writes, (Writes{{RegKp, 300}}));
    edit("Kp")->setFocus();
    edit("Ki")->setFocus(); // leaving again with nothing typed writes nothing
    EXPECT_EQ(link.writes.size(), 1u);

    link.forget();
    typeInto("Kd", "0");
    ASSERT_TRUE(looksWaiting("Kd"));
    QTest::keyClick(edit("Kd"), Qt::Key_Escape);
    EXPECT_EQ(edit("Kd")->text(), "40");
    EXPECT_FALSE(looksWaiting("Kd"));
    edit("Ki")->setFocus();
    QTest::keyClick(edit("Kd"), Qt::Key_Return);
    EXPECT_TRUE(link.writes.empty()) << "undone, never written";

    typeInto("Kd", "55");
    frame->setWriteEachKeystroke(true); // turning the option on applies a text still waiting
    EXPECT_EQ(link.writes, (Writes{{RegKd, 55}}));
}

TEST_F(WriteOnEnter, TheBarsAndTheWindowsOwnFillingWriteOrNotAsAlways)
{
    reloadFrom({{RegKp, 100}});
    bar("Kp")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(link.writes, (Writes{{RegKp, 125}}));
    EXPECT_EQ(edit("Kp")->text(), "125");

    // A bar moved under a waiting text wins: the box shows what was written.
    typeInto("Kp", "9");
    bar("Kp")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(link.writes, (Writes{{RegKp, 125}, {RegKp, 150}}));
    EXPECT_EQ(edit("Kp")->text(), "150");
    EXPECT_FALSE(looksWaiting("Kp"));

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
