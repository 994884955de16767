#pragma once
class QWidget;

namespace zephan {

// The mouse wheel passing over `control` on its way down the window must not
// change a drive value: the control ignores the wheel (its parent may take
// it) until it has the keyboard focus, which a click or Tab gives it. A
// focused scroll bar takes one notch as one arrow step, up larger, and with
// Shift as one click in its track.
void ignoreWheelUntilFocused(QWidget* control);

} // namespace zephan
