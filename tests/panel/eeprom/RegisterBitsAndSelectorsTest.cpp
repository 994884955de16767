// The check boxes of registers 22 and 28 and the three selectors of register 21.
#include "FrameFixture.h"

#include <QTest>

namespace zephan::test {
namespace {

using Log = std::vector<std::string>;

// 26 is binary 00 011 010: mode 0, loop period code 3 (625 x 2^3 = 5000 ticks, 1 ms) and
// interpolation code 2 (2^2 = 4 points). Many expected values further down follow from these three
// fields.
const std::map<int32_t, int32_t> Drive = {{RegMode, 26}, {RegConfig, 28}, {RegComnd, 0}};

class RegisterBits : public FrameFixture {};

// Each click must flip one bit of the shadow and write the whole byte: with 28 held, bit 7 gives
// 28 + 128 = 156, and a second click gives 28 again. In the last case 0x47 is 71 and bit 5 adds
// 32, giving 103, so the bits without a click survive.
TEST_F(RegisterBits, ABoxChangesItsBitInTheShadowAndWritesTheShadow)
{
    struct Case {
        const char* box;
        int32_t config;
        int32_t comnd;
        Log clicks; // each click toggles
    };
    const Case cases[] = {
        {"CheckBoxConfigB7", 28, 0, {"W22=156", "W22=28"}},    {"CheckBoxConfigB3", 0, 0, {"W22=8"}},
        {"CheckBoxConfigB0", 0xFE, 0, {"W22=255", "W22=254"}}, {"CheckBoxComndB7", 28, 0, {"W28=128", "W28=0"}},
        {"CheckBoxComndB5", 0, 0x47, {"W28=103", "W28=71"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        reloadFrom({{RegMode, 26}, {RegConfig, c.config}, {RegComnd, c.comnd}});
        QCheckBox* b = box(c.box);
        // One click per expected entry, so a click that wrote twice or not at all would make the
        // logs differ.
        for (size_t i = 0; i < c.clicks.size(); ++i) QTest::mouseClick(b, Qt::LeftButton);
        // A register read would appear as an R entry, so this also shows that the clicks work from
        // the shadow.
        EXPECT_EQ(link.log, c.clicks);
        EXPECT_EQ(context.ConfigShadow, link.registers[RegConfig]);
        EXPECT_EQ(context.ComndShadow, link.registers[RegComnd]);
        for (int32_t axis : link.axes) EXPECT_EQ(axis, 2);
    }
}

TEST_F(RegisterBits, ABoxDoesNotReadItsRegister)
{
    reloadFrom(Drive);
    // The shadow still holds 28, so setting bit 6 must write 28 + 64 = 92; a box that read the
    // register first would log R22 and write 1 + 64 = 65.
    link.registers[RegConfig] = 1; // changed by the drive since the load
    box("CheckBoxConfigB6")->click();
    EXPECT_EQ(link.log, (Log{"W22=92"}));
}

TEST_F(RegisterBits, ABoxClickedWhileAReloadIsPendingChangesNothing)
{
    reloadFrom(Drive);
    // Must come after the load, which fills the shadows with the 28 and 0 that the clicks have to
    // leave alone.
    session.requestReload();
    box("CheckBoxConfigB7")->click();
    box("CheckBoxComndB6")->click();
    EXPECT_TRUE(link.log.empty());
    EXPECT_EQ(context.ConfigShadow, 28);
    EXPECT_EQ(context.ComndShadow, 0);

    loadDriveControls(); // the next reload shows the drive again
    EXPECT_FALSE(box("CheckBoxConfigB7")->isChecked());
    EXPECT_FALSE(box("CheckBoxComndB6")->isChecked());
}

struct PickCase {
    const char* what;
    int32_t reg21;
    const char* selector;
    int entry;
    std::deque<bool> answers;
    Log log;
    // The entry left in the selector. It differs from the picked one when the slave question is
    // answered No: entry 2 is picked and entry 0 is shown.
    int shown;
    int32_t ticks;  // LoopPeriodTicks afterwards (5000 from the load of code 3)
    int32_t points; // InterpolPoints afterwards (4 from the load of code 2)
};

// GoogleTest prints a parameter with this operator, so a failing case is named by its text instead
// of a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const PickCase& c) { return os << c.what; }

// FrameFixture is already a test fixture, so just the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class SelectorPicks : public FrameFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(SelectorPicks, APickReadsRegister21AndWritesOneFieldBack)
{
    const PickCase& c = GetParam();
    reloadFrom({{RegMode, c.reg21}, {RegConfig, 0}, {RegComnd, 0}});
    // Set before the pick, because the selector's handler runs inside setCurrentIndex and takes
    // its answer there.
    prompt.answers = c.answers;

    selector(c.selector)->setCurrentIndex(c.entry);

    EXPECT_EQ(link.log, c.log);
    EXPECT_EQ(selector(c.selector)->currentIndex(), c.shown);
    EXPECT_EQ(context.LoopPeriodTicks, c.ticks);
    EXPECT_EQ(context.InterpolPoints, c.points);
    EXPECT_TRUE(prompt.answers.empty()) << "a scripted answer was not asked for";
}

// Each written value keeps the two fields that were not picked. From 26, loop code 4 gives 4 x 8 +
// 2 = 34 and interpolation code 7 gives 24 + 7 = 31. 0xDF holds mode bits 192, loop code 3 and
// interpolation code 7, so loop code 0 leaves 192 + 7 = 199. Master adds 128 (154) and slave 192
// (218). Answering No from master writes 26, so the drive ends in mode 0 and not back in master.
// Loop code 7 means 65536 ticks, not 625 x 2^7 = 80000. Mode picks log no ShowLoopInfo.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorPicks,
    ::testing::Values(
        PickCase{"2 ms", 26, "PopupMenuServoLoopTime", 4, {}, {"R21", "W21=34", "ShowLoopInfo"}, 4, 10000, 4},
        PickCase{"8 ms", 26, "PopupMenuServoLoopTime", 6, {}, {"R21", "W21=50", "ShowLoopInfo"}, 6, 40000, 4},
        PickCase{"13.1072 ms", 26, "PopupMenuServoLoopTime", 7, {}, {"R21", "W21=58", "ShowLoopInfo"}, 7, 65536, 4},
        PickCase{"125 us keeps mode and interpolation",
                 0xDF,
                 "PopupMenuServoLoopTime",
                 0,
                 {},
                 {"R21", "W21=199", "ShowLoopInfo"},
                 0,
                 625,
                 128},
        PickCase{"128 points", 26, "PopupMenuSPIinterpol", 7, {}, {"R21", "W21=31", "ShowLoopInfo"}, 7, 5000, 128},
        PickCase{"1 point", 26, "PopupMenuSPIinterpol", 0, {}, {"R21", "W21=24", "ShowLoopInfo"}, 0, 5000, 1},
        PickCase{"master", 26, "PopupMenuMode", 1, {}, {"R21", "W21=154"}, 1, 5000, 4},
        PickCase{"step and dir from master", 154, "PopupMenuMode", 0, {}, {"R21", "W21=26"}, 0, 5000, 4},
        PickCase{"slave answered Yes", 26, "PopupMenuMode", 2, {true}, {"R21", "W21=218"}, 2, 5000, 4},
        PickCase{"slave answered No", 154, "PopupMenuMode", 2, {false}, {"R21", "W21=26"}, 0, 5000, 4}));

TEST_F(FrameFixture, SlaveQuestionHasItsTextAndTitle)
{
    reloadFrom(Drive);
    prompt.answers = {true};
    selector("PopupMenuMode")->setCurrentIndex(2);
    // An ASSERT, since the lines below index the first question and must not run without one.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Is there a one Master?");
    EXPECT_EQ(prompt.shown[0].title, "Slave mode");
}

TEST_F(FrameFixture, APickByKeyboardWrites)
{
    reloadFrom(Drive); // "1 ms" shown
    // The key moves the selector from entry 3 to entry 4, hence the write of 4 x 8 + 2 = 34.
    QTest::keyClick(selector("PopupMenuServoLoopTime"), Qt::Key_Down);
    EXPECT_EQ(link.log, (Log{"R21", "W21=34", "ShowLoopInfo"}));
}

TEST_F(FrameFixture, PicksWhileAReloadIsPendingOnlyFollowTheEntryShown)
{
    reloadFrom(Drive);
    session.requestReload();
    selector("PopupMenuMode")->setCurrentIndex(2); // no question
    selector("PopupMenuServoLoopTime")->setCurrentIndex(7);
    selector("PopupMenuSPIinterpol")->setCurrentIndex(0);
    // One entry each from the loop time and interpolation picks, with no R21 or W21. The ticks and
    // points below therefore come from the picked entries 7 and 0, not from the register.
    EXPECT_EQ(link.log, (Log{"ShowLoopInfo", "ShowLoopInfo"}));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(context.LoopPeriodTicks, 65536);
    EXPECT_EQ(context.InterpolPoints, 1);
}

TEST_F(FrameFixture, LoadSetsShadowsSelectorsAndBoxesInOrderWithoutWriting)
{
    const std::vector<QString> boxes = {"CheckBoxComndB7",  "CheckBoxComndB6",  "CheckBoxComndB5",  "CheckBoxConfigB7",
                                        "CheckBoxConfigB6", "CheckBoxConfigB5", "CheckBoxConfigB4", "CheckBoxConfigB3",
                                        "CheckBoxConfigB2", "CheckBoxConfigB1", "CheckBoxConfigB0"};
    // The boxes note their changes in the link's own log, so one comparison also covers their
    // order after the register reads. The toggled signal fires on a real change only, so a box
    // must go from unchecked to checked to appear.
    for (const QString& name : boxes)
        QObject::connect(box(name), &QCheckBox::toggled, frame.get(), [this, name] { link.note(name.toStdString()); });
    link.registers = {{RegMode, 26}, {RegConfig, 0xFF}, {RegComnd, 0xFF}};
    // Without a pending reload, the handlers that run while the controls are filled would write
    // the values back to the drive.
    session.requestReload();

    loadDriveControls();

    Log expected = {"R21", "R22", "R28", "ShowLoopInfo", "ShowLoopInfo"};
    for (const QString& name : boxes) expected.push_back(name.toStdString());
    EXPECT_EQ(link.log, expected);
    EXPECT_EQ(context.ConfigShadow, 0xFF);
    EXPECT_EQ(context.ComndShadow, 0xFF);
    EXPECT_EQ(selector("PopupMenuMode")->currentText(), "Step&Dir with SPI");
    EXPECT_EQ(selector("PopupMenuServoLoopTime")->currentText(), "1 ms");
    EXPECT_EQ(selector("PopupMenuSPIinterpol")->currentText(), "4 points");
    EXPECT_EQ(context.LoopPeriodTicks, 5000);
    EXPECT_EQ(context.InterpolPoints, 4);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FrameFixture, LoadShowsTheModeOfEachCode)
{
    // Bits 7-6 choose the entry: 00 and 01 both show entry 0, 10 shows entry 1 and 11 shows entry
    // 2.
    const std::pair<int32_t, int> cases[] = {{26, 0}, {128 | 26, 1}, {192 | 26, 2}, {64 | 26, 0}};
    for (const auto& [reg21, entry] : cases) {
        reloadFrom({{RegMode, reg21}, {RegConfig, 0}, {RegComnd, 0}});
        EXPECT_EQ(selector("PopupMenuMode")->currentIndex(), entry) << reg21;
    }
    // Showing slave mode from a load must not ask the question that a pick by the user asks.
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FrameFixture, ClearBlanksEverythingAndWritesNothing)
{
    // The boxes start checked and Kp nonzero, so a control that clearing missed would show. 0xE0
    // sets bits 7 to 5, the three command boxes.
    reloadFrom({{RegMode, 0xFF}, {RegConfig, 0xFF}, {RegComnd, 0xE0}, {RegKp, 100}});
    session.requestReload();

    frame->clearDriveControls();

    EXPECT_TRUE(link.log.empty());
    for (const char* name : {"PopupMenuMode", "PopupMenuServoLoopTime", "PopupMenuSPIinterpol"})
        EXPECT_EQ(selector(name)->currentIndex(), -1) << name;
    for (QCheckBox* b : frame->findChildren<QCheckBox*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(edit("Kp")->text(), "0");
    // Loop code 7 and interpolation code 7 from the load outlive the clearing, and so do both
    // shadows: blank controls do not reset the context.
    EXPECT_EQ(context.LoopPeriodTicks, 65536);
    EXPECT_EQ(context.InterpolPoints, 128);
    EXPECT_EQ(context.ConfigShadow, 0xFF);
    EXPECT_EQ(context.ComndShadow, 0xE0);

    session.reloadDone(); // removing a selection by hand runs nothing either
    selector("PopupMenuMode")->setCurrentIndex(-1);
    EXPECT_TRUE(link.log.empty());
}

TEST_F(FrameFixture, ControlsCarryTheirCaptions)
{
    EXPECT_EQ(frame->title(), "EEPROM registers");
    const auto captionOf = [this](const QString& name) { return box(name)->text().toStdString(); };
    // The caption tables run from the highest bit down, so index 0 belongs to the box of bit 7.
    for (size_t i = 0; i < ConfigBits.size(); ++i)
        EXPECT_EQ(captionOf(QString("CheckBoxConfigB%1").arg(7 - i)), ConfigBits[i].caption);
    for (size_t i = 0; i < ComndBits.size(); ++i)
        EXPECT_EQ(captionOf(QString("CheckBoxComndB%1").arg(7 - i)), ComndBits[i].caption);
    EXPECT_EQ(box("CheckBoxComndB5")->toolTip(), "Use this flag only in Step&Dir mode!");
    EXPECT_EQ(selector("PopupMenuServoLoopTime")->count(), 8);
    EXPECT_EQ(selector("PopupMenuSPIinterpol")->itemText(7), "128 points");
    EXPECT_EQ(selector("PopupMenuMode")->itemText(2), "SPI only - Slave");
}

} // namespace
} // namespace zephan::test
