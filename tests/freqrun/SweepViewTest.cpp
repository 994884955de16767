// What the window draws and says before a sweep: the curves of T, S and L
// with their error bars, and the preview of the loop, the time and the
// checks of the settings.
#include "SweepFixtures.h"
#include "drive/DriveRegisterMap.h"
#include "freqrun/BodeCurve.h"
#include "freqrun/SweepLoopPlan.h"
#include "freqrun/SweepTexts.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

freqresp::SweepResult pointsAt(std::initializer_list<std::complex<double>> sensitivities, double relativeError)
{
    freqresp::SweepResult sweep;
    double hz = 1.0;
    for (const auto s : sensitivities) {
        freqresp::SweepPoint p;
        p.plan.hz = p.estimate.hz = hz++;
        p.estimate.sensitivity = s;
        p.estimate.relativeError = relativeError;
        sweep.points.push_back(p);
    }
    return sweep;
}

// S's error bar carried to T = 1 - S and L = T / S: at S = T = 0.5 an error
// of 10 % of |S| is 10 % of |T| and 20 % of |L|.
TEST(BodeCurve, CarriesTheErrorBarOfSToTAndL)
{
    const freqresp::SweepResult sweep = pointsAt({0.5}, 0.1);
    struct Case {
        LoopQuantity q;
        double db;
        double relative;
    };
    for (const Case& c :
         {Case{LoopQuantity::S, -6.0206, 0.1}, Case{LoopQuantity::T, -6.0206, 0.1}, Case{LoopQuantity::L, 0.0, 0.2}}) {
        SCOPED_TRACE(std::string(quantityName(c.q)));
        const BodeCurve curve = bodeCurve(sweep, c.q);
        ASSERT_EQ(curve.hz.size(), 1u);
        EXPECT_NEAR(curve.db[0], c.db, 1e-3);
        EXPECT_NEAR(curve.dbAbove[0], 20 * std::log10(1 + c.relative), 1e-9);
        EXPECT_NEAR(curve.dbBelow[0], -20 * std::log10(1 - c.relative), 1e-9);
        EXPECT_NEAR(curve.degSpread[0], std::asin(c.relative) * 180 / std::numbers::pi, 1e-9);
    }
    // An error as large as the value: the bar reaches down as far as drawn.
    EXPECT_EQ(bodeCurve(pointsAt({0.5}, 1.5), LoopQuantity::S).dbBelow[0], OpenBarDb);
}

TEST(BodeCurve, UnwrapsThePhaseAlongTheFrequencyAndKeepsTheMarks)
{
    // L's phase passes -180 degrees: drawn on down, not folded to +180.
    const auto at = [](double deg) { return std::polar(1.0, deg * std::numbers::pi / 180); };
    freqresp::SweepResult sweep = pointsAt({at(-150), at(170), at(120), at(60)}, 0.0);
    sweep.points[1].atTravelLimit = true;
    sweep.points[2].overCurrent = true;
    sweep.points[3].currentHeld = true;
    const BodeCurve s = bodeCurve(sweep, LoopQuantity::S);
    ASSERT_EQ(s.deg.size(), 4u);
    EXPECT_NEAR(s.deg[0], -150, 1e-9);
    EXPECT_NEAR(s.deg[1], -190, 1e-9);
    EXPECT_NEAR(s.deg[2], -240, 1e-9);
    EXPECT_NEAR(s.deg[3], -300, 1e-9);
    EXPECT_EQ(s.atTravelLimit, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(s.currentMarked, (std::vector<bool>{false, false, true, true}));
}

TuningContext driveWithLoop(int32_t loopCode, int32_t interpolCode)
{
    TuningContext c;
    c.DriveModel = 6301;
    c.LoopPeriodTicks = LoopPeriodTicks(loopCode);
    c.InterpolPoints = InterpolPoints(interpolCode);
    return c;
}

TEST(SweepPreview, SaysTheLoopTheTimeAndWhyASweepCannotRun)
{
    const freqresp::SweepSettings defaults;
    freqresp::SweepSettings tooHigh = defaults;
    tooHigh.toHz = 200.0;
    freqresp::SweepSettings upsideDown = defaults;
    upsideDown.fromHz = 50.0;
    upsideDown.toHz = 20.0;
    struct Case {
        const char* what;
        freqresp::SweepSettings settings;
        std::optional<double> wanted;
        TuningContext drive;
        double loopMs;
        bool loopKnown;
        std::string problem; // how it begins
    };
    const Case cases[] = {
        {"the factory loop", defaults, std::nullopt, driveWithLoop(3, 2), 4.0, true, ""},
        {"2 ms picked", defaults, 2.0, driveWithLoop(3, 2), 2.0, true, ""},
        {"1 ms x 1 brought to 2 ms", defaults, std::nullopt, driveWithLoop(3, 0), 2.0, true, ""},
        {"3 ms cannot be made", defaults, 3.0, driveWithLoop(3, 2), 4.0, true,
         "a servo loop of 1 ms makes no effective loop of 3 ms"},
        {"4 ms leaves 125 Hz", tooHigh, 4.0, driveWithLoop(3, 2), 4.0, true, "the top frequency 200 Hz"},
        {"2 ms carries 200 Hz", tooHigh, 2.0, driveWithLoop(3, 2), 2.0, true, ""},
        {"from above to", upsideDown, std::nullopt, driveWithLoop(3, 2), 4.0, true, "the range must run"},
        {"loop not read yet", defaults, std::nullopt, TuningContext{}, 2.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SweepPreview p = previewSweep(c.settings, c.wanted, c.drive);
        EXPECT_DOUBLE_EQ(p.loopMs, c.loopMs);
        EXPECT_EQ(p.loopKnown, c.loopKnown);
        EXPECT_TRUE(p.problem.starts_with(c.problem) && p.problem.empty() == c.problem.empty()) << p.problem;
        if (c.problem.empty()) {
            EXPECT_EQ(p.points, int(freqresp::gridHz(c.settings).size()) + c.settings.refinementPoints);
            EXPECT_DOUBLE_EQ(p.estimatedMs, freqresp::estimatedSweepMs(c.settings, c.loopMs));
        }
    }
    // The default sweep: 11 points on the grid, 4 around the peak.
    const SweepPreview factory = previewSweep(defaults, std::nullopt, driveWithLoop(3, 2));
    EXPECT_EQ(estimatedTimeText(factory.estimatedMs, factory.points, factory.loopMs),
              QStringLiteral("about %1 s for 15 points at an effective loop of 4 ms")
                  .arg(std::lround(factory.estimatedMs / 1000)));
    EXPECT_EQ(sweepProgressText({7, 15, 25.12, 6400.0, 13200.0}),
              QStringLiteral("point 7 of 15, 25.1 Hz, 6 s of about 13 s"));
}

} // namespace
