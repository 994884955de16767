// The record of unsaved changes kept per axis, as the person meets it: a
// copy onto another axis, the offer to save it there, an axis change that
// would reset an axis holding unsaved values, a save or reset on one axis
// beside another, and the way out.
#include "PanelFixture.h"

#include "drive/DriveRegisterMap.h"
#include "panel/ParameterSetCommands.h"
#include "profiles/fmTestProfile.h"
#include "support/ScriptedParameterDialogs.h"
#include "support/StderrCapture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace zephan;
using namespace zephan::test;

namespace {

// The panel with drives on axes 1 and 4, and the copy command working on the same session. The
// commands hold on to both the session and the dialogs, so those two are declared first and
// destroyed last.
struct Desk {
    Panel p;
    ScriptedParameterDialogs dialogs;
    ParameterSetCommands commands{p.session, dialogs};

    Desk()
    {
        // The Kp values of the two axes must differ, or a copy from 4 to 1 would find nothing to
        // write. All registers are set before connect, whose poll reads axis 4 and which then
        // forgets the calls made so far.
        putDrive(p.link, 1, 6301, 3);
        p.link.set(1, RegKp, 100);
        p.link.set(4, RegKp, 250);
        p.connect(); // axis 4, Kp 250
    }
    // Scripts the whole dialogue in advance: source and target axis, consent to the write, and the
    // answer to the offer to save. Axis 4 stays selected throughout, so what the copy leaves
    // unsaved belongs to an axis that is not selected.
    void copyFourToOne(bool takeOffer)
    {
        dialogs.axes = AxisPair{4, 1};
        dialogs.agreeToWrite = true;
        dialogs.takeSaveOffer = takeOffer;
        commands.copyToAxis();
    }
    // A scroll bar signals only a changed value, so 300 has to differ from the 250 set for this
    // axis; otherwise no edit would take place.
    void editKpOnFour() { p.child<QScrollBar>("ScrollBarKp")->setValue(300); }
    void click(const char* name) { p.child<QAbstractButton>(name)->click(); }
    // The writes to one register of one axis since connect, in the order they went out.
    std::vector<LinkCall> writesOn(int32_t axis, int32_t reg) const
    {
        std::vector<LinkCall> w;
        for (const LinkCall& c : p.link.writes())
            if (c.axis == axis && c.reg == reg) w.push_back(c);
        return w;
    }
};

// One course of action and the state it must leave behind. The lists are compared whole, so their
// order counts, and an empty list states that nothing of the kind happened.
struct Case {
    const char* name;
    std::function<void(Desk&)> act;
    std::deque<bool> answers;
    std::vector<QString> asked;        // the questions, in order
    std::vector<int32_t> unsavedAfter; // the axes holding unsaved changes
    int32_t axisAfter;
    std::vector<int32_t> savedOn; // axes whose drive got the EEPROM save order
    std::vector<int32_t> resetOn; // axes whose drive got the reset order
};

// Selecting an axis resets the drive being selected, not the one being left, so the question is
// about the target axis.
const QString SelectOne = "Selecting axis 1 resets its drive. Discard the unsaved changes of axis 1?";

TEST(UnsavedPerAxis, CopySelectSaveAndResetKeepEachAxisApart)
{
    const Case cases[] = {
        {"copy, offer declined", [](Desk& d) { d.copyFourToOne(false); }, {}, {}, {1}, 4, {}, {}},
        {"copy, offer taken: saved on axis 1, axis 4 still selected",
         [](Desk& d) { d.copyFourToOne(true); },
         {},
         {},
         {},
         4,
         {1},
         {}},
        {"copy, then axis 1 picked, No keeps it",
         [](Desk& d) {
             // The copy itself asks nothing through the prompt, so the scripted No goes to the
             // axis change. It keeps both the selection and the unsaved mark.
             d.copyFourToOne(false);
             d.click("OptionAxis1");
         },
         {false},
         {SelectOne},
         {1},
         4,
         {},
         {}},
        {"copy, then axis 1 picked, Yes resets it",
         [](Desk& d) {
             // The reset drops the copied values on axis 1, so its mark goes too and no axis is
             // left unsaved.
             d.copyFourToOne(false);
             d.click("OptionAxis1");
         },
         {true},
         {SelectOne},
         {},
         1,
         {},
         {1}},
        {"an edit on axis 4 is kept while axis 2 is picked",
         [](Desk& d) {
             // Leaving axis 4 does not touch its drive, so its edit survives unasked. Axis 2 holds
             // no changes and is therefore reset without a question.
             d.editKpOnFour();
             d.click("OptionAxis2");
         },
         {},
         {},
         {4},
         2,
         {},
         {2}},
        {"coming back to axis 4 asks about axis 4",
         [](Desk& d) {
             // The first change asks nothing and resets axis 2; the single No is used up by the
             // return to axis 4, which therefore gets no reset and leaves axis 2 selected.
             d.editKpOnFour();
             d.click("OptionAxis2");
             d.click("OptionAxis4");
         },
         {false},
         {"Selecting axis 4 resets its drive. Discard the unsaved changes of axis 4?"},
         {4},
         2,
         {},
         {2}},
        {"Save EEPROM on axis 4 leaves the copy on axis 1 unsaved",
         [](Desk& d) {
             // Both axes are unsaved at this point. The save order goes to the selected axis only
             // and clears only that axis's mark.
             d.copyFourToOne(false);
             d.editKpOnFour();
             d.click("btSaveEE");
         },
         {true},
         {"Are you sure?"},
         {1},
         4,
         {4},
         {}},
        {"Reset Drive on axis 4 asks about axis 4 alone",
         [](Desk& d) {
             // Axis 1 is unsaved as well, but its drive is not reset, so the question leaves it
             // out and its mark stays.
             d.copyFourToOne(false);
             d.editKpOnFour();
             d.click("btResetDrive");
         },
         {true},
         {"Discard the unsaved changes of axis 4?"},
         {1},
         4,
         {},
         {4}},
        {"EXIT names every axis holding unsaved changes",
         [](Desk& d) {
             // Leaving the program concerns every axis, so one question names them together; the
             // No leaves both marks as they were.
             d.copyFourToOne(false);
             d.editKpOnFour();
             d.click("btExit");
         },
         {false},
         {"Discard the unsaved changes of axes 1 and 4?"},
         {1, 4},
         4,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        d.p.prompt.answers = c.answers;
        c.act(d);

        std::vector<QString> asked;
        // Notices are left out, so a case lists only what the person had to answer.
        for (const auto& shown : d.p.prompt.shown)
            if (shown.kind != 'N') asked.push_back(shown.text);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(d.p.session.unsaved().axes(), c.unsavedAfter);
        EXPECT_EQ(d.p.session.axis(), c.axisAfter);
        // A click moves the radio button's check by itself, so a declined change must put it back.
        // The session's axis alone would not show a button left on the wrong axis.
        EXPECT_TRUE(d.p.child<QRadioButton>(qPrintable(QStringLiteral("OptionAxis%1").arg(c.axisAfter)))->isChecked());
        for (int32_t axis : {1, 2, 4}) {
            const bool saved = std::find(c.savedOn.begin(), c.savedOn.end(), axis) != c.savedOn.end();
            EXPECT_EQ(d.writesOn(axis, RegEepromSave).size(), saved ? 1u : 0u) << "axis " << axis;
            const bool reset = std::find(c.resetOn.begin(), c.resetOn.end(), axis) != c.resetOn.end();
            // The command register carries more than the reset, so only writes with the reset bit
            // set are counted; other orders to that register do not disturb the result.
            std::vector<LinkCall> orders;
            for (const LinkCall& w : d.writesOn(axis, RegComnd))
                if (w.value & ComndDriveResetBit) orders.push_back(w);
            EXPECT_EQ(orders.size(), reset ? 1u : 0u) << "axis " << axis;
        }
        // The offer follows the axis that was copied to, although axis 4 is the one selected.
        // Cases without a copy make no offer and skip this check.
        if (!d.dialogs.saveOffers.empty()) {
            EXPECT_EQ(d.dialogs.saveOffers, (std::vector<int32_t>{1}));
        }
        d.p.prompt.answers = {true, true}; // the window may close
    }
}

// The question of an axis change or of Reset Drive is open (a message box's
// event loop runs) when a timer starts a profile run: the handler holds the
// link while it asks, so the start is refused and the window says why, and
// the confirmed reset order reaches the axis asked about.
TEST(UnsavedPerAxis, ARunStartedWhileTheQuestionIsOpenIsRefused)
{
    // Each preparation leaves unsaved changes on the axis that is about to be reset. Without them
    // no question would open, and the code meant to run during it would never be called.
    const struct {
        const char* name;
        std::function<void(Desk&)> prepare, act;
        int32_t axisAfter;
    } cases[] = {
        {"Reset Drive", [](Desk& d) { d.editKpOnFour(); }, [](Desk& d) { d.click("btResetDrive"); }, 4},
        {"selecting axis 1", [](Desk& d) { d.copyFourToOne(false); }, [](Desk& d) { d.click("OptionAxis1"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        c.prepare(d);
        d.click("btTestProfile");
        fmTestProfile* profile = d.p.window->testProfileWindow();
        ASSERT_NE(profile, nullptr);
        bool timerFired = false;
        // Stands in for the open message box: the wait runs an event loop, in which the zero timer
        // fires while the handler is still waiting for its answer.
        d.p.prompt.whileAsking = [&] {
            QTimer::singleShot(0, profile, [&] {
                namedChild<QPushButton>(profile, "btRectangular")->click();
                // Set only after the click has returned, so the wait ends when the attempted start
                // is over, not when it begins.
                timerFired = true;
            });
            // A failed assertion here leaves only this lambda, not the test, which is why
            // timerFired is checked again after the action.
            ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 5000));
        };
        d.p.prompt.answers = {true};
        // Counted after the preparation and the opening of the profile window, so their traffic
        // stays out of the calls examined below.
        const size_t before = d.p.link.locked([&] { return d.p.link.calls.size(); });
        c.act(d);
        // The hook refers to locals of this round that are gone before d is destroyed, so it must
        // not be left for a question asked later.
        d.p.prompt.whileAsking = nullptr;

        EXPECT_TRUE(timerFired);
        EXPECT_FALSE(profile->isRunning()) << "the run started while the question was open";
        EXPECT_EQ(namedChild<QLabel>(profile, "lblRunStatus")->text(),
                  "The link is busy (panel command): no profile was started.");
        EXPECT_EQ(d.p.session.axis(), c.axisAfter);
        // The new calls are copied out under the link's lock, and the checks below work on the
        // copy.
        const std::vector<LinkCall> calls = d.p.link.locked([&] {
            return std::vector<LinkCall>(d.p.link.calls.begin() + std::ptrdiff_t(before), d.p.link.calls.end());
        });
        // An assertion, because the lines below index the first call. A count of one also shows
        // that neither the refused profile nor a poll tick reached the link.
        ASSERT_EQ(calls.size(), 1u) << "the reset order alone";
        EXPECT_EQ(calls[0].kind, 'W');
        EXPECT_EQ(calls[0].axis, c.axisAfter);
        EXPECT_EQ(calls[0].reg, RegComnd);
        EXPECT_TRUE(calls[0].value & ComndDriveResetBit);
        d.p.prompt.answers = {true, true}; // the window may close
    }
}

// A copy whose offer was closed stays unsaved on axis 1: copying again finds
// nothing to write, and offers the save until it is taken.
TEST(UnsavedPerAxis, CopyingAgainOffersTheSaveWhileTheAxisHoldsUnsavedChanges)
{
    Desk d;
    const QString held = "Axis 1 already holds these values: nothing was written.";
    d.copyFourToOne(false);
    // The starting point for the rounds below: the first copy wrote Kp once, and closing its offer
    // left axis 1 unsaved.
    ASSERT_EQ(d.writesOn(1, RegKp).size(), 1u);
    ASSERT_EQ(d.p.session.unsaved().axes(), (std::vector<int32_t>{1}));

    struct Again {
        const char* name;
        bool takeOffer;
        std::vector<int32_t> offers; // all so far
        size_t saves;
        std::vector<int32_t> unsavedAfter;
    };
    // Offers and saves are running totals. The first copy already made one offer, so the first
    // round ends at two and the second at three with one save. In the last round axis 1 is saved
    // and both totals stand still.
    const Again agains[] = {
        {"Close again: still unsaved", false, {1, 1}, 0, {1}},
        {"the offer taken: saved", true, {1, 1, 1}, 1, {}},
        {"saved: nothing to offer", true, {1, 1, 1}, 1, {}},
    };
    for (const Again& a : agains) {
        SCOPED_TRACE(a.name);
        // The list of messages keeps growing, so its old length is the index of the first message
        // of this round; the assertion after the copy makes sure that entry exists.
        const size_t told = d.dialogs.told.size();
        d.copyFourToOne(a.takeOffer);
        ASSERT_GT(d.dialogs.told.size(), told);
        EXPECT_TRUE(d.dialogs.told[told].text.startsWith(held)) << d.dialogs.told[told].text.toStdString();
        EXPECT_EQ(d.dialogs.saveOffers, a.offers);
        EXPECT_EQ(d.writesOn(1, RegKp).size(), 1u) << "nothing written again";
        EXPECT_EQ(d.writesOn(1, RegEepromSave).size(), a.saves);
        EXPECT_EQ(d.p.session.unsaved().axes(), a.unsavedAfter);
    }
    // The one preview comes from the first copy; the three rounds after it had no difference to
    // show.
    EXPECT_EQ(d.dialogs.previews.size(), 1u) << "no table of changes without a change";
    d.p.prompt.answers = {true, true}; // the window may close
}

TEST(UnsavedPerAxis, TheOfferSavesNothingWhenTheDriveWrittenToIsGone)
{
    Desk d;
    d.dialogs.axes = AxisPair{4, 1};
    d.dialogs.agreeToWrite = true;
    d.dialogs.takeSaveOffer = true;
    // The drive on axis 1 stops answering between the copy and the save.
    d.p.link.onWrite = [&d](const LinkCall& call) {
        // Kp on axis 1 is written in the course of the copy, so from then on its model register
        // reads 0, which counts as no drive, and the save offered afterwards must find that out
        // for itself.
        if (call.axis == 1 && call.reg == RegKp) d.p.link.set(1, RegModel, 0);
    };
    d.commands.copyToAxis();
    EXPECT_TRUE(d.writesOn(1, RegEepromSave).empty());
    // The person took the offer, so the missing save has to be reported as a problem and not
    // passed over.
    EXPECT_TRUE(d.dialogs.last().problem);
    d.p.prompt.answers = {true};
}

TEST(UnsavedPerAxis, TheMarkerNamesTheOtherAxesHoldingChanges)
{
    Desk d;
    auto* marker = d.p.child<QLabel>("lblUnsavedChanges");
    // The window is not shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the marker itself was switched off.
    EXPECT_TRUE(marker->isHidden());
    d.copyFourToOne(false);
    EXPECT_FALSE(marker->isHidden());
    // While the selected axis 4 is unchanged, the text names axis 1 outright. Once axis 4 has
    // changes too, they are meant without a number and axis 1 moves into the brackets.
    EXPECT_EQ(marker->text(), "Unsaved changes on axis 1");
    d.editKpOnFour();
    EXPECT_EQ(marker->text(), "Unsaved changes (also axis 1)");
    d.p.prompt.answers = {true, true};
}

// No answers are scripted, since a signal leaves nobody to ask. The window closes at once in both
// rounds, and the loss that threatens is told on stderr instead.
TEST(UnsavedPerAxis, ASignalClosesWithoutAQuestionAndNamesTheAxesOnStderr)
{
    for (const bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved);
        Desk d;
        if (unsaved) {
            d.copyFourToOne(false);
            d.editKpOnFour();
        }
        const std::string said = stderrOf([&] { d.p.window->closeWithoutQuestion(); });
        // A notice is allowed, but the last entry must not be a question.
        EXPECT_TRUE(d.p.prompt.shown.empty() || d.p.prompt.shown.back().kind == 'N') << "no question";
        EXPECT_FALSE(d.p.session.isOpen());
        // With nothing unsaved the output must be empty, so an ordinary end by signal stays
        // silent.
        EXPECT_EQ(said, unsaved ? "zephan: closed by a signal; the drives on axes 1 and 4 keep changes not saved to "
                                  "EEPROM in RAM until reset or switched off\n"
                                : "");
    }
}

} // namespace
