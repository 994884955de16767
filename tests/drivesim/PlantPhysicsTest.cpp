// What the plant options do to the loop, against numbers a person can work
// out from the figures in MODEL.md: the motor's Kt 0.05 N m/A, R 5 ohm,
// rotor 5.0e-6 kg m^2, and the loop's output u = Kp e / 98304 of the supply.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "BenchTestFacts.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/Drive.h"
#include "drivesim/LoopResponse.h"

using namespace drivesim;
using namespace zephan;
using namespace zephan::test;

namespace {

constexpr double Kt = 0.05, R = 5.0, Rotor = 5.0e-6, FullScale = 98304.0;

// The torque at the shaft per count of following error, standing still.
double torquePerCount(int kp, double supply) { return kp / FullScale * supply / R * Kt; }

struct PlantOnBench : DriveOnVirtualClock {
    PlantOnBench(int32_t model, const std::string& plant) : DriveOnVirtualClock(model, plantOf(plant)) {}
    // Moves of `step` counts, one per effective loop, `count` of them.
    void ramp(int16_t step, int count) { stream(count, step, Ms); }
};

} // namespace

// Under a constant torque (the current held at its limit, the output
// saturated) nothing but the coupling acts between the two bodies, so the
// motor rings at the coupling's resonance on top of a parabola: the error
// less its best parabola crosses zero twice per period of coupling_hz.
TEST(PlantPhysics, CoupledSystemRingsAtTheSetFrequency)
{
    for (double hz : {40.0, 60.0, 150.0, 400.0, 1000.0}) {
        SCOPED_TRACE(hz);
        PlantOnBench b(6302,
                       "load_inertia=4,coulomb=0,viscous=0,coupling_damping=0,counts_per_turn=200000,coupling_hz=" +
                           std::to_string(hz));
        b.drive.write(RegMode, 0); // 125 us loop, 1 point
        b.drive.write(RegKp, 1000);
        b.drive.write(RegStepMul, 30); // 900 000 counts: 28 rad, far beyond 100 ms at full torque
        b.drive.write(RegMove, 30000);
        std::vector<double> t, e;
        for (int k = 0; k < 1200; ++k) {
            b.advance(125'000);
            if (b.drive.motor().limiting() && k >= 8) {
                t.push_back(double(b.now) * 1e-9);
                e.push_back(double(b.drive.followingError()));
            }
        }
        ASSERT_GE(t.size(), 800u) << "the current stays at its limit for the first 100 ms";
        Eigen::MatrixXd basis(t.size(), 3);
        Eigen::VectorXd y(t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            basis.row(Eigen::Index(i)) << 1.0, t[i], t[i] * t[i];
            y(Eigen::Index(i)) = e[i];
        }
        const Eigen::VectorXd ring = y - basis * basis.colPivHouseholderQr().solve(y);
        std::vector<double> crossings;
        for (size_t i = 1; i < t.size(); ++i)
            if ((ring(Eigen::Index(i - 1)) < 0.0) != (ring(Eigen::Index(i)) < 0.0)) {
                const double a = ring(Eigen::Index(i - 1)), c = ring(Eigen::Index(i));
                crossings.push_back(t[i - 1] + (t[i] - t[i - 1]) * a / (a - c));
            }
        ASSERT_GE(crossings.size(), 6u);
        const double measured = double(crossings.size() - 1) / (2.0 * (crossings.back() - crossings.front()));
        EXPECT_NEAR(measured, hz, 0.05 * hz);
    }
}

// At rest the current is V / R, so the loop holds a torque of
// Kp e / 98304 x supply / R x Kt: gravity 0.01 N m on Kp 100 leaves
// 0.01 / (100 / 98304 x 24 / 5 x 0.05) = 41.0 counts at 24 V and 20.5 at
// 48 V. Any Ki takes it away.
TEST(PlantPhysics, GravityLeavesAStandingErrorOfTorqueOverStiffnessUnlessKiActs)
{
    struct Case {
        int32_t model;
        double supply;
        int ki;
    };
    for (const Case c : {Case{6301, 24.0, 0}, Case{6302, 48.0, 0}, Case{6301, 24.0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.model << " ki " << c.ki);
        PlantOnBench b(c.model, "plant=vertical,coulomb=0");
        b.drive.write(RegKi, uint32_t(c.ki));
        b.advance(2000 * Ms);
        double sum = 0.0;
        for (int i = 0; i < 100; ++i) {
            b.advance(Ms);
            sum += double(b.drive.followingError());
        }
        const double expected = c.ki == 0 ? 0.01 / torquePerCount(100, c.supply) : 0.0;
        EXPECT_NEAR(sum / 100.0, expected, 1.0);
    }
}

// The motor (encoder on it) is walked slowly forward and back by 300
// counts; the load, held by its friction while the motor crosses the gap,
// travels back 300 counts less the backlash.
TEST(PlantPhysics, BacklashIsADeadBandOfItsSizeOnReversal)
{
    for (double backlash : {8.0, 20.0, 50.0}) {
        SCOPED_TRACE(backlash);
        PlantOnBench b(6301, "load_inertia=1,coulomb=3e-3,backlash=" + std::to_string(backlash));
        b.ramp(1, 300);
        b.advance(500 * Ms);
        const double motorForward = b.drive.motor().motorCount(), loadForward = b.drive.motor().loadCount();
        b.ramp(-1, 300);
        b.advance(500 * Ms);
        const double motorTravel = motorForward - b.drive.motor().motorCount();
        const double loadTravel = loadForward - b.drive.motor().loadCount();
        EXPECT_GT(motorTravel, 250.0) << "short of 300 by the standing errors friction leaves at both ends";
        EXPECT_NEAR(motorTravel - loadTravel, backlash, 1.0);
    }
}

// A step of n counts at Kp 100, 24 V asks for n x 2.44e-4 N m: 8 counts
// (1.95e-3 N m) stay below a breakaway of 2.4e-3 N m, 12 counts (2.93e-3)
// exceed it; with Coulomb friction alone (6e-4) 8 counts move too.
TEST(PlantPhysics, StictionHoldsBelowBreakawayAndLetsGoAbove)
{
    struct Case {
        const char* plant;
        int16_t step;
        bool moves;
    };
    const Case cases[] = {
        {"plant=stiction", 8, false},
        {"plant=stiction", 12, true},
        {"plant=stiction,stiction=0", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plant << " step " << c.step);
        ASSERT_EQ(c.step * torquePerCount(100, 24.0) > plantOf(c.plant).breakaway(), c.moves);
        PlantOnBench b(6301, c.plant);
        b.drive.write(RegMove, uint16_t(c.step));
        b.advance(1000 * Ms);
        if (c.moves)
            EXPECT_GT(b.drive.motor().motorCount(), 1.0);
        else
            EXPECT_EQ(b.drive.motor().motorCount(), 0.0);
    }
}

// The open loop k / (s (J s + c)) with k = Kp / 98304 x supply x Kt / R x
// counts per radian and c = Kt^2 / R + viscous crosses 1 where
// J^2 w^4 + c^2 w^2 = k^2. The crossover is found on the bench as the
// frequency where the measured |1/S - 1| is 1, on the fastest loop so that
// sampling adds little to the plant. Near the crossover the loop has little
// phase to spare and the error swells: the amplitude is halved until the
// current stays within its limit.
TEST(PlantPhysics, LoadInertiaLowersTheCrossoverAsTheInertiaRatioPredicts)
{
    DriveParameters fastest = DriveParameters::factoryDefaults();
    fastest.mode = 0; // 125 us, 1 point
    const std::string common = ",coulomb=0,counts_per_turn=20000";
    const double k = torquePerCount(100, 24.0) * 20000.0 / (2.0 * std::numbers::pi);
    const double c = Kt * Kt / R + 1.0e-6;
    for (double ratio : {0.0, 4.0, 15.0}) {
        SCOPED_TRACE(ratio);
        const LoopSetup setup{6301, fastest, plantOf("load_inertia=" + std::to_string(ratio) + common)};
        const double j = Rotor * (1.0 + ratio);
        const double w2 = (-c * c + std::sqrt(c * c * c * c + 4.0 * j * j * k * k)) / (2.0 * j * j);
        const double predicted = std::sqrt(w2) / (2.0 * std::numbers::pi);

        double low = 1.0, high = 300.0;
        for (int i = 0; i < 14; ++i) {
            const double mid = std::sqrt(low * high);
            double amplitude = 100.0;
            auto s = measuredSensitivity(setup, mid, amplitude);
            while (s.currentLimited) s = measuredSensitivity(setup, mid, amplitude /= 2.0);
            (std::abs(1.0 / s.s - 1.0) > 1.0 ? low : high) = mid;
        }
        const double measured = std::sqrt(low * high);
        EXPECT_NEAR(measured, predicted, 0.05 * predicted);
    }
}
