// The loop's sensitivity from the linear model against the same measured
// tick by tick in the bench, where the bench is linear enough: amplitudes
// that keep the error around 150 counts (the motor's Coulomb friction then
// some 2 % of the loop's torque at Kp 100; at 50 counts the two part by up
// to 8 %, at 20 counts by 20 %), the current below its limit.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "BenchTestFacts.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/LoopResponse.h"

using namespace drivesim;
using namespace zephan;
using namespace zephan::test;

namespace {

DriveParameters gains(int kp, int ki, int kd, int kdIndex)
{
    DriveParameters p = DriveParameters::factoryDefaults();
    p.kp = int16_t(kp);
    p.ki = int16_t(ki);
    p.kd = int16_t(kd);
    p.kdIndex = uint8_t(kdIndex);
    return p;
}

} // namespace

TEST(LoopResponse, LinearModelAndBenchAgreeAtSmallAmplitude)
{
    struct Case {
        const char* name;
        int32_t model;
        DriveParameters params;
        const char* plant;
        double tolerance;
    };
    const Case cases[] = {
        {"factory, motor alone", 6301, DriveParameters::factoryDefaults(), "", 0.04},
        {"factory on 48 V", 6302, DriveParameters::factoryDefaults(), "", 0.04},
        {"Kp 200 Ki 4 Kd 300 index 3", 6301, gains(200, 4, 300, 3), "", 0.04},
        // Without Coulomb friction only the encoder's counts part the two.
        {"factory, motor without friction", 6301, DriveParameters::factoryDefaults(), "coulomb=0", 0.005},
        {"leadscrew without friction", 6301, gains(100, 0, 100, 3), "plant=leadscrew,coulomb=0", 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoopSetup setup{c.model, c.params, plantOf(c.plant)};
        const std::vector<double> hz = {2.0, 5.0, 10.0, 20.0, 40.0, 60.0, 100.0};
        const auto linear = linearSensitivity(setup, hz);
        for (size_t i = 0; i < hz.size(); ++i) {
            SCOPED_TRACE(hz[i]);
            // An error of 150 counts, less where the current would meet its limit.
            double amplitude = std::min(150.0 / std::abs(linear[i]), 5000.0);
            auto measured = measuredSensitivity(setup, hz[i], amplitude);
            while (measured.currentLimited) measured = measuredSensitivity(setup, hz[i], amplitude /= 2.0);
            EXPECT_LT(std::abs(measured.s - linear[i]), c.tolerance * std::abs(linear[i]))
                << "linear " << linear[i] << " measured " << measured.s << " at amplitude " << amplitude;
        }
    }
}

// What any such loop must show: far below the crossover the loop follows
// (S near 0, the plant integrating speed into position), far above it the
// error is the command (S near 1), and a loop without gains never acts
// (S exactly 1).
TEST(LoopResponse, LinearModelLimits)
{
    const LoopSetup factory{6301, DriveParameters::factoryDefaults(), {}};
    const auto s = linearSensitivity(factory, {0.01, 450.0});
    EXPECT_LT(std::abs(s[0]), 0.01);
    EXPECT_NEAR(std::abs(s[1]), 1.0, 0.2);
    EXPECT_TRUE(std::isnan(measuredSensitivity(factory, 0.0, 100.0).s.real())) << "no period to fit";
    const LoopSetup open{6301, gains(0, 0, 0, 0), plantOf("plant=leadscrew")};
    for (const auto v : linearSensitivity(open, {1.0, 60.0, 300.0})) EXPECT_NEAR(std::abs(v - 1.0), 0.0, 1e-12);
}

// At 100 Hz a 1 kHz loop meets the sine at the same ten phases every cycle,
// so the rounding of a sine of a few counts biases the fit the same way
// every cycle; a hair off 100 Hz the phases walk and it averages out. The
// bench's own response must not jump there: these points are the ones a
// sweep's measurement is held against where its amplitude is held down.
TEST(LoopResponse, BenchResponseAtSmallAmplitudeDoesNotJumpWhereTheLoopLocksToTheSine)
{
    const LoopSetup setup{6302, gains(100, 0, 100, 3), {}};
    for (const double amplitude : {5.0, 7.4, 8.8, 9.4, 12.0}) {
        SCOPED_TRACE(amplitude);
        const auto locked = measuredSensitivity(setup, 100.0, amplitude).s;
        const auto walking = measuredSensitivity(setup, 100.3, amplitude).s;
        EXPECT_NEAR(20.0 * std::log10(std::abs(locked / walking)), 0.0, 0.15);
        EXPECT_NEAR(std::arg(locked / walking) * 180.0 / std::numbers::pi, 0.0, 1.0);
    }
}
