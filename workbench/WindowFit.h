#pragma once
// Windows that open on a laptop's screen too: the content sits in a scroll
// area that fills the window, and the window opens at the size its content
// asks for, no larger than the screen's free area. On a screen large enough
// nothing scrolls and the content keeps its arrangement; on a smaller one
// the window is resizable and whatever does not fit is scrolled to.
#include <QRect>
#include <QSize>

class QLayout;
class QScrollArea;
class QWidget;

namespace zephan {

// Room left for the frame the window manager draws around a window (title
// bar, borders): not known before the window is shown.
inline constexpr QSize WindowFrameRoom(16, 40);

// The size a window opens at for content that asks for `wanted`, on a screen
// whose free area is `available`: `wanted` where it fits; else clipped to
// the area less the frame's room, a clipped side's scroll bar (`scrollBar`
// thick) taken from the other side where that has room.
QSize fittedWindowSize(const QSize& wanted, const QRect& available, int scrollBar);

// Makes `content` the whole of `window` (which must have no layout yet),
// inside a frameless scroll area named "scrollWindow" that resizes it; the
// content keeps at least its minimum size and scrolls below it.
QScrollArea* scrollWhenSmall(QWidget* window, QWidget* content);

// The content of a window whose original controls keep a fixed size: the
// widget `fixedName` laid out by `fixed` at its own size, at the top left,
// and `pane` beside it taking what is left; all of it made the window's
// scrolled content by scrollWhenSmall.
void fixedPartBesidePane(QWidget* window, QLayout* fixed, const char* fixedName, QWidget* pane);

// Resizes a window for a screen whose free area is `available` (the window
// manager places it): one made by scrollWhenSmall to what its content asks
// for, any other to its size hint.
void fitWindowToScreen(QWidget* window, const QRect& available);
// The same for the screen the window is on.
void fitWindowToScreen(QWidget* window);

} // namespace zephan
