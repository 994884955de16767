/*
 * Opens windows at their content's size and lets them scroll where the screen is too small.
 * scrollWhenSmall, called directly or through fixedPartBesidePane, puts the content into a named
 * scroll area. fitWindowToScreen, run after that, finds the area by its name, measures the content
 * inside and resizes the window to what fittedWindowSize works out.
 */
#include "workbench/WindowFit.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace zephan {

namespace {

const QString ScrollName = QStringLiteral("scrollWindow");

} // namespace

QSize fittedWindowSize(const QSize& wanted, const QRect& available, int scrollBar)
{
    // A free area smaller than the frame's room leaves zero, not a negative size.
    const QSize room = (available.size() - WindowFrameRoom).expandedTo(QSize(0, 0));
    QSize size = wanted;
    // A side cut short scrolls, and its scroll bar takes from the other side.
    if (wanted.width() > room.width()) size.rheight() += scrollBar;
    if (wanted.height() > room.height()) size.rwidth() += scrollBar;
    // With 1000x800 free the room is 984x760: content wanting 1200x500 and a 16 pixel bar gives
    // 1200x516, cut to 984x516.
    return size.boundedTo(room);
}

QScrollArea* scrollWhenSmall(QWidget* window, QWidget* content)
{
    auto* area = new QScrollArea(window);
    area->setObjectName(ScrollName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void fixedPartBesidePane(QWidget* window, QLayout* fixed, const char* fixedName, QWidget* pane)
{
    auto* content = new QWidget(window);
    auto* original = new QWidget(content);
    original->setObjectName(QLatin1String(fixedName));
    fixed->setContentsMargins(0, 0, 0, 0);
    // Holds the widget at its layout's size hint, so a narrow window scrolls instead of squeezing
    // these controls.
    fixed->setSizeConstraint(QLayout::SetFixedSize);
    original->setLayout(fixed);
    auto* row = new QHBoxLayout(content);
    row->addWidget(original, 0, Qt::AlignTop);
    row->addWidget(pane, 1);
    scrollWhenSmall(window, content);
}

void fitWindowToScreen(QWidget* window, const QRect& available)
{
    // A scroll area's own hint is capped at a few hundred pixels: its
    // content's tells what the window needs.
    const auto* area = window->findChild<QScrollArea*>(ScrollName, Qt::FindDirectChildrenOnly);
    const QWidget* content = area ? area->widget() : window;
    // Takes the larger hint on each side.
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    window->resize(fittedWindowSize(wanted, available, bar));
}

void fitWindowToScreen(QWidget* window) { fitWindowToScreen(window, window->screen()->availableGeometry()); }

} // namespace zephan
