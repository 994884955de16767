// The five maintenance buttons: their write sequences, their questions and
// what they do to the poll.
#include "PanelFixture.h"

#include "drive/DriveRegisterMap.h"
#include "panel/MaintenanceCommands.h"

#include <QPushButton>

using namespace zephan;
using namespace zephan::test;

namespace {

using Shown = ScriptedPrompt::Shown;

// One button click: the state set before it, the answers given to its questions in order, and what
// must follow. An empty writes list is a check too: the click must then leave the link untouched.
struct CommandCase {
    const char* name;
    const char* button;
    int32_t comndShadow;
    int32_t lastStatus;
    std::deque<bool> answers;
    std::vector<std::pair<int32_t, int32_t>> writes; // (register, value), all on axis 4
    bool asksForReload;                              // interval 1000 and ReloadPending
    std::vector<Shown> shown;
    int32_t lastStatusAfter;
};

// First what it overwrites, then the question it always asked.
const Shown RestoreFirstQuestion{'Y', restoreDefaultsQuestion(4, false), "Factory defaults"};
// Shares its text with the question of the EEPROM save; the title tells the two apart.
const Shown RestoreQuestion{'Q', "Are you sure?", "Factory defaults"};
const Shown SaveQuestion{'Q', "Are you sure?", "EEPROM Save"};
const Shown SavedNotice{'N', "Saved", "EEPROM"};

// The values follow from the starting state. Reset drive sends the command bits with 8 added: 96
// gives 104. Reset errors adds 4, so 224 goes out as 228 and returns to 224 near the end; it also
// sets bit 7 of the status, so 8 becomes 136 while 200 has it already. Restore defaults clears
// register 28 before the guard word goes to register 84, then ends with the same 104 as a drive
// reset. A No at either question leaves no write at all.
std::vector<CommandCase> commandCases()
{
    return {
        {"reset drive", "btResetDrive", 96, 0, {}, {{28, 104}}, true, {}, 0},
        {"reset drive, no bits", "btResetDrive", 0, 0, {}, {{28, 8}}, true, {}, 0},
        {"reset encoder", "btResetEncoder", 96, 0, {}, {{68, 0}}, false, {}, 0},
        {"reset errors",
         "btResetErrors",
         224,
         8,
         {},
         {{28, 228}, {23, 31}, {17, 136}, {44, 0}, {42, 0}, {52, 0}, {24, 0}, {28, 224}, {23, 31}},
         true,
         {},
         136},
        {"reset errors, bit 7 already set",
         "btResetErrors",
         0,
         200,
         {},
         {{28, 4}, {23, 31}, {17, 200}, {44, 0}, {42, 0}, {52, 0}, {24, 0}, {28, 0}, {23, 31}},
         true,
         {},
         200},
        {"restore defaults",
         "btRestoreDefaults",
         96,
         0,
         {true, true},
         {{34, 100},
          {36, 0},
          {38, 0},
          {46, 1000},
          {19, 1},
          {25, 3},
          {26, 2},
          {27, 5},
          {21, 26},
          {22, 28},
          {28, 0},
          {84, SaveGuardWord},
          {28, 104}},
         true,
         {RestoreFirstQuestion, RestoreQuestion},
         0},
        {"restore defaults, No to the first",
         "btRestoreDefaults",
         96,
         0,
         {false},
         {},
         false,
         {RestoreFirstQuestion},
         0},
        {"restore defaults cancelled",
         "btRestoreDefaults",
         96,
         0,
         {true, false},
         {},
         false,
         {RestoreFirstQuestion, RestoreQuestion},
         0},
        {"save EEPROM", "btSaveEE", 96, 0, {true}, {{84, SaveGuardWord}}, true, {SaveQuestion, SavedNotice}, 0},
        {"save EEPROM cancelled", "btSaveEE", 96, 0, {false}, {}, false, {SaveQuestion}, 0},
    };
}

// Runs each row on a panel of its own, so no register, answer or pending reload carries over to
// the next.
TEST(MaintenanceCommands, WriteSequences)
{
    for (const CommandCase& c : commandCases()) {
        Panel p;
        p.connect();
        // A panel starts with a reload pending. Without these two preconditions, a command that
        // forgot to ask for one would still pass.
        ASSERT_FALSE(p.context.ReloadPending);
        ASSERT_EQ(p.interval(), 100);
        // Set after connect(), whose poll fills both fields from the drive. No poll runs between
        // here and the click, so the command works from these values.
        p.context.ComndShadow = c.comndShadow;
        p.context.LastStatus = c.lastStatus;
        p.prompt.answers = c.answers;

        p.child<QPushButton>(c.button)->click();

        std::vector<LinkCall> expected;
        for (const auto& [reg, value] : c.writes) expected.push_back({'W', 4, reg, value});
        // The order of the writes counts as well as their values.
        EXPECT_EQ(p.link.calls, expected) << c.name; // no reads either
        EXPECT_EQ(p.prompt.shown, c.shown) << c.name;
        EXPECT_EQ(p.context.ReloadPending, c.asksForReload) << c.name;
        EXPECT_EQ(p.interval(), c.asksForReload ? 1000 : 100) << c.name;
        // Several commands write register 28, yet the shadow keeps its old bits until a poll reads
        // the register back.
        EXPECT_EQ(p.context.ComndShadow, c.comndShadow) << c.name;
        EXPECT_EQ(p.context.LastStatus, c.lastStatusAfter) << c.name;
        EXPECT_TRUE(p.timer1()->isActive()) << c.name;
    }
}

// Follows one command through to the next tick: the writes landed in the register table, so the
// reload reads back what restore defaults left there and brings the fast interval back.
TEST(MaintenanceCommands, ThePanelReloadsAfterACommand)
{
    Panel p;
    p.connect();
    // Both questions need a Yes; with a single No nothing would be written and there would be no
    // new values to read.
    p.prompt.answers = {true, true};
    p.child<QPushButton>("btRestoreDefaults")->click();
    p.link.calls.clear();
    p.window->poll();
    EXPECT_EQ(p.link.readRegisters().size(), 23u);
    EXPECT_EQ(p.link.count('W'), 0);
    // The inner parentheses keep the comma in {4, 28} from splitting the macro's argument.
    EXPECT_EQ(p.context.ComndShadow, (p.link.registers[{4, 28}])); // what the drive now holds
    // This 28 is the value the command wrote to register 22, not the register number 28 of the
    // line above.
    EXPECT_EQ(p.context.ConfigShadow, 28);
    EXPECT_EQ(p.context.LoopPeriodTicks, 5000);
    EXPECT_EQ(p.interval(), 100);
}

// Checks fragments, so the rest of the wording may change, but the overwritten tuning and the axis
// must be named in both forms.
TEST(MaintenanceCommands, TheFirstQuestionOfRestoreDefaultsSaysWhatIsOverwritten)
{
    for (const bool unsaved : {false, true}) {
        const QString question = restoreDefaultsQuestion(4, unsaved);
        EXPECT_TRUE(question.contains("the tuning saved there is overwritten")) << question.toStdString();
        EXPECT_TRUE(question.contains("axis 4")) << question.toStdString();
        // Comparing with the flag tests both directions: the warning appears with unsaved changes
        // and is absent without them.
        EXPECT_EQ(question.contains("the unsaved changes of axis 4 are lost"), unsaved) << question.toStdString();
    }
}

} // namespace
