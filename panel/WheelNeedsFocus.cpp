#include "panel/WheelNeedsFocus.h"

#include <QEvent>
#include <QWidget>

namespace zephan {

namespace {

class UnfocusedWheelFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        event->ignore(); // passed on to the parent, as an unhandled wheel is
        return true;
    }
};

} // namespace

void ignoreWheelUntilFocused(QWidget* control)
{
    // A click or Tab focuses it; the wheel alone does not.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new UnfocusedWheelFilter(control));
}

} // namespace zephan
