// What the frame's controls leave noted as unsaved: exactly the registers
// they wrote, and nothing while a reload is pending.
#include "FrameFixture.h"

#include <QTest>

#include <functional>
#include <set>

namespace zephan::test {
namespace {

// The action is kept as a function so that it runs after its own reload, and can run twice: once
// with no reload pending and once with one.
struct Act {
    const char* what;
    std::function<void()> run;
    std::set<int32_t> writes; // with no reload pending
};

class UnsavedNote : public FrameFixture {
protected:
    // A set drops values and repeats, so it compares directly with the registers noted as unsaved.
    std::set<int32_t> registersWritten() const
    {
        std::set<int32_t> regs;
        for (const auto& w : link.writes) regs.insert(w.reg);
        return regs;
    }
};

TEST_F(UnsavedNote, EachControlNotesTheRegisterItWroteAndNothingWhileAReloadIsPending)
{
    const Act acts[] = {
        {"a bar step", [this] { bar("Kp")->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, {RegKp}},
        {"a typed text",
         [this] {
             // The text waits in the box until Return commits it, so the key press below is what
             // causes the write.
             edit("Ki")->selectAll();
             edit("Ki")->insert("12");
             QTest::keyClick(edit("Ki"), Qt::Key_Return);
         },
         {RegKi}},
        {"a configuration bit", [this] { box("CheckBoxConfigB7")->click(); }, {RegConfig}},
        {"a command bit", [this] { box("CheckBoxComndB6")->click(); }, {RegComnd}},
        {"a mode pick", [this] { selector("PopupMenuMode")->setCurrentIndex(1); }, {RegMode}},
        {"a slave pick answered No",
         [this] {
             // Queued inside the act, because the loop clears the answers before each run. No
             // still writes register 21, so it is noted too.
             prompt.answers = {false};
             selector("PopupMenuMode")->setCurrentIndex(2);
         },
         {RegMode}},
        {"a loop time pick", [this] { selector("PopupMenuServoLoopTime")->setCurrentIndex(5); }, {RegMode}},
        {"an interpolation pick", [this] { selector("PopupMenuSPIinterpol")->setCurrentIndex(6); }, {RegMode}},
        {"a selection removed", [this] { selector("PopupMenuMode")->setCurrentIndex(-1); }, {}},
    };
    for (const bool reloadPending : {false, true})
        for (const Act& a : acts) {
            SCOPED_TRACE(std::string(a.what) + (reloadPending ? ", reload pending" : ""));
            reloadFrom({{RegMode, 26}, {RegConfig, 28}, {RegComnd, 0}, {RegKp, 100}});
            // Drops what the previous act left noted, so the comparison sees this act alone.
            session.unsaved().forget(session.axis());
            prompt.answers.clear();
            // Comes after reloadFrom, so that the act itself meets the pending reload.
            if (reloadPending) session.requestReload();

            a.run();

            const std::set<int32_t> expected = reloadPending ? std::set<int32_t>{} : a.writes;
            // The writes and the notes are held against the same set, so neither a write without a
            // note nor a note without a write passes.
            EXPECT_EQ(registersWritten(), expected);
            EXPECT_EQ(session.unsaved().registers(session.axis()), expected);
            // Ends the pending reload here, so it cannot carry over into the next case.
            session.reloadDone();
        }
}

} // namespace
} // namespace zephan::test
