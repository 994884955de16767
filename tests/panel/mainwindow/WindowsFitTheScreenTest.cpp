// Every window of the program on a laptop's screen: it opens no larger than
// the screen's free area, and each of its buttons is in sight or brought
// into sight by scrolling. On a large screen nothing scrolls and the
// original controls keep their fixed arrangement.
#include "PanelFixture.h"

#include "freqrun/FrequencyResponseWindow.h"
#include "profiles/fmTestProfile.h"
#include "steptest/fmStepResponse.h"
#include "workbench/WindowFit.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

using namespace zephan;
using namespace zephan::test;

namespace {

TEST(FittedWindowSize, TheContentsSizeWithinTheScreenLessTheFrameAScrollBarTakenFromTheOtherSide)
{
    const int bar = 15;
    const QRect laptop(0, 0, 1280, 800); // room for 1264 x 760
    const struct {
        QSize wanted;
        QRect available;
        QSize expected;
    } cases[] = {
        {{1000, 600}, laptop, {1000, 600}},                 // fits: as asked
        {{1264, 760}, laptop, {1264, 760}},                 // just fits
        {{1428, 617}, laptop, {1264, 632}},                 // too wide: a bar below
        {{1000, 908}, laptop, {1015, 760}},                 // too tall: a bar beside
        {{1294, 908}, laptop, {1264, 760}},                 // both
        {{1260, 700}, QRect(0, 0, 1366, 768), {1260, 700}}, // the other laptop
        {{1260, 760}, QRect(0, 0, 1366, 768), {1275, 728}}, // short there
        {{900, 500}, QRect(100, 30, 800, 600), {784, 515}}, // the free area's size, not its corner
        {{300, 200}, QRect(0, 0, 10, 10), {0, 0}},          // no room at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedWindowSize(c.wanted, c.available, bar), c.expected)
            << c.wanted.width() << " x " << c.wanted.height();
}

// Whether `b` can be seen whole in `window` once every scroll area it lies
// in has scrolled to it.
bool reachable(QWidget* b, QWidget* window)
{
    for (QWidget* w = b->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(b, 0, 0);
    const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
    for (QWidget* w = b->parentWidget(); w; w = w->parentWidget()) {
        if (!QRect(w->mapTo(window, QPoint(0, 0)), w->size()).contains(r)) return false;
        if (w == window) break;
    }
    return true;
}

struct Windows {
    Panel p;

    Windows()
    {
        p.connect();
        p.window->show();
        p.child<QPushButton>("btStepResp")->click();
        p.child<QPushButton>("btTestProfile")->click();
        p.menuAction(fmMain::Menu::Tools, "Frequency Response...")->trigger();
    }

    // Each window with its name, shown.
    std::vector<std::pair<const char*, QWidget*>> all() const
    {
        return {{"main", p.window.get()},
                {"step", p.window->findChild<fmStepResponse*>()},
                {"profile", p.window->findChild<fmTestProfile*>()},
                {"frequency", p.window->findChild<FrequencyResponseWindow*>()}};
    }
};

void placeOn(QWidget* window, const QRect& screen)
{
    fitWindowToScreen(window, screen);
    QApplication::processEvents();
}

TEST(WindowsOnALaptop, EachFitsTheScreenAndEveryButtonIsInSightOrScrolledTo)
{
    Windows w;
    for (const QRect screen : {QRect(0, 0, 1280, 800), QRect(0, 0, 1366, 768)}) {
        for (auto [name, window] : w.all()) {
            ASSERT_NE(window, nullptr) << name;
            ASSERT_TRUE(window->isVisible()) << name;
            placeOn(window, screen);
            const std::string where =
                std::string(name) + " on " + std::to_string(screen.width()) + " x " + std::to_string(screen.height());
            EXPECT_LE(window->width(), screen.width() - WindowFrameRoom.width()) << where;
            EXPECT_LE(window->height(), screen.height() - WindowFrameRoom.height()) << where;
            int buttons = 0;
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(window) || b->window() != window) continue;
                ++buttons;
                EXPECT_TRUE(reachable(b, window)) << where << ": " << b->text().toStdString();
            }
            EXPECT_GT(buttons, 3) << where;
        }
        // The frequency response window's three columns side by side: the
        // suggestion's Apply and Undo in sight without scrolling.
        auto* frequency = w.p.window->findChild<FrequencyResponseWindow*>();
        placeOn(frequency, screen);
        for (const char* name : {"btApply", "btUndo"}) {
            auto* b = namedChild<QPushButton>(frequency, QLatin1String(name));
            EXPECT_TRUE(frequency->rect().contains(QRect(b->mapTo(frequency, QPoint(0, 0)), b->size())))
                << name << " on " << screen.width();
        }
    }
}

TEST(WindowsOnALargeScreen, NothingScrollsAndTheOriginalControlsKeepTheirFixedSize)
{
    Windows w;
    const QRect screen(0, 0, 1920, 1200);
    for (auto [name, window] : w.all()) {
        placeOn(window, screen);
        if (auto* area = window->findChild<QScrollArea*>("scrollWindow", Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << name;
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << name;
        }
    }
    // The step window's picture with its controls, the profile window's
    // figures, fields and buttons: at their own fixed size, at the top left.
    for (const char* part : {"StepWindowControls", "ProfileWindowControls"}) {
        auto* fixed = namedChild<QWidget>(w.p.window.get(), QLatin1String(part));
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize()) << part;
        EXPECT_EQ(fixed->size(), fixed->minimumSize()) << part;
        EXPECT_LE(fixed->mapTo(fixed->window(), QPoint(0, 0)).y(), 20) << part;
    }
}

} // namespace
