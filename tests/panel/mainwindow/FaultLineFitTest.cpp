// The fault line of the status frame shows every text it can get in full.
#include "PanelFixture.h"

#include "drive/DriveRegisterMap.h"
#include "panel/FaultText.h"

#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

// What the label's own word wrap needs for its text, against what it has.
void expectWholeTextFits(const QLabel& label)
{
    EXPECT_LE(label.heightForWidth(label.width()), label.height())
        << '"' << label.text().toStdString() << "\" at " << label.width() << " px";
}

TEST(FaultLine, EveryTextFitsTheLabelAsLaidOut)
{
    Panel p;
    p.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.window.get()));
    QLabel* faults = p.child<QLabel>("lblStatus0");
    expectWholeTextFits(*faults); // the initial "???"

    p.connect();
    for (int32_t reg23 = 0; reg23 <= 255; ++reg23) {
        p.link.set(4, RegFaults, reg23);
        p.window->poll();
        ASSERT_EQ(faults->text(), faultText(reg23 & FaultFlagsMask));
        expectWholeTextFits(*faults);
    }
    // The tallest text (all five conditions) needs more than one line:
    // the label was really measured, not left at a single line.
    p.link.set(4, RegFaults, 0);
    p.window->poll();
    EXPECT_GT(faults->height(), 2 * faults->fontMetrics().lineSpacing());
}

} // namespace
