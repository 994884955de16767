// The mouse wheel over the frame's scroll bars, selectors and check boxes.
#include "FrameFixture.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace zephan::test {
namespace {

class WheelFocus : public FrameFixture {
protected:
    // One notch up over the middle of `control`, delivered as the window
    // system delivers it (filters, then the parents if it is ignored).
    static void wheelNotch(QWidget* control, int delta = 120, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = QRectF(control->rect()).center();
        QWheelEvent notch(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &notch);
    }
};

TEST_F(WheelFocus, UnfocusedControlsIgnoreTheWheelAndFocusedOnesTakeIt)
{
    struct Case {
        const char* control;
        bool takesTheWheel; // when focused, as the control always did
    };
    const Case cases[] = {
        {"ScrollBarKp", true},          {"ScrollBarCnt16Off", true}, {"PopupMenuServoLoopTime", true},
        {"PopupMenuSPIinterpol", true}, {"PopupMenuMode", true},     {"CheckBoxConfigB7", false},
        {"CheckBoxComndB5", false},
    };
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        reloadFrom({{RegKp, 100}, {RegCnt16Off, 1000}, {RegMode, 26 | ModeSpiMaster}, {RegConfig, 28}});
        frame->setFocus(); // the frame, not the control
        auto* target = control<QWidget>(QString::fromLatin1(c.control));

        wheelNotch(target);
        EXPECT_TRUE(link.log.empty());
        EXPECT_EQ(link.writes.size(), 0u);

        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasFocus());
        wheelNotch(target);
        EXPECT_EQ(link.writes.size(), c.takesTheWheel ? 1u : 0u);
    }
}

TEST_F(WheelFocus, AClickOnAScrollBarFocusesItForTheWheel)
{
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    reloadFrom({{RegKp, 100}});
    QScrollBar* kp = bar("Kp");
    QTest::mouseClick(kp, Qt::LeftButton, Qt::NoModifier, QPoint(kp->width() - 3, kp->height() / 2));
    ASSERT_TRUE(kp->hasFocus());
    link.forget();
    wheelNotch(kp);
    EXPECT_EQ(link.writes.size(), 1u);
}

TEST_F(WheelFocus, AFocusedBarGoesUpForUpOneSmallStepANotchAndALargeOneWithShift)
{
    struct Case {
        const char* role;
        int32_t reg;
        std::vector<int> deltas; // eighths of a degree, one event each
        Qt::KeyboardModifiers modifiers;
        std::vector<int32_t> written;
    };
    const Case cases[] = {
        {"Kp", RegKp, {120}, Qt::NoModifier, {125}},        {"Kp", RegKp, {-120}, Qt::NoModifier, {75}},
        {"Kp", RegKp, {120}, Qt::ShiftModifier, {350}},     {"Cnt16Off", RegCnt16Off, {-120}, Qt::ShiftModifier, {0}},
        {"Ki", RegKi, {60, 30, 30}, Qt::NoModifier, {105}}, // a fine wheel: three events make one notch
        {"Kp", RegKp, {240}, Qt::NoModifier, {125, 150}},   // two notches at once
    };
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + std::to_string(c.deltas.front()));
        reloadFrom({{RegKp, 100}, {RegKi, 100}, {RegCnt16Off, 1000}});
        bar(c.role)->setFocus(Qt::TabFocusReason);
        for (int delta : c.deltas) wheelNotch(bar(c.role), delta, c.modifiers);
        std::vector<FrameLink::Write> expected;
        for (int32_t v : c.written) expected.push_back({c.reg, v});
        EXPECT_EQ(link.writes, expected);
        EXPECT_EQ(edit(c.role)->text().toInt(), c.written.back());
    }
}

} // namespace
} // namespace zephan::test
