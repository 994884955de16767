// A whole session of a user on the virtual bench, in process over the real
// link library: every window opened, every command pressed (the maintenance
// buttons with their questions answered both ways, the axis and interface
// options, every editor, check box and selector, Run Step, the three
// profiles, STOP, Done, EXIT), with poll ticks between the actions. Every
// write in the bench's trace is mapped to the action that asked for it: the
// poll, the reload and the clearing of the panel only ever read.
#include "PanelOnBench.h"
#include "panel/MaintenanceCommands.h"

#include "panel/StatusTexts.h"
#include "profiles/fmTestProfile.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>

namespace zephan::test {
namespace {

struct Write {
    int axis;
    int32_t reg;
    int64_t value;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& w)
{
    return out << "axis " << w.axis << " register " << w.reg << " = " << w.value;
}

using Check = std::function<void(const std::vector<Write>&)>;

Check exactly(std::vector<Write> expected)
{
    return [expected](const std::vector<Write>& writes) { EXPECT_EQ(writes, expected); };
}

const Check nothing = exactly({});

// A profile run on `axis`: the peak errors cleared, then moves only, at
// least `minMoves` of them, each `moveSize` when given.
Check profileRun(int axis, size_t minMoves, std::optional<int64_t> moveSize = std::nullopt)
{
    return [=](const std::vector<Write>& writes) {
        ASSERT_GE(writes.size(), 2 + minMoves);
        EXPECT_EQ(writes[0], (Write{axis, RegPeakErrorCW, 0}));
        EXPECT_EQ(writes[1], (Write{axis, RegPeakErrorCCW, 0}));
        for (size_t i = 2; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].axis, axis);
            EXPECT_EQ(writes[i].reg, RegMove);
            if (moveSize) {
                EXPECT_EQ(writes[i].value, *moveSize);
            }
        }
    };
}

class UserSession : public ::testing::Test {
protected:
    // Runs `action` and holds what it wrote to `check`; what the action
    // wrote is the trace's writes since the last action or tick.
    void act(const std::string& name, const std::function<void()>& action, const Check& check)
    {
        SCOPED_TRACE(name);
        action();
        SCOPED_TRACE("the run said: " + runStatus);
        check(newWrites());
        ++actions;
    }

    // Poll ticks as the timer would run them, until the panel shows a drive
    // again (at most `ticks`): they write nothing.
    void pollTicks(int ticks = 60)
    {
        SCOPED_TRACE("poll ticks");
        bench.session.pollTimer().stop();
        bench.pollUntil([&] { return !bench.context.ReloadPending; }, ticks);
        for (int i = 0; i < 3; ++i) bench.window->poll(); // and some live ticks
        EXPECT_EQ(newWrites(), std::vector<Write>{}) << "the poll, the reload and the clearing only read";
    }

    // One click of Run Step, waiting for the sampling to end.
    void runStep()
    {
        click("btRunStep");
        waitFor([&] { return !bench.session.leased(); }, "the step run");
        // What the window said of the run: it tells why a step was not reversed.
        runStatus = child<QLabel>("lblRunStatus")->text().toStdString();
    }

    std::vector<Write> newWrites()
    {
        const std::vector<TraceEntry> trace = bench.trace();
        std::vector<Write> writes;
        for (size_t i = seen; i < trace.size(); ++i)
            if (trace[i].kind == 'W') writes.push_back({trace[i].axis, trace[i].reg, trace[i].value});
        seen = trace.size();
        return writes;
    }

    template <typename T>
    T* child(const char* name)
    {
        return bench.child<T>(name);
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }

    // Waits in the event loop, where the windows' timers tick, for `done`.
    static void waitFor(const std::function<bool()>& done, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 60000)) << what;
    }

    bool traceHasWriteOf(int32_t reg)
    {
        const auto trace = bench.trace();
        return std::any_of(trace.begin() + std::ptrdiff_t(std::min(seen, trace.size())), trace.end(),
                           [&](const TraceEntry& t) { return t.kind == 'W' && t.reg == reg; });
    }

    PanelOnBench bench;
    size_t seen = 0;
    int actions = 0;
    std::string runStatus;
};

TEST_F(UserSession, EveryWriteComesFromTheActionThatAskedForIt)
{
    TuningContext& context = bench.context;
    AnsweringPrompt& prompt = bench.prompt;
    pollTicks(); // identifies the drive on axis 4 and reloads the panel
    ASSERT_TRUE(bench.driveShown());

    // ---- the editors: typed text, then the arrows and the track of each bar
    act(
        "Kp typed",
        [&] {
            auto* kp = child<QLineEdit>("EditFieldKp");
            kp->selectAll();
            QTest::keyClicks(kp, "250");
            QTest::keyClick(kp, Qt::Key_Enter);
        },
        exactly({{4, RegKp, 250}}));
    const struct {
        int32_t reg;
        const char* bar;
    } bars[] = {{RegKp, "ScrollBarKp"},           {RegKi, "ScrollBarKi"},
                {RegKd, "ScrollBarKd"},           {RegKdi, "ScrollBarKdi"},
                {RegILim, "ScrollBariLim"},       {RegIFall, "ScrollBariFall"},
                {RegStepMul, "ScrollBarStepMul"}, {RegCnt16Off, "ScrollBarCnt16Off"}};
    for (const auto& b : bars) {
        auto* bar = child<QScrollBar>(b.bar);
        ASSERT_NE(bar, nullptr);
        const int v = bar->value();
        const int up = std::min(v + bar->singleStep(), bar->maximum());
        const int down = std::max(up - bar->pageStep(), 0);
        std::vector<Write> asked;
        if (up != v) asked.push_back({4, b.reg, up});
        if (down != up) asked.push_back({4, b.reg, down});
        act(
            std::string(b.bar) + " arrow and track",
            [&] {
                bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            },
            exactly(asked));
    }
    pollTicks();

    // ---- every check box, on and off again: the last loaded value with the bit changed
    for (const RegisterBit& bit : ConfigBits) {
        const auto name = "CheckBoxConfigB" + std::to_string(std::countr_zero(uint32_t(bit.mask)));
        const int32_t shadow = context.ConfigShadow;
        act(
            name + " twice",
            [&] {
                click(name.c_str());
                click(name.c_str());
            },
            exactly({{4, RegConfig, shadow ^ bit.mask}, {4, RegConfig, shadow}}));
    }
    for (const RegisterBit& bit : ComndBits) {
        const auto name = "CheckBoxComndB" + std::to_string(std::countr_zero(uint32_t(bit.mask)));
        const int32_t shadow = context.ComndShadow;
        act(
            name + " twice",
            [&] {
                click(name.c_str());
                click(name.c_str());
            },
            exactly({{4, RegComnd, shadow ^ bit.mask}, {4, RegComnd, shadow}}));
    }
    pollTicks();

    // ---- every entry of each selector, then the one it had: a write each,
    // after a read of the register
    for (const char* name : {"PopupMenuMode", "PopupMenuSPIinterpol", "PopupMenuServoLoopTime"}) {
        auto* selector = child<QComboBox>(name);
        const int loaded = selector->currentIndex();
        ASSERT_GE(loaded, 0) << name;
        std::vector<int> picks;
        for (int i = 0; i < selector->count(); ++i)
            if (i != loaded) picks.push_back(i);
        picks.push_back(loaded);
        for (int pick : picks) {
            const size_t asked = prompt.seen.size();
            act(
                std::string(name) + " entry " + std::to_string(pick), [&] { selector->setCurrentIndex(pick); },
                [&](const std::vector<Write>& writes) {
                    ASSERT_EQ(writes.size(), 1u);
                    EXPECT_EQ(writes[0].axis, 4);
                    EXPECT_EQ(writes[0].reg, RegMode);
                });
            if (prompt.seen.size() > asked) {
                EXPECT_EQ(prompt.seen.back(), "Slave mode: Is there a one Master?");
            }
        }
    }
    {
        // "SPI only - Slave" refused: back on "Step&Dir with SPI", that mode written.
        auto* mode = child<QComboBox>("PopupMenuMode");
        const int loaded = mode->currentIndex();
        prompt.refuse = true;
        act(
            "Mode slave refused", [&] { mode->setCurrentIndex(2); },
            [&](const std::vector<Write>& writes) {
                ASSERT_GE(writes.size(), 1u);
                for (const Write& w : writes) EXPECT_EQ(w, (Write{4, RegMode, writes[0].value}));
            });
        prompt.refuse = false;
        EXPECT_EQ(mode->currentIndex(), 0);
        if (loaded != 0) {
            act(
                "Mode back", [&] { mode->setCurrentIndex(loaded); },
                [&](const std::vector<Write>& writes) {
                    ASSERT_EQ(writes.size(), 1u);
                    EXPECT_EQ(writes[0].reg, RegMode);
                });
        }
    }
    pollTicks();

    // ---- the maintenance commands, their questions refused, then agreed
    prompt.refuse = true;
    act(
        "Save EEPROM refused", [&] { click("btSaveEE"); }, nothing);
    act(
        "Restore Defaults refused", [&] { click("btRestoreDefaults"); }, nothing);
    prompt.refuse = false;
    act(
        "Reset Encoder", [&] { click("btResetEncoder"); }, exactly({{4, RegEncoderReset, 0}}));
    {
        const int32_t comnd = context.ComndShadow;
        const int64_t status = (context.LastStatus | StatusErrorResetBit) & 0xFF;
        act(
            "Reset Errors", [&] { click("btResetErrors"); },
            exactly({{4, RegComnd, comnd | ComndErrorResetBit},
                     {4, RegFaults, FaultFlagsMask},
                     {4, RegStatus, status},
                     {4, RegPeakErrorCCW, 0},
                     {4, RegPeakErrorCW, 0},
                     {4, RegPeakVoltage, 0},
                     {4, RegPeakCurrent, 0},
                     {4, RegComnd, comnd},
                     {4, RegFaults, FaultFlagsMask}}));
    }
    pollTicks();
    act(
        "Save EEPROM", [&] { click("btSaveEE"); }, exactly({{4, RegEepromSave, SaveGuardWord}}));
    pollTicks();
    {
        std::vector<Write> asked;
        for (const RegisterValue& d : FactoryDefaults) asked.push_back({4, d.reg, d.value});
        asked.push_back({4, RegEepromSave, SaveGuardWord});
        asked.push_back({4, RegComnd, context.ComndShadow | ComndDriveResetBit});
        act(
            "Restore Defaults", [&] { click("btRestoreDefaults"); }, exactly(asked));
    }
    pollTicks();
    act(
        "Reset Drive", [&] { click("btResetDrive"); },
        exactly({{4, RegComnd, context.ComndShadow | ComndDriveResetBit}}));
    pollTicks();
    // The edits above are not saved when Restore Defaults is refused: its
    // refusal comes at its first question, which names them.
    const std::string restoreFirst = "Factory defaults: " + restoreDefaultsQuestion(4, false).toStdString();
    const std::string restoreFirstUnsaved = "Factory defaults: " + restoreDefaultsQuestion(4, true).toStdString();
    EXPECT_EQ(prompt.seen,
              (std::vector<std::string>{"Slave mode: Is there a one Master?", "Slave mode: Is there a one Master?",
                                        "EEPROM Save: Are you sure?", restoreFirstUnsaved, "EEPROM Save: Are you sure?",
                                        "EEPROM: Saved", restoreFirst, "Factory defaults: Are you sure?"}));

    // ---- the axes and the interfaces: a new axis gets the reset order, an
    // empty one is cleared without a write, axes 5 to 7 have no line at all
    for (int axis : {1, 2, 3}) {
        const int32_t comnd = context.ComndShadow;
        act(
            "axis " + std::to_string(axis), [&] { click(("OptionAxis" + std::to_string(axis)).c_str()); },
            exactly({{axis, RegComnd, comnd | ComndDriveResetBit}}));
        pollTicks();
        EXPECT_EQ(bench.driveShown(), axis != 3);
    }
    act(
        "interface PX7N", [&] { click("OptionPX7N"); }, nothing);
    act(
        "axis 5", [&] { click("OptionAxis5"); }, nothing);
    pollTicks(3);
    EXPECT_EQ(bench.statusLine(), noDriveLine(5, true)) << "says why";
    act(
        "interface PX4I", [&] { click("OptionPX4I"); }, nothing);
    act(
        "interface PX4N", [&] { click("OptionPX4N"); }, nothing);
    {
        const int32_t comnd = context.ComndShadow;
        act(
            "axis 4", [&] { click("OptionAxis4"); }, exactly({{4, RegComnd, comnd | ComndDriveResetBit}}));
    }
    pollTicks();
    ASSERT_TRUE(bench.driveShown());

    // ---- the step response window: two runs (auto reverse), then Done
    act(
        "Run Step Resp.", [&] { click("btStepResp"); }, nothing);
    child<QLineEdit>("EditFiledtNumberOfSamples")->setText("300");
    child<QLineEdit>("EditFieldStepSize")->setText("400");
    act(
        "Run Step", [&] { runStep(); }, exactly({{4, RegMove, 400}}));
    act(
        "Run Step reversed", [&] { runStep(); }, exactly({{4, RegMove, -400}}));
    act(
        "Auto Reverse off", [&] { click("CheckBoxAutoReverse"); }, nothing);
    act(
        "Run Step, not reversed", [&] { runStep(); }, exactly({{4, RegMove, 400}}));
    act(
        "Step Done", [&] { click("btStepDone"); }, nothing);
    pollTicks();

    // ---- the test profile window: each profile to its end, STOP, Done
    act(
        "Run Test Profile", [&] { click("btTestProfile"); }, nothing);
    child<QLineEdit>("EditFieldNumberOfCycles")->setText("40");
    child<QLineEdit>("EditFieldFractionPerLoop")->setText("10");
    child<QLineEdit>("EditFieldAccelPerLoop")->setText("1");
    act(
        "Enable Real Time Read", [&] { click("CheckBoxRealTime"); }, nothing); // its reads during a run
    const struct {
        const char* button;
        std::optional<int64_t> move;
    } profiles[] = {
        {"btRectangular", 10}, // then auto reverse
        {"btTrapezoid", std::nullopt},
        {"btSinusoid", std::nullopt},
    };
    for (const auto& p : profiles) {
        act(
            p.button,
            [&] {
                click(p.button);
                auto* window = child<fmTestProfile>("fmTestProfile");
                waitFor([&] { return !window->isRunning(); }, p.button);
            },
            profileRun(4, 1, p.move));
        pollTicks();
    }
    child<QLineEdit>("EditFieldNumberOfCycles")->setText("100000");
    act(
        "Rectangular, then STOP",
        [&] {
            click("btRectangular");
            waitFor([&] { return traceHasWriteOf(RegMove); }, "a first move");
            click("btStopProfile");
        },
        profileRun(4, 1));
    pollTicks();
    act(
        "Rectangular, then Done",
        [&] {
            click("btRectangular");
            waitFor([&] { return traceHasWriteOf(RegMove); }, "a first move");
            click("btDoneProfile");
        },
        profileRun(4, 1));
    EXPECT_TRUE(child<QWidget>("fmTestProfile")->isHidden());
    pollTicks();

    // ---- EXIT: the link closes (the bench writes its health lines)
    act(
        "EXIT", [&] { click("btExit"); }, nothing);
    const auto trace = bench.trace();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const TraceEntry& t) { return t.kind == 'H'; }));
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(), [](const TraceEntry& t) { return t.kind == 'X'; }));
    RecordProperty("actions", actions);
}

} // namespace
} // namespace zephan::test
