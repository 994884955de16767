// The whole road of one parameter change on the virtual bench: the program's
// main window over the real link library and port driver, a Kp typed into the
// panel, stored in the drive's EEPROM, the drive reset, and the panel reloaded
// from what the drive then holds. The bench's frame trace shows what crossed
// the wire.
#include "PanelOnBench.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephan::test {
namespace {

TEST(KpSaveReload, TheSavedKpComesBackAfterAResetAndOnlyTheAskedWritesCrossTheWire)
{
    PanelOnBench bench; // the window opens the link on the bench; the test runs the poll itself
    ASSERT_TRUE(bench.linkOnBench.isValid());
    fmMain& window = *bench.window;
    TuningContext& context = bench.context;
    window.poll(); // identifies the drive on axis 4 and reloads the panel

    auto* kp = window.findChild<QLineEdit*>("EditFieldKp");
    auto* kpBar = window.findChild<QScrollBar*>("ScrollBarKp");
    ASSERT_NE(kp, nullptr);
    ASSERT_NE(kpBar, nullptr);
    const int32_t factoryKp = FactoryDefaults[0].value;
    ASSERT_EQ(kp->text(), QString::number(factoryKp));

    kp->selectAll();
    QTest::keyClicks(kp, "250");
    QTest::keyClick(kp, Qt::Key_Enter);
    window.findChild<QPushButton*>("btSaveEE")->click();
    window.findChild<QPushButton*>("btResetDrive")->click();
    EXPECT_EQ(kp->text(), "250"); // shown as typed until the reload

    kp->selectAll();
    QTest::keyClicks(kp, "7"); // while the reload is pending: shown, waiting, never written

    // The drive is deaf for a moment while it resets; the poll finds it again
    // and reloads the panel from what it holds then.
    for (int tick = 0; tick < 200 && context.ReloadPending; ++tick) {
        QTest::qWait(10);
        window.poll();
    }
    ASSERT_FALSE(context.ReloadPending) << "the drive did not come back after its reset";

    EXPECT_EQ(kp->text(), "250");
    EXPECT_EQ(kpBar->value(), 250);
    EXPECT_EQ(bench.prompt.seen, (std::vector<std::string>{"EEPROM Save: Are you sure?", "EEPROM: Saved"}));

    const std::vector<TraceEntry> trace = bench.finish();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(bench.linkOnBench.tracePath))) << bench.linkOnBench.tracePath;
    std::vector<std::pair<int32_t, int64_t>> writes;
    for (const TraceEntry& t : trace) {
        EXPECT_NE(t.kind, 'X') << "a frame was cut short";
        if (t.kind == 'W') {
            EXPECT_EQ(t.axis, 4);
            writes.push_back({t.reg, t.value});
        }
    }
    const std::vector<std::pair<int32_t, int64_t>> asked = {
        {RegKp, 250}, {RegEepromSave, SaveGuardWord}, {RegComnd, ComndDriveResetBit}};
    EXPECT_EQ(writes, asked);
}

} // namespace
} // namespace zephan::test
