// The gains proposed from a sweep measured on the bench, through the real
// link library: they keep the limits they claim when assessed on their own,
// and they reach the drive through the gain application and read back.
#include "BenchAxis.h"
#include "drive/DriveRegisterMap.h"
#include "freqresp/GainAssessment.h"
#include "freqrun/FrequencyResponseRun.h"
#include "freqrun/GainApplication.h"
#include "freqrun/GainProposal.h"
#include "session/Session.h"
#include "support/RealLinkOnBench.h"

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

void expectWithinLimits(const GainForecast& f, const freqresp::SuggestionLimits& limits)
{
    SCOPED_TRACE(::testing::Message() << "Kp " << f.gains.kp << " Ki " << f.gains.ki << " Kd " << f.gains.kd
                                      << " Kd index " << f.gains.kdIndex);
    ASSERT_TRUE(f.modelFigures.phaseMarginDeg && f.modelFigures.peakSensitivity);
    EXPECT_GE(*f.modelFigures.phaseMarginDeg, limits.minPhaseMarginDeg);
    if (f.modelFigures.gainMarginDb) {
        EXPECT_GE(*f.modelFigures.gainMarginDb, limits.minGainMarginDb);
    }
    EXPECT_LE(f.modelFigures.peakSensitivity->db, limits.maxPeakSensitivityDb);
    EXPECT_LE(f.step.overshootPercent(), limits.maxOvershootPercent);
    ASSERT_TRUE(f.measuredFigures.phaseMarginDeg && f.measuredFigures.peakSensitivity);
    EXPECT_GE(*f.measuredFigures.phaseMarginDeg, limits.minPhaseMarginDeg);
    EXPECT_LE(f.measuredFigures.peakSensitivity->db, limits.maxPeakSensitivityDb);
}

TEST(GainProposalOnBench, TheSuggestionKeepsItsLimitsAndIsWrittenAndReadBack)
{
    RealLinkOnBench bench;
    Session session(bench.link);
    session.open(Session::Poll::Off);
    session.setAxis(SweptAxis);
    FrequencyResponseRun run(session);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitFor(120000));
    const FrequencyResponse& response = run.response();
    ASSERT_TRUE(response.completed()) << response.whyNotCompleted();

    freqresp::SuggestionLimits limits;
    limits.minPhaseMarginDeg = 60.0; // not the default: the proposal takes the person's
    const GainProposal p = proposeGains(response, limits);
    ASSERT_TRUE(p.best && p.suggested);
    EXPECT_TRUE(p.untrusted.empty()) << p.untrusted;
    EXPECT_EQ(p.axis, SweptAxis);
    EXPECT_EQ(p.measuredGains, response.gains);
    EXPECT_EQ(p.suggested->gains, p.best->gains);
    // Assessed on its own against the same loop and limits, it meets them.
    const freqresp::GainAssessment again = freqresp::assessGains(p.best->gains, p.loop, limits);
    EXPECT_TRUE(again.meets) << again.failure;
    expectWithinLimits(*p.suggested, limits);
    if (p.suggestedWithIntegral) {
        EXPECT_GT(p.suggestedWithIntegral->gains.ki, 0);
        expectWithinLimits(*p.suggestedWithIntegral, limits);
    }
    // Faster than the gains it replaces, which ring on the same model.
    ASSERT_TRUE(p.measured.modelFigures.crossoverHz);
    EXPECT_GE(*p.suggested->modelFigures.crossoverHz, 1.3 * *p.measured.modelFigures.crossoverHz);
    EXPECT_GT(p.measured.step.overshootPercent(), p.suggested->step.overshootPercent());
    // The step is predicted at the drive's own interpolation.
    EXPECT_EQ(p.loop.timing.interpolPoints, 4);

    GainApplication application(session, SweptAxis, p.measuredGains);
    const GainWriteOutcome out = application.apply(p.best->gains);
    EXPECT_TRUE(out.written) << out.failure.toStdString();
    EXPECT_EQ(out.held, std::optional(p.best->gains));
    const GainWriteOutcome undone = application.undo();
    EXPECT_TRUE(undone.written) << undone.failure.toStdString();
    EXPECT_EQ(undone.held, std::optional(response.gains));
    EXPECT_EQ(session.refusedTransactions(), 0);
    session.close();
}

} // namespace
} // namespace zephan::test
