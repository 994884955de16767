// Tools > "Frequency Response..." opens the one frequency response window on
// the session, which names the axis and drive it measures and goes when the
// main window closes.
#include "PanelFixture.h"

#include "freqrun/FrequencyResponseWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>

using namespace zephan;
using namespace zephan::test;

namespace {

TEST(FrequencyResponseMenu, OpensOneWindowOnTheSelectedAxisThatClosesWithTheMainWindow)
{
    Panel p;
    p.connect();
    QAction* open = p.menuAction(fmMain::Menu::Tools, "Frequency Response...");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(p.window->findChildren<FrequencyResponseWindow*>().size(), 0) << "made at its first use";
    open->trigger();
    open->trigger();
    const auto windows = p.window->findChildren<FrequencyResponseWindow*>();
    ASSERT_EQ(windows.size(), 1);
    QPointer<FrequencyResponseWindow> window = windows.front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(namedChild<QLabel>(window, "lblSweepAxis")->text(), QStringLiteral("Axis 4, drive 6301"));
    EXPECT_EQ(p.link.count('W'), 0) << "opening it writes nothing";
    p.window->close();
    EXPECT_FALSE(window && window->isVisible());
}

} // namespace
