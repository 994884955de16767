// The bench's option text: what it sets up, and the one-line refusals.
#include <gtest/gtest.h>

#include "BenchOptions.h"
#include "Bench.h"
#include "Clock.h"
#include "WireMaster.h"

using namespace drivesim;

TEST(BenchOptions, AcceptedTexts)
{
    std::string error;
    auto o = parseBenchOptions("", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->axes[0]->model, 6302);
    EXPECT_EQ(o->axes[0]->revision, 2);
    EXPECT_EQ(o->axes[1]->model, 6303);
    EXPECT_FALSE(o->axes[2]);
    EXPECT_EQ(o->axes[3]->revision, 3);
    EXPECT_TRUE(o->idleHigh);

    o = parseBenchOptions(" axis3=6304/7, axis1=none,axis2=garbled,miso=low,trace=/tmp/a b,minhalf=0,axis4=6302,maxgap=2000,access=1000", error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->axes[0]);
    EXPECT_TRUE(o->axes[1]->garbled);
    EXPECT_EQ(o->axes[2]->model, 6304);
    EXPECT_EQ(o->axes[2]->revision, 7);
    EXPECT_EQ(o->axes[3]->model, 6302);
    EXPECT_EQ(o->axes[3]->revision, 1);
    EXPECT_FALSE(o->idleHigh);
    EXPECT_EQ(o->tracePath, "/tmp/a b");
    EXPECT_EQ(o->minHalfPeriodNs, 0);
    EXPECT_EQ(o->maxGapNs, 2'000'000);
    EXPECT_EQ(o->portAccessNs, 1000);
    EXPECT_EQ(parseBenchOptions("", error)->maxGapNs, 0);
    EXPECT_EQ(parseBenchOptions("", error)->portAccessNs, 0);
}

// A move of 1000 steps is written, then the process that clocks the bench
// stalls for a second. Without maxgap the drive ran through the stall and
// stands at its target; with maxgap=1000 the stall counted as 1 ms, in which
// the move (spread over a 4 ms effective loop) has only begun.
TEST(BenchOptions, MaxGapCutsAStallOfTheClockingProcessShort)
{
    struct Case { const char* options; bool reachesTarget; };
    for (const Case c : {Case{"", true}, Case{"maxgap=1000", false}}) {
        VirtualClock clock;
        std::string error;
        auto bench = Bench::create(c.options, clock, error);
        ASSERT_TRUE(bench) << error;
        test::WireMaster wire(*bench, clock);
        wire.frame(4, 48 | 0x80, 16, 1000);
        clock.advanceNs(1'000'000'000);
        const auto position = int32_t(wire.frame(4, 72, 32, 0));
        if (c.reachesTarget)
            EXPECT_NEAR(position, 1000, 5) << c.options;
        else
            EXPECT_LT(position, 500) << c.options;
    }
}

TEST(BenchOptions, MalformedTextsAreRefusedNamingTheOption)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"axis5=6301", "bad option 'axis5=6301': no such axis (axes are axis1 to axis4)"},
        {"axis1", "bad option 'axis1': expected NAME=VALUE"},
        {"axis1=63x1", "bad option 'axis1=63x1': expected none, garbled or a model code 1..32767 with an optional /REVISION"},
        {"axis1=0", "bad option 'axis1=0': expected none, garbled or a model code 1..32767 with an optional /REVISION"},
        {"axis2=6301/256", "bad option 'axis2=6301/256': the revision after '/' must be a number 0..255"},
        {"axis2=6301/", "bad option 'axis2=6301/': the revision after '/' must be a number 0..255"},
        {"miso=up", "bad option 'miso=up': expected miso=high or miso=low"},
        {"trace=", "bad option 'trace=': trace needs a file path"},
        {"speed=9", "bad option 'speed=9': unknown option (known: axis1..4, miso, trace, state, minhalf, maxgap, access, unplug1..4, garble1..4, reset1..4, "
                    "plant, load_inertia, viscous, coulomb, stiction, gravity, coupling_hz, coupling_damping, encoder_on, "
                    "backlash, counts_per_turn, supply_v)"},
        {"maxgap=-1", "bad option 'maxgap=-1': expected maxgap=MICROSECONDS, 0..1000000"},
        {"access=1us", "bad option 'access=1us': expected access=NANOSECONDS, 0..1000000"},
        {"access=1000001", "bad option 'access=1000001': expected access=NANOSECONDS, 0..1000000"},
        {"miso=low,,axis1=none", "bad option '': expected NAME=VALUE"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBenchOptions(c.text, error)) << c.text;
        EXPECT_EQ(error, std::string("virtual drive bench: ") + c.error);
    }
}

TEST(BenchOptions, UnopenableTracePathIsReported)
{
    VirtualClock clock;
    std::string error;
    EXPECT_FALSE(Bench::create("trace=/nonexistent-dir/trace.txt", clock, error));
    EXPECT_EQ(error, "virtual drive bench: cannot open trace file '/nonexistent-dir/trace.txt' for appending: "
                     "No such file or directory");
}
