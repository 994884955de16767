// The whole road of one parameter change on the virtual bench: the program's
// main window over the real link library and port driver, a Kp typed into the
// panel, stored in the drive's EEPROM, the drive reset, and the panel reloaded
// from what the drive then holds. The bench's frame trace shows what crossed
// the wire.
#include "DriveRegisterMap.h"
#include "KelvaSpiLibrary.h"
#include "TuningContext.h"
#include "UserPrompt.h"
#include "fmMain.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zephan::test {
namespace {

// Answers every question with OK and keeps what was asked and told.
class AgreeingPrompt final : public UserPrompt {
public:
    std::vector<std::string> seen; // "title: text"
    bool askOkCancel(const QString& text, const QString& title) override { return note(text, title); }
    bool askYesNo(const QString& text, const QString& title) override { return note(text, title); }
    void notify(const QString& text, const QString& title) override { note(text, title); }

private:
    bool note(const QString& text, const QString& title)
    {
        seen.push_back((title + ": " + text).toStdString());
        return true;
    }
};

struct TraceLine {
    int axis;
    char kind;
    int32_t reg;
    int64_t value;
};

std::vector<TraceLine> readTrace(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<TraceLine> lines;
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int64_t microseconds = 0;
        TraceLine t{};
        fields >> microseconds >> t.axis >> t.kind;
        if (t.kind == 'R' || t.kind == 'W' || t.kind == 'S')
            fields >> t.reg >> t.value;
        lines.push_back(t);
    }
    return lines;
}

TEST(KpSaveReload, TheSavedKpComesBackAfterAResetAndOnlyTheAskedWritesCrossTheWire)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath("trace.txt");
    qputenv("KELVAPORT", ("sim:trace=" + trace).toLocal8Bit());

    TuningContext context;
    KelvaSpiLibrary link([](const std::string& what) { ADD_FAILURE() << "missing: " << what; }, KELVASPI_PATH);
    AgreeingPrompt prompt;
    fmMain window(context, link, &prompt); // opens the link on the bench
    window.stopPoll();                     // the test runs the poll itself
    window.poll();                         // identifies the drive on axis 4 and reloads the panel

    auto* kp = window.findChild<QLineEdit*>("EditFieldKp");
    auto* kpBar = window.findChild<QScrollBar*>("ScrollBarKp");
    ASSERT_NE(kp, nullptr);
    ASSERT_NE(kpBar, nullptr);
    const int32_t factoryKp = FactoryDefaults[0].value;
    ASSERT_EQ(kp->text(), QString::number(factoryKp));

    kp->selectAll();
    QTest::keyClicks(kp, "250");
    window.findChild<QPushButton*>("btSaveEE")->click();
    window.findChild<QPushButton*>("btResetDrive")->click();
    EXPECT_EQ(kp->text(), "250"); // shown as typed until the reload

    kp->selectAll();
    QTest::keyClicks(kp, "7"); // while the reload is pending: shown, not written

    // The drive is deaf for a moment while it resets; the poll finds it again
    // and reloads the panel from what it holds then.
    for (int tick = 0; tick < 200 && context.ReloadPending; ++tick) {
        QTest::qWait(10);
        window.poll();
    }
    ASSERT_FALSE(context.ReloadPending) << "the drive did not come back after its reset";

    EXPECT_EQ(kp->text(), "250");
    EXPECT_EQ(kpBar->value(), 250);
    EXPECT_EQ(prompt.seen, (std::vector<std::string>{"EEPROM Save: Are you sure?", "EEPROM: Saved"}));

    window.close(); // closes the link, which ends the trace
    std::vector<std::pair<int32_t, int64_t>> writes;
    for (const TraceLine& t : readTrace(trace)) {
        EXPECT_NE(t.kind, 'X') << "a frame was cut short";
        if (t.kind == 'W') {
            EXPECT_EQ(t.axis, 4);
            writes.push_back({t.reg, t.value});
        }
    }
    const std::vector<std::pair<int32_t, int64_t>> asked = {
        {RegKp, 2}, {RegKp, 25}, {RegKp, 250}, {RegEepromSave, SaveGuardWord}, {RegComnd, ComndDriveResetBit}};
    EXPECT_EQ(writes, asked);
}

} // namespace
} // namespace zephan::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
