#include "panel/WheelNeedsFocus.h"

#include <QAbstractSlider>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace zephan {

namespace {

constexpr int NotchDelta = 120; // one notch of a common wheel, in eighths of a degree

class UnfocusedWheelFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel) return false;
        if (!static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore(); // passed on to the parent, as an unhandled wheel is
            return true;
        }
        auto* slider = qobject_cast<QAbstractSlider*>(watched);
        if (!slider) return false; // a selector takes the wheel its own way
        stepByNotches(*slider, *static_cast<QWheelEvent*>(event));
        return true;
    }

private:
    // Up (or away) is larger, one notch one arrow step, with Shift one track
    // click; a fine wheel's small deltas add up to notches.
    void stepByNotches(QAbstractSlider& slider, const QWheelEvent& wheel)
    {
        int delta = wheel.angleDelta().y() != 0 ? wheel.angleDelta().y() : wheel.angleDelta().x();
        if (wheel.inverted()) delta = -delta;
        pending_ += delta;
        const int notches = pending_ / NotchDelta;
        pending_ -= notches * NotchDelta;
        const bool large = wheel.modifiers() & Qt::ShiftModifier;
        const auto action = notches > 0
                                ? (large ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd)
                                : (large ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderSingleStepSub);
        for (int i = 0; i < std::abs(notches); ++i) slider.triggerAction(action);
    }

    int pending_ = 0;
};

} // namespace

void ignoreWheelUntilFocused(QWidget* control)
{
    // A click or Tab focuses it; the wheel alone does not.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new UnfocusedWheelFilter(control));
}

} // namespace zephan
