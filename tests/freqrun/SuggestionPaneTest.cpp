// The suggestion's pane on a known loop's sweep, its session on a recording
// link: Apply refused (and said why) for a fit that cannot be trusted, and
// an Apply / Undo round trip with the question answered by the test.
#include "freqrun/SuggestionPane.h"
#include "KnownResponse.h"
#include "drive/DriveRegisterMap.h"
#include "freqresp/LimitPresets.h"
#include "freqrun/SweepTexts.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/RecordingLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

using freqresp::DriveGains;

class SuggestionPaneTest : public ::testing::Test {
protected:
    SuggestionPaneTest()
    {
        const FrequencyResponse r = knownResponse();
        link.set(r.axis, RegModel, r.model);
        link.set(r.axis, RegKp, r.gains.kp);
        link.set(r.axis, RegKi, r.gains.ki);
        link.set(r.axis, RegKd, r.gains.kd);
        link.set(r.axis, RegKdi, r.gains.kdIndex);
        session.open(Session::Poll::Off);
        session.setAxis(r.axis);
        pane.setConfirmation([this](const QString& text, const QString&) {
            asked.push_back(text);
            return answer;
        });
    }
    QPushButton* button(const char* name) const { return namedChild<QPushButton>(&pane, QLatin1String(name)); }
    DriveGains held() const
    {
        return {link.get(4, RegKp), link.get(4, RegKi), link.get(4, RegKd), link.get(4, RegKdi)};
    }

    RecordingLink link;
    Session session{link};
    SuggestionPane pane{session};
    std::vector<QString> asked;
    bool answer = true;
};

TEST_F(SuggestionPaneTest, AnUntrustedFitRefusesApplyAndSaysWhy)
{
    pane.showResponse(knownResponse(couplingAt30Hz));
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best) << pane.message().toStdString();
    ASSERT_FALSE(pane.proposal()->untrusted.empty()) << "the coupling must spoil the fit";
    auto* reason = namedChild<QLabel>(&pane, QStringLiteral("lblUntrusted"));
    EXPECT_FALSE(reason->isHidden());
    EXPECT_TRUE(reason->text().contains(QStringLiteral("does not hold the measured plant")))
        << reason->text().toStdString();
    // What to do next, in the window's own terms: no command-line option.
    EXPECT_TRUE(reason->text().contains(QStringLiteral("measure with 20 points per decade")))
        << reason->text().toStdString();
    EXPECT_FALSE(reason->text().contains(QStringLiteral("--"))) << reason->text().toStdString();
    EXPECT_FALSE(button("btApply")->isEnabled());
    pane.apply(); // asked anyway: refused, and nothing asked or written
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(link.count('W'), 0);
    EXPECT_TRUE(pane.message().contains(QStringLiteral("nothing was written"))) << pane.message().toStdString();
}

// A sweep that measured around a fault of the drive: its points stand, yet
// no gains are suggested from it, the pane says why and offers no Apply.
TEST_F(SuggestionPaneTest, ASweepThatSawAFaultSuggestsNothing)
{
    FrequencyResponse r = knownResponse();
    r.sweep.warnings.add(WarningKind::Garbled, 4000.0, "3 jumps of the error between two reads", 4001.0);
    pane.showResponse(r);
    EXPECT_FALSE(pane.proposal());
    EXPECT_TRUE(pane.message().contains(QStringLiteral("the drive faulted during the sweep (garbled at 4000.0 ms")))
        << pane.message().toStdString();
    EXPECT_FALSE(button("btApply")->isEnabled());
    pane.apply();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(link.count('W'), 0);
}

TEST_F(SuggestionPaneTest, ApplyAsksThenWritesAndUndoPutsTheGainsBack)
{
    const FrequencyResponse r = knownResponse();
    pane.showResponse(r);
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best) << pane.message().toStdString();
    EXPECT_TRUE(pane.proposal()->untrusted.empty());
    const DriveGains suggested = *pane.chosenGains();
    ASSERT_NE(suggested, r.gains);
    auto* table = namedChild<QTableWidget>(&pane, QStringLiteral("tableGains"));
    EXPECT_EQ(table->item(0, 0)->text(), QString::number(r.gains.kp));
    EXPECT_EQ(table->item(0, 1)->text(), QString::number(suggested.kp));
    EXPECT_FALSE(button("btUndo")->isEnabled());
    EXPECT_TRUE(button("btRunStep")->isHidden());

    // Answered No: nothing written.
    answer = false;
    button("btApply")->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("axis 4"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(gainsText(suggested))) << asked[0].toStdString();
    EXPECT_EQ(link.count('W'), 0);

    answer = true;
    QSignalSpy written(&pane, &SuggestionPane::gainsWritten);
    button("btApply")->click();
    EXPECT_EQ(held(), suggested);
    EXPECT_EQ(written.count(), 1);
    EXPECT_TRUE(pane.message().contains(QStringLiteral("now holds ") + gainsText(suggested)))
        << pane.message().toStdString();
    EXPECT_TRUE(button("btUndo")->isEnabled());

    // The offers to verify: signals the window connects.
    QSignalSpy step(&pane, &SuggestionPane::stepRunAsked), sweep(&pane, &SuggestionPane::newSweepAsked);
    EXPECT_FALSE(button("btRunStep")->isHidden());
    button("btRunStep")->click();
    button("btMeasureAgain")->click();
    EXPECT_EQ(step.count(), 1);
    EXPECT_EQ(sweep.count(), 1);

    // A second apply of the same sweep is not offered, and finds the gains
    // changed since it.
    EXPECT_FALSE(button("btApply")->isEnabled());
    pane.apply();
    EXPECT_TRUE(pane.message().contains(QStringLiteral("changed since the sweep"))) << pane.message().toStdString();
    EXPECT_EQ(held(), suggested);

    button("btUndo")->click();
    EXPECT_EQ(held(), r.gains);
    EXPECT_TRUE(pane.message().contains(QStringLiteral("holds ") + gainsText(r.gains) + QStringLiteral(" again")))
        << pane.message().toStdString();
    EXPECT_FALSE(button("btUndo")->isEnabled());
    EXPECT_TRUE(button("btApply")->isEnabled());
    EXPECT_EQ(session.refusedTransactions(), 0);
}

// Applied, measured again, then the first apply undone: the drive holds
// the gains before both sweeps, so the second sweep's suggestion is not
// offered (its apply would refuse) until a new sweep.
TEST_F(SuggestionPaneTest, AnUndoPastTheShownSweepWithdrawsItsSuggestion)
{
    const FrequencyResponse first = knownResponse();
    pane.showResponse(first);
    const DriveGains applied = *pane.chosenGains();
    button("btApply")->click();
    ASSERT_EQ(held(), applied);

    freqresp::testing::KnownLoop atApplied = benchMotorAtFactoryGains();
    atApplied.kp = applied.kp, atApplied.ki = applied.ki, atApplied.kd = applied.kd;
    atApplied.kdIndex = applied.kdIndex;
    pane.showResponse(knownResponse(atApplied));
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best) << pane.message().toStdString();
    ASSERT_TRUE(button("btApply")->isEnabled()) << pane.proposal()->untrusted;
    ASSERT_TRUE(button("btUndo")->isEnabled());
    button("btUndo")->click();
    EXPECT_EQ(held(), first.gains);
    EXPECT_FALSE(button("btApply")->isEnabled());
    EXPECT_TRUE(pane.message().contains(QStringLiteral("Measure again before applying")))
        << pane.message().toStdString();

    pane.showResponse(first); // a new sweep at the gains the drive holds
    EXPECT_TRUE(button("btApply")->isEnabled());
    EXPECT_EQ(session.refusedTransactions(), 0);
}

TEST_F(SuggestionPaneTest, WhileARunHoldsTheLinkNothingIsOfferedAndAnApplyIsRefused)
{
    pane.showResponse(knownResponse());
    ASSERT_TRUE(button("btApply")->isEnabled());
    const Lease run = session.acquire(QStringLiteral("step response"), LeaseKind::Run);
    EXPECT_FALSE(button("btApply")->isEnabled());
    pane.apply();
    EXPECT_TRUE(pane.message().contains(QStringLiteral("the link is busy (step response)")))
        << pane.message().toStdString();
    EXPECT_EQ(link.count('W'), 0);
}

TEST_F(SuggestionPaneTest, TheIntegralVariantIsOfferedOnlyWhenFound)
{
    pane.showResponse(knownResponse());
    auto* integral = namedChild<QCheckBox>(&pane, QStringLiteral("chkWithIntegral"));
    const bool found = bool(pane.proposal()->suggestedWithIntegral);
    EXPECT_EQ(!integral->isHidden(), found);
    if (!found) return;
    integral->setChecked(true);
    EXPECT_EQ(pane.chosenGains(), std::optional(pane.proposal()->suggestedWithIntegral->gains));
    EXPECT_GT(pane.chosenGains()->ki, 0);
}

// A drive that keeps other gains than written: the pane says so and what
// the drive holds once the set was put back, and what is left can be undone.
TEST_F(SuggestionPaneTest, AReadBackThatDisagreesIsShownAsAFailure)
{
    pane.showResponse(knownResponse());
    link.onWrite = [this](const LinkCall& w) {
        if (w.reg == RegKd) link.registers[{4, RegKd}] = 7;
    };
    pane.apply();
    EXPECT_TRUE(pane.message().startsWith(QStringLiteral("Failed: the drive held ")) &&
                pane.message().contains(QStringLiteral("Kd 7,")))
        << pane.message().toStdString();
    DriveGains left = knownResponse().gains;
    left.kd = 7;
    EXPECT_TRUE(pane.message().endsWith(QStringLiteral("left the drive holding %1 (read back).").arg(gainsText(left))))
        << pane.message().toStdString();
    link.onWrite = nullptr;
    ASSERT_TRUE(button("btUndo")->isEnabled());
    button("btUndo")->click();
    EXPECT_EQ(held(), knownResponse().gains);
}

// A set cut short after two writes (the session refuses the third): the
// two go back, the pane says what the drive holds, and the
// suggestion is offered again rather than an undo.
TEST_F(SuggestionPaneTest, ASetCutShortIsPutBackAndOfferedAgain)
{
    const FrequencyResponse r = knownResponse();
    pane.showResponse(r);
    link.onWrite = [this](const LinkCall&) {
        if (link.count('W') == 2) session.requestReload();
    };
    QSignalSpy written(&pane, &SuggestionPane::gainsWritten);
    pane.apply();
    EXPECT_EQ(held(), r.gains);
    EXPECT_EQ(pane.message(), QStringLiteral("Failed: register 34 was not written; the gains before were written "
                                             "back: the drive holds %1 (read back).")
                                  .arg(gainsText(r.gains)));
    EXPECT_EQ(written.count(), 1) << "the panel reloads what the drive holds";
    EXPECT_FALSE(button("btUndo")->isEnabled());
    EXPECT_TRUE(button("btRunStep")->isHidden());
    link.onWrite = nullptr;
    EXPECT_TRUE(button("btApply")->isEnabled());
    button("btApply")->click();
    EXPECT_EQ(held(), *pane.chosenGains());
}

// A phase margin the person sets is searched for again, and the figures
// shown are the new suggestion's.
TEST_F(SuggestionPaneTest, APhaseMarginSetSearchesAgain)
{
    pane.showResponse(knownResponse());
    const DriveGains atDefault = *pane.chosenGains();
    auto* margin = namedChild<QDoubleSpinBox>(&pane, QStringLiteral("spinPhaseMargin"));
    EXPECT_EQ(margin->value(), 55.0);
    margin->setValue(70.0);
    emit margin->editingFinished();
    ASSERT_TRUE(pane.proposal() && pane.proposal()->suggested);
    EXPECT_EQ(pane.proposal()->limits.minPhaseMarginDeg, 70.0);
    EXPECT_NE(*pane.chosenGains(), atDefault);
    EXPECT_GE(*pane.proposal()->suggested->modelFigures.phaseMarginDeg, 70.0);
    auto* table = namedChild<QTableWidget>(&pane, QStringLiteral("tableGains"));
    EXPECT_EQ(table->item(0, 1)->text(), QString::number(pane.chosenGains()->kp));
}

// A preset sets the limits and searches again; a phase margin changed
// after it makes them custom. Where no gains keep them, nothing is offered
// and the pane names the binding limit and the cause.
TEST_F(SuggestionPaneTest, PresetsSearchAgainAndAnUnreachableOneNamesWhatBinds)
{
    pane.showResponse(knownResponse());
    auto* preset = namedChild<QComboBox>(&pane, QStringLiteral("comboPreset"));
    auto* margin = namedChild<QDoubleSpinBox>(&pane, QStringLiteral("spinPhaseMargin"));
    ASSERT_EQ(preset->currentText(), QStringLiteral("Medium"));
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best);
    const double mediumHz = pane.proposal()->best->crossoverHz();
    preset->setCurrentIndex(preset->findText(QStringLiteral("Soft")));
    emit preset->activated(preset->currentIndex());
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best);
    EXPECT_EQ(pane.proposal()->limits, freqresp::presetLimits(freqresp::LimitPreset::Soft));
    EXPECT_EQ(margin->value(), 60.0);
    EXPECT_LT(pane.proposal()->best->crossoverHz(), mediumHz);
    margin->setValue(65.0);
    emit margin->editingFinished();
    EXPECT_EQ(preset->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(pane.proposal()->limits.minPhaseMarginDeg, 65.0);
    EXPECT_EQ(pane.proposal()->limits.minGainMarginDb, 15.0);

    // No point known within 15 %: nothing is reachable.
    FrequencyResponse vague = knownResponse();
    for (auto& p : vague.sweep.points) p.estimate.relativeError = 0.5;
    pane.showResponse(vague);
    ASSERT_TRUE(pane.proposal());
    EXPECT_FALSE(pane.proposal()->best);
    EXPECT_FALSE(pane.chosenGains());
    EXPECT_TRUE(pane.message().contains(QStringLiteral("binds"))) << pane.message().toStdString();
    EXPECT_TRUE(pane.message().contains(QStringLiteral("no measured point knows the plant")))
        << pane.message().toStdString();
    EXPECT_FALSE(button("btApply")->isEnabled());
    EXPECT_EQ(link.count('W'), 0);
}

// Shorter than its figures and plots (a window on a small screen): they
// scroll, none is drawn over another, and the buttons stay in sight.
TEST_F(SuggestionPaneTest, OnAShortScreenTheFiguresScrollAndTheButtonsStayInSight)
{
    pane.showResponse(knownResponse());
    ASSERT_TRUE(pane.proposal() && pane.proposal()->best) << pane.message().toStdString();
    pane.resize(pane.minimumSizeHint().width(), 600);
    pane.show();
    QApplication::processEvents();
    auto* scroll = namedChild<QScrollArea>(&pane, QStringLiteral("scrollSuggestion"));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the figures and plots fit in 600 px?";
    const QRect inSight = pane.rect();
    for (const char* name : {"btApply", "btUndo"})
        EXPECT_TRUE(inSight.contains(QRect(button(name)->mapTo(&pane, QPoint(0, 0)), button(name)->size()))) << name;
    // The scrolled part: each piece keeps its own height, one below the other.
    QWidget* previous = nullptr;
    for (const char* name : {"tableGains", "plotBode", "plotStep"}) {
        auto* w = namedChild<QWidget>(&pane, QLatin1String(name));
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
        if (previous) {
            EXPECT_GE(w->y(), previous->y() + previous->height()) << name << " overlaps what is above it";
        }
        previous = w;
    }
}

TEST_F(SuggestionPaneTest, ASweepThatDidNotCompleteGivesNoSuggestion)
{
    FrequencyResponse r = knownResponse();
    r.sweep.outcome = freqresp::SweepOutcome::Stopped;
    r.sweep.message = "stopped";
    pane.showResponse(r);
    EXPECT_FALSE(pane.proposal());
    EXPECT_TRUE(pane.message().contains(QStringLiteral("the sweep did not complete: stopped")))
        << pane.message().toStdString();
    EXPECT_FALSE(button("btApply")->isEnabled());
}

} // namespace
} // namespace zephan::test
