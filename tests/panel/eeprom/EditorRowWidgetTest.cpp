// The editor rows as the user and the poll reach them through the widgets.
#include "EditorCases.h"
#include "FrameFixture.h"

#include <QTest>

namespace zephan::test {
namespace {

// The text and bar rules as they run with "Write each keystroke" on; the
// default, typed text waiting for Enter, is WriteOnEnterTest's.
class EditorRowWidgets : public FrameFixture {
protected:
    // The base SetUp() creates the frame, so it must run before the setting is changed.
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->setWriteEachKeystroke(true);
    }
    // The bar placed as a reload would, with nothing written.
    void loadBar(int32_t reg, int value)
    {
        // While the reload is pending the session holds back writes, yet the bar's rule still runs
        // and brings the text into line. Without this the setValue() below would reach the drive
        // link.
        session.requestReload();
        bar(roleOf(reg))->setValue(value);
        session.reloadDone();
        link.forget();
    }
    // Builds the expected list for one register, so that a comparison with link.writes checks the
    // register, the values, their order and their number together.
    std::vector<FrameLink::Write> writesTo(int32_t reg, std::vector<int32_t> values) const
    {
        std::vector<FrameLink::Write> w;
        for (int32_t v : values) w.push_back({reg, v});
        return w;
    }
};

class TypedTexts : public EditorRowWidgets, public ::testing::WithParamInterface<TypedTextCase> {};

// For example, Kdi starts with its bar at 3 and gets the text "16": the field must show "15", the
// bar must stand at 15, and 15 must be written once.
TEST_P(TypedTexts, TextShowsAndWritesWhatTheRulesSay)
{
    const TypedTextCase& c = GetParam();
    loadBar(c.reg, c.barBefore);
    QLineEdit* field = edit(roleOf(c.reg));

    // With everything selected, insert() replaces the old text in one change, so the rules never
    // see an empty field or a half-typed number in between.
    field->selectAll();
    field->insert(QString::fromStdString(c.text)); // one edit, as typing over a selection or pasting

    EXPECT_EQ(field->text().toStdString(), c.textAfter);
    EXPECT_EQ(link.writes, writesTo(c.reg, c.writes));
    // With no write expected the bar must not have moved; otherwise it stands at the last value
    // written.
    EXPECT_EQ(bar(roleOf(c.reg))->value(), c.writes.empty() ? c.barBefore : c.writes.back());
    // FrameFixture sets CurrentAxis to 2, and the accesses must follow it.
    for (int32_t axis : link.axes) EXPECT_EQ(axis, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedTexts, ::testing::ValuesIn(typedTextCases()));

TEST_F(EditorRowWidgets, KeystrokesWriteEachNewValue)
{
    QLineEdit* kp = edit("Kp");
    kp->selectAll();
    QTest::keyClicks(kp, "250");
    EXPECT_EQ(link.writes, writesTo(RegKp, {2, 25, 250}));

    link.forget();
    QTest::keyClick(kp, Qt::Key_Backspace);
    QTest::keyClick(kp, Qt::Key_Backspace);
    QTest::keyClick(kp, Qt::Key_Backspace); // empty: no value, nothing written
    // Deleting goes from "250" to "25", "2" and then an empty field. The first two are new values
    // and are written; the last has no number, so the bar stays at 2.
    EXPECT_EQ(link.writes, writesTo(RegKp, {25, 2}));
    EXPECT_EQ(kp->text(), "");
    EXPECT_EQ(bar("Kp")->value(), 2);
    QTest::keyClick(kp, Qt::Key_Return); // the value held comes back
    EXPECT_EQ(kp->text(), "2");
    // Return only restores the text. The bar already holds 2, so there is no change to write.
    EXPECT_EQ(link.writes.size(), 2u);
}

TEST_F(EditorRowWidgets, ArrowAndPageStepsMoveByTheRowsSteps)
{
    for (const ParameterRow& row : ParameterRows) {
        SCOPED_TRACE(row.caption);
        QScrollBar* b = bar(roleOf(row.reg));
        QLineEdit* e = edit(roleOf(row.reg));
        loadBar(row.reg, 0);

        // The bar can't go below 0, so this step changes no value and must not show up among the
        // writes.
        b->triggerAction(QAbstractSlider::SliderSingleStepSub); // already at 0
        b->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        b->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The page step may run past the top in a row with a short range, so the expected value is
        // capped at the maximum. For Ki, steps of 5 and 50 give 5 and then 55.
        const int32_t afterSteps = std::min(row.smallStep + row.largeStep, row.max);
        EXPECT_EQ(link.writes, writesTo(row.reg, {row.smallStep, afterSteps}));
        EXPECT_EQ(e->text(), QString::number(afterSteps));

        // Starting one below the top, the first page step is cut to the maximum and written once;
        // the two steps after it change nothing and write nothing.
        loadBar(row.reg, row.max - 1);
        b->triggerAction(QAbstractSlider::SliderPageStepAdd); // stops at the top
        b->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        b->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(link.writes, writesTo(row.reg, {row.max}));
        EXPECT_EQ(e->text(), QString::number(row.max));
    }
}

TEST_F(EditorRowWidgets, MouseOnTheArrowAndTheTrackSteps)
{
    frame->show();
    // The clicks below go to positions computed from the bar's size, so the window must be on
    // screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QScrollBar* ki = bar("Ki");
    const QPoint rightArrow(ki->width() - 3, ki->height() / 2);
    // With the value near 0 the handle sits at the left, so three quarters along is track. A click
    // there is a page step: 5 from the arrow, then 5 + 50 = 55.
    const QPoint trackRightOfHandle(ki->width() * 3 / 4, ki->height() / 2);
    QTest::mouseClick(ki, Qt::LeftButton, {}, rightArrow);
    QTest::mouseClick(ki, Qt::LeftButton, {}, trackRightOfHandle);
    EXPECT_EQ(link.writes, writesTo(RegKi, {5, 55}));
    EXPECT_EQ(edit("Ki")->text(), "55");
}

TEST_F(EditorRowWidgets, NothingIsWrittenWhileAReloadIsPending)
{
    session.requestReload();
    QLineEdit* kd = edit("Kd");
    kd->selectAll();
    QTest::keyClicks(kd, "40000");
    bar("Cnt16Off")->triggerAction(QAbstractSlider::SliderPageStepAdd);

    // The log holds reads as well as writes, so the link was not touched at all, although text and
    // bar moved on as usual.
    EXPECT_TRUE(link.log.empty());
    EXPECT_EQ(kd->text(), "32767");
    EXPECT_EQ(bar("Kd")->value(), 32767);
    EXPECT_EQ(edit("Cnt16Off")->text(), "1000");
}

TEST_F(EditorRowWidgets, ReloadReadsEachRegisterRightBeforeItsBarAndShowsMagnitudes)
{
    // Notes bar changes in the same log as the register reads, which makes their order against
    // each other visible.
    for (const ParameterRow& row : ParameterRows)
        QObject::connect(bar(roleOf(row.reg)), &QScrollBar::valueChanged, frame.get(),
                         [this, &row](int v) { link.note("bar" + std::to_string(row.reg) + "=" + std::to_string(v)); });
    // The values try out the magnitude rule and its limits: -100 shows as 100, -32768 has a
    // magnitude one above the maximum and shows as 32767, and 200 is cut to Kdi's 15.
    link.registers = {{RegKp, -100}, {RegKi, 120},  {RegKd, -32768}, {RegKdi, 200},
                      {RegILim, 5},  {RegIFall, 2}, {RegStepMul, 1}, {RegCnt16Off, 1000}};
    session.requestReload();

    reloadEditors();

    // Each read stands directly before its own bar change, and there is no "W" entry: the pending
    // reload keeps the loaded values from being written back.
    EXPECT_EQ(link.log,
              (std::vector<std::string>{"R34", "bar34=100", "R36", "bar36=120", "R38", "bar38=32767", "R25", "bar25=15",
                                        "R27", "bar27=5", "R26", "bar26=2", "R19", "bar19=1", "R46", "bar46=1000"}));
    EXPECT_EQ(edit("Kp")->text(), "100");
    EXPECT_EQ(edit("Ki")->text(), "120");
    EXPECT_EQ(edit("Kd")->text(), "32767");
    EXPECT_EQ(edit("Kdi")->text(), "15");
    EXPECT_EQ(edit("Cnt16Off")->text(), "1000");
}

TEST_F(EditorRowWidgets, ClearSetsTextsToZeroInOrderAndWritesNothing)
{
    // Every row gets a value other than 0, because textChanged is raised only by a real change; a
    // row already at "0" would be absent from the log.
    reloadFrom({{RegKp, 100},
                {RegKi, 5},
                {RegKd, 7},
                {RegKdi, 3},
                {RegILim, 5},
                {RegIFall, 2},
                {RegStepMul, 1},
                {RegCnt16Off, 1000}});
    for (const ParameterRow& row : ParameterRows)
        QObject::connect(edit(roleOf(row.reg)), &QLineEdit::textChanged, frame.get(),
                         [this, &row] { link.note(roleOf(row.reg).toStdString()); });
    // Clearing moves the bars to 0, and without a pending reload those changes would be written to
    // the drive.
    session.requestReload();

    frame->clearDriveControls();

    // This order differs from the one in which reloadEditors() reads the rows. A "W" entry in
    // between would fail the comparison too.
    EXPECT_EQ(link.log, (std::vector<std::string>{"Kp", "Cnt16Off", "iFall", "iLim", "Kd", "Kdi", "Ki", "StepMul"}));
    for (const ParameterRow& row : ParameterRows) {
        EXPECT_EQ(edit(roleOf(row.reg))->text(), "0");
        EXPECT_EQ(bar(roleOf(row.reg))->value(), 0);
    }
}

TEST_F(EditorRowWidgets, RowsAreBuiltFromTheRegisterMap)
{
    for (const ParameterRow& row : ParameterRows) {
        SCOPED_TRACE(row.caption);
        QScrollBar* b = bar(roleOf(row.reg));
        EXPECT_EQ(b->minimum(), 0);
        EXPECT_EQ(b->maximum(), row.max);
        EXPECT_EQ(b->singleStep(), row.smallStep);
        EXPECT_EQ(b->pageStep(), row.largeStep);
        EXPECT_EQ(b->orientation(), Qt::Horizontal);
        EXPECT_EQ(edit(roleOf(row.reg))->text(), "0");
        auto* label = control<QLabel>("Label" + roleOf(row.reg));
        EXPECT_EQ(label->text().toStdString(), row.caption);
    }
}

} // namespace
} // namespace zephan::test
