// Tuning written to the drive and not yet saved: the window marks it beside
// the "EEPROM registers" frame and asks before an act that would lose it
// (choosing an axis resets the drive chosen).
// The bench's trace judges what each answer let through.
#include "PanelOnBench.h"
#include "panel/MaintenanceCommands.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zephan::test {
namespace {

// Acts copies this string through Act's default member value while it is being initialized, so it
// must stay defined above Acts: within one source file, globals are initialized in order of
// definition.
const std::string Question = "Unsaved changes: Discard the unsaved changes of axis 4?";

// Counts over the whole trace, edits included, so a caller learns what one act wrote only by
// comparing the counts before and after it.
size_t writeCount(const std::vector<TraceEntry>& trace)
{
    return static_cast<size_t>(
        std::count_if(trace.begin(), trace.end(), [](const TraceEntry& e) { return e.kind == 'W'; }));
}

class UnsavedTuning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The edits must wait for the first reload to end, as it fills the same controls that the
        // tests change.
        ASSERT_TRUE(bench.pollUntil([this] { return !bench.context.ReloadPending; }));
    }
    void TearDown() override { bench.prompt.refuse = false; } // the window may close

    // isHidden() reads the label's own hidden flag, so the answer does not depend on whether its
    // parent window is on screen.
    bool markerShown() const { return !bench.child<QLabel>("lblUnsavedChanges")->isHidden(); }
    // A scroll bar signals only a change of value, so this counts as an edit only while the bar
    // holds something other than 123.
    void editKp() { bench.child<QScrollBar>("ScrollBarKp")->setValue(123); }
    void click(const char* name) { bench.child<QAbstractButton>(name)->click(); }

    PanelOnBench bench;
};

TEST_F(UnsavedTuning, TheMarkerFollowsEditsSavesAndReloads)
{
    EXPECT_FALSE(markerShown()) << "a freshly loaded panel holds nothing unsaved";
    editKp();
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(bench.session.unsaved().registers(4), (std::set<int32_t>{RegKp}));
    click("CheckBoxConfigB0");
    EXPECT_EQ(bench.session.unsaved().registers(4).size(), 2u);

    click("btSaveEE"); // Yes to "Are you sure?"
    EXPECT_FALSE(markerShown());
    // The reload after the save fills the frame and notes no write of its own.
    ASSERT_TRUE(bench.pollUntil([this] { return !bench.context.ReloadPending; }));
    // Checked again because the reload sets the controls from code, which must not count as a
    // user's edit.
    EXPECT_FALSE(markerShown());

    editKp();
    // After the save the bar may still hold 123, and then editKp() changes nothing; moving to 124
    // makes sure there is an edit to discard.
    bench.child<QScrollBar>("ScrollBarKp")->setValue(124);
    click("btResetDrive"); // Yes to discarding
    EXPECT_FALSE(markerShown());
    ASSERT_TRUE(bench.pollUntil([this] { return !bench.context.ReloadPending; }));
    EXPECT_FALSE(markerShown());
}

TEST_F(UnsavedTuning, NothingUnsavedAsksNothing)
{
    click("btResetDrive");
    EXPECT_TRUE(bench.prompt.seen.empty());
    EXPECT_FALSE(markerShown());
}

struct Act {
    const char* name;
    std::function<void(PanelOnBench&)> run;
    bool endsTheSession; // Yes closes the link
    std::string question = Question;
};

// Each test gets one act and one answer: true agrees to discard, false refuses.
class DiscardQuestion : public UnsavedTuning, public ::testing::WithParamInterface<std::tuple<Act, bool>> {};

TEST_P(DiscardQuestion, NoWritesNothingAndYesGoesOn)
{
    const auto& [act, yes] = GetParam();
    editKp();
    // Counted after editKp(), whose own write would otherwise be taken for the act's.
    const size_t writesBefore = writeCount(bench.trace());
    bench.prompt.refuse = !yes;

    act.run(bench);

    ASSERT_FALSE(bench.prompt.seen.empty());
    // Only the first question is compared, since a Yes may lead to more: Restore Defaults goes on
    // to ask "Are you sure?".
    EXPECT_EQ(bench.prompt.seen.front(), act.question);
    if (!yes) {
        EXPECT_EQ(bench.prompt.seen.size(), 1u) << "a No asks nothing further";
        EXPECT_EQ(writeCount(bench.trace()), writesBefore) << "a No writes nothing";
        EXPECT_TRUE(markerShown());
        EXPECT_TRUE(bench.session.isOpen());
        EXPECT_EQ(bench.session.axis(), 4);
        EXPECT_TRUE(bench.child<QRadioButton>("OptionAxis4")->isChecked()) << "the selector goes back";
        EXPECT_FALSE(bench.child<QRadioButton>("OptionAxis3")->isChecked());
        return;
    }
    // These acts leave no open session, so the checks below for further writes and a cleared
    // marker are skipped.
    if (act.endsTheSession) {
        EXPECT_FALSE(bench.session.isOpen());
        bench.window->close(); // asks no second time
        EXPECT_EQ(bench.prompt.seen.size(), 1u);
        return;
    }
    EXPECT_GT(writeCount(bench.trace()), writesBefore) << "the act went on";
    EXPECT_FALSE(bench.session.unsaved().anyAxis());
    EXPECT_FALSE(markerShown());
}

const Act Acts[] = {
    // Choosing the axis again resets its drive.
    {"AxisChange", [](PanelOnBench& b) { b.child<QRadioButton>("OptionAxis4")->click(); }, false,
     "Unsaved changes: Selecting axis 4 resets its drive. Discard the unsaved changes of axis 4?"},
    {"ResetDrive", [](PanelOnBench& b) { b.child<QPushButton>("btResetDrive")->click(); }, false},
    {"RestoreDefaults", [](PanelOnBench& b) { b.child<QPushButton>("btRestoreDefaults")->click(); }, false,
     "Factory defaults: " + restoreDefaultsQuestion(4, true).toStdString()},
    {"Exit", [](PanelOnBench& b) { b.child<QPushButton>("btExit")->click(); }, true},
    {"CloseWindow", [](PanelOnBench& b) { b.window->close(); }, true},
};

// Five acts times two answers give ten tests, with names such as AxisChange_No and AxisChange_Yes.
INSTANTIATE_TEST_SUITE_P(FiveActs, DiscardQuestion, ::testing::Combine(::testing::ValuesIn(Acts), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Yes" : "_No");
                         });

} // namespace
} // namespace zephan::test
