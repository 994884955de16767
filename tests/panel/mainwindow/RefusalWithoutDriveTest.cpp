// Commands that act on the drive refuse, in the window, when the poll found
// no drive on the axis or one whose answers come garbled, and write nothing.
#include "PanelFixture.h"

#include "drive/DriveRefusal.h"
#include "drive/DriveRegisterMap.h"
#include "profiles/fmTestProfile.h"
#include "steptest/PlotPicture.h"
#include "steptest/fmStepResponse.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

// The text of the message box that `act` leaves open, closed at once.
QString boxText(const std::function<void()>& act)
{
    // The box has to be opened without blocking: the search below starts only once act has
    // returned, and a box running its own event loop would hold it up.
    act();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // topLevelWidgets also lists hidden windows, so a box already dismissed but not yet
        // deleted is passed over.
        if (box && box->isVisible()) {
            // The text is copied out before accept closes the box, since closing may lead to its
            // deletion.
            const QString text = box->text();
            box->accept();
            return text;
        }
    }
    // No expected refusal reads like this, so a command that stays silent fails the comparison
    // instead of passing with an empty text.
    return QStringLiteral("(no box)");
}

// The name is also the key by which the first test finds the ending it expects, so a new command
// needs an entry in that table too.
struct Command {
    const char* name;
    // Clicks it and gives the text the window showed for it.
    std::function<QString(Panel&)> run;
};

QString clickIn(QWidget* window, const char* button)
{
    return boxText([&] { namedChild<QPushButton>(window, QString::fromLatin1(button))->click(); });
}

std::vector<Command> commands()
{
    // The inner lambda outlives this call, so it takes the button name by value; the name is a
    // string literal, and copying the pointer is enough.
    auto profile = [](const char* button) {
        return [button](Panel& p) {
            p.child<QPushButton>("btTestProfile")->click();
            return clickIn(p.window->testProfileWindow(), button);
        };
    };
    return {
        {"Save EEPROM",
         [](Panel& p) {
             // The refusal is read as the last thing the prompt showed, so a question asked before
             // it does not get in the way.
             p.prompt.answers = {true};
             p.child<QPushButton>("btSaveEE")->click();
             return p.prompt.shown.empty() ? QString() : p.prompt.shown.back().text;
         }},
        {"Restore Defaults",
         [](Panel& p) {
             p.prompt.answers = {true, true};
             p.child<QPushButton>("btRestoreDefaults")->click();
             return p.prompt.shown.empty() ? QString() : p.prompt.shown.back().text;
         }},
        {"Run Step",
         [](Panel& p) {
             p.child<QPushButton>("btStepResp")->click();
             fmStepResponse* step = p.window->stepResponseWindow();
             namedChild<QPushButton>(step, "btRunStep")->click();
             // A refused run holds no lease and passes at once; a real one is waited out, so that
             // the picture is read only after the lease is given back.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !p.session.leased(); }, 60000)); // the run's worker
             // value(0) yields an empty text when nothing was printed, where plain indexing would
             // run out of range.
             return step->findChild<PlotPicture*>()->printed().value(0);
         }},
        {"rectangular profile", profile("btRectangular")},
        {"sinusoidal profile", profile("btSinusoid")},
        {"trapezoidal profile", profile("btTrapezoid")},
    };
}

TEST(RefusalWithoutDrive, NoDriveOrGarbledWritesNothingAndSaysSo)
{
    struct Axis {
        const char* name;
        int32_t model; // what register 56 of axis 4 answers
        const char* says;
    };
    // Both 0 and -1 count as no drive at all, while 12602 is an answer that matches no known model
    // and is therefore quoted in the message.
    const Axis axes[] = {
        {"no drive", 0, "No drive on axis 4: "},
        {"no drive, line high", -1, "No drive on axis 4: "},
        {"garbled", 12602, "The drive on axis 4 answers garbled (model code 12602): "},
    };
    // The whole message is the axis's opening plus the command's ending, as in "No drive on axis
    // 4: nothing was saved".
    const std::pair<const char*, const char*> nothingDone[] = {
        {"Save EEPROM", "nothing was saved"},
        {"Restore Defaults", "nothing was restored"},
        {"Run Step", "the step was not run"},
        {"rectangular profile", "the profile was not started"},
        {"sinusoidal profile", "the profile was not started"},
        {"trapezoidal profile", "the profile was not started"},
    };
    for (const Axis& axis : axes) {
        for (const Command& command : commands()) {
            SCOPED_TRACE(std::string(axis.name) + ", " + command.name);
            Panel p;
            // The window learns the model only through this poll. The calls are then cleared, so
            // that the count below covers the command alone.
            p.link.set(4, RegModel, axis.model);
            p.window->poll();
            p.link.calls.clear();

            const QString shown = command.run(p);

            EXPECT_EQ(p.link.count('W'), 0);
            // A command without an entry in the table leaves only the opening here, and the
            // comparison fails.
            std::string expected = axis.says;
            for (const auto& [name, tail] : nothingDone)
                if (command.name == std::string(name)) expected += tail;
            EXPECT_EQ(shown.toStdString(), expected);
            EXPECT_TRUE(p.timer1()->isActive()); // the poll goes on
        }
    }
}

// The counterpart of the test above: with a drive present the same clicks do write, so the zero
// writes there come from the refusal and not from buttons that do nothing.
TEST(RefusalWithoutDrive, WithADriveEachCommandRunsAndWrites)
{
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.name);
        Panel p;
        p.connect();
        command.run(p);
        EXPECT_GT(p.link.count('W'), 0);
        if (fmTestProfile* profile = p.window->testProfileWindow()) profile->close(); // stops the run
    }
}

TEST(RefusalWithoutDrive, TheDecisionFollowsTheModelTheLastPollRead)
{
    // The decision needs neither link nor window: it is made from the context's fields alone, and
    // the axis in the message is CurrentAxis.
    TuningContext context;
    context.CurrentAxis = 2;
    for (int32_t model : {6301, 6302, 6303, 6304}) {
        context.DriveModel = model;
        EXPECT_EQ(refusalWithoutDrive(context, "x"), std::nullopt) << model;
    }
    context.DriveModel = 0;
    EXPECT_EQ(refusalWithoutDrive(context, "nothing was saved"), "No drive on axis 2: nothing was saved");
    // Among negative codes -1 means no drive, but -2 already counts as a garbled answer.
    context.DriveModel = -2;
    EXPECT_EQ(refusalWithoutDrive(context, "x"), "The drive on axis 2 answers garbled (model code -2): x");
    context.ReloadPending = true; // a drive about to be reloaded still counts
    context.DriveModel = 6301;
    EXPECT_EQ(refusalWithoutDrive(context, "x"), std::nullopt);
}

} // namespace
