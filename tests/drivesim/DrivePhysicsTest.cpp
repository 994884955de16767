// The servo and motor model on a virtual clock: what a user learns from the
// step response and the profiles must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "BenchTestFacts.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/Drive.h"

using namespace drivesim;
using namespace zephan;
using namespace zephan::test;

namespace {

constexpr int64_t SampleNs = 280'000; // one 16-bit read over the link

// Each test meets a drive that has already run for 50 ms of virtual time, so nothing is ordered at
// the moment of power-up.
struct DriveOnBench : DriveOnVirtualClock {
    explicit DriveOnBench(int32_t model = 6301) : DriveOnVirtualClock(model) { advance(50 * Ms); }

    // The step response window: one move, then the error read back to back.
    std::vector<int32_t> stepResponse(int16_t steps, int samples = 1000)
    {
        // The cast keeps the bit pattern, so a negative step travels as 16-bit two's complement.
        drive.write(RegMove, uint16_t(steps));
        std::vector<int32_t> out;
        for (int i = 0; i < samples; ++i) {
            // Time moves before each read, so the first sample is 0.28 ms after the move and 1000
            // samples span 280 ms.
            advance(SampleNs);
            out.push_back(error());
        }
        return out;
    }
};

// The largest excursion of the error past zero, against the step's sign.
int32_t overshoot(const std::vector<int32_t>& e)
{
    // Starting from 0 makes the result 0 when the error never changes sign. It works for positive
    // steps only: 980, 20, -160, -40 gives 160.
    int32_t o = 0;
    for (int32_t v : e) o = std::min(o, v);
    return -o;
}

// Counts changes of side, ignoring samples within the band of `beyond` around zero. The last side
// is kept across the band: with 200, the errors 900, 100, -250, -50, -300, 210 count as 2
// crossings.
int zeroCrossings(const std::vector<int32_t>& e, int32_t beyond)
{
    int n = 0, side = 0;
    for (int32_t v : e) {
        const int s = v > beyond ? 1 : v < -beyond ? -1 : 0;
        if (s != 0 && side != 0 && s != side) ++n;
        if (s != 0) side = s;
    }
    return n;
}

} // namespace

TEST(DrivePhysics, FactoryStepOvershootsVisiblyThenSettlesWithinAFewCounts)
{
    for (int32_t model : {6301, 6302, 6303}) {
        SCOPED_TRACE(model);
        DriveOnBench b(model);
        const auto e = b.stepResponse(1000);
        EXPECT_GT(*std::max_element(e.begin(), e.end()), 900) << "the step shows as a following error first";
        EXPECT_GE(overshoot(e), 150) << "overshoot within the sampling window";
        b.advance(1000 * Ms);
        // Twenty reads 1 ms apart show that the motor rests there; a single read could catch an
        // oscillation passing through zero.
        for (int i = 0; i < 20; ++i) {
            b.advance(Ms);
            EXPECT_LE(std::abs(b.error()), 3);
        }
        EXPECT_EQ(b.drive.commandedPosition(), 1000) << "commanded position is the step";
    }
}

TEST(DrivePhysics, DerivativeGainHalvesTheOvershootAndLargeKpRings)
{
    for (int32_t model : {6301, 6302}) {
        SCOPED_TRACE(model);
        DriveOnBench factory(model);
        const auto base = factory.stepResponse(1000);

        // A new drive for each setting, so that all three steps start from the same state.
        DriveOnBench damped(model);
        damped.drive.write(RegKd, 100);
        damped.drive.write(RegKdi, 3);
        // Doubling the damped figure avoids the rounding that halving an integer would bring.
        EXPECT_LE(overshoot(damped.stepResponse(1000)) * 2, overshoot(base));

        DriveOnBench stiff(model);
        stiff.drive.write(RegKp, 1000);
        const auto ringing = stiff.stepResponse(1000);
        EXPECT_GE(zeroCrossings(ringing, 200), 4);
        // The factory step stays at 2 crossings or fewer, so the 4 or more above come from the
        // larger Kp.
        EXPECT_LE(zeroCrossings(base, 200), 2);
    }
}

TEST(DrivePhysics, FollowingErrorTripReleasesTheMotorUntilErrorReset)
{
    DriveOnBench b;
    // The limit of 100 is far below the 1000 step, so the trip comes while the move is still under
    // way.
    b.drive.write(RegCnt16Off, 100);
    b.drive.write(RegConfig, 28 | ConfigFollowingErrorTrip);
    b.stepResponse(1000, 100);
    // Fault flags are active low: a cleared bit reports the fault, and all bits set means none.
    EXPECT_EQ(b.drive.read(RegFaults) & FaultFlagsMask, FaultFlagsMask & ~FaultFollowingError);
    EXPECT_FALSE(b.drive.engaged());
    EXPECT_EQ(b.drive.read(RegCurrent), 0u);
    EXPECT_EQ(b.drive.statusByte() & 1, 0);

    b.drive.write(RegComnd, ComndErrorResetBit);
    b.advance(5 * Ms);
    EXPECT_EQ(b.drive.read(RegFaults) & FaultFlagsMask, FaultFlagsMask);
    EXPECT_TRUE(b.drive.engaged());
    EXPECT_LE(std::abs(b.error()), 3) << "soft resume takes up where the motor stands";
    EXPECT_EQ(b.drive.read(RegComnd) & ComndErrorResetBit, 0u) << "the order bit does not stick";
}

TEST(DrivePhysics, ErrorResetWithoutSoftResumeRunsBackToTheTarget)
{
    DriveOnBench b;
    b.drive.write(RegCnt16Off, 100);
    b.drive.write(RegConfig, 8 | 16 | ConfigFollowingErrorTrip); // soft resume off
    b.stepResponse(1000, 100);
    ASSERT_FALSE(b.drive.engaged());
    // The trip goes off before the reset, since the distance still owed can exceed the limit of
    // 100 and would release the motor again.
    b.drive.write(RegConfig, 8 | 16);
    b.drive.write(RegComnd, ComndErrorResetBit);
    b.advance(1000 * Ms);
    EXPECT_TRUE(b.drive.engaged());
    EXPECT_NEAR(double(b.drive.position()), 1000.0, 3.0);
}

TEST(DrivePhysics, SupplyOutOfRangeReportsAndReleases)
{
    struct Case {
        double volts;
        int32_t fault;
    };
    for (const Case c : {Case{0.0, FaultNoMotorSupply}, Case{40.0, FaultOverVoltage}}) {
        DriveOnBench b(6301);
        b.drive.setSupplyVolts(c.volts);
        b.advance(2 * Ms);
        EXPECT_EQ(b.drive.read(RegFaults) & FaultFlagsMask, FaultFlagsMask & ~c.fault);
        EXPECT_FALSE(b.drive.engaged());
        // Writing ones would set the flags back to no fault, but the voltage is still out of
        // range, so the flag must still read 0.
        b.drive.write(RegFaults, 31);
        EXPECT_EQ(b.drive.read(RegFaults) & c.fault, 0u) << "the condition holds while its cause does";
        // The supply has to be back in range before the error reset; the drive then engages at
        // once, without the clock moving.
        b.drive.setSupplyVolts(24.0);
        b.drive.write(RegComnd, ComndErrorResetBit);
        EXPECT_TRUE(b.drive.engaged());
    }
}

TEST(DrivePhysics, FarTooMuchKpHoldsTheCurrentAtItsLimitAndTripsOverCurrent)
{
    DriveOnBench b;
    b.drive.write(RegKp, 5000);
    b.stepResponse(1000);
    // The window covers 280 ms, so the current may stand at its limit that long without a trip.
    // The further second below is what brings it.
    EXPECT_TRUE(b.drive.engaged()) << "not within the first half second";
    b.advance(1000 * Ms);
    EXPECT_EQ(b.drive.read(RegFaults) & FaultFlagsMask, FaultFlagsMask & ~FaultOverCurrent);
    EXPECT_FALSE(b.drive.engaged());
    // The peak is still readable after the trip has released the motor.
    EXPECT_EQ(b.drive.read(RegPeakCurrent), 5u) << "peak current at ILim 5 x 0.2 A";
}
