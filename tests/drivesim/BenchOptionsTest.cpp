// The bench's option text: what it sets up, and the one-line refusals.
#include <gtest/gtest.h>

#include "WireMaster.h"
#include "drivesim/Bench.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/Clock.h"

using namespace drivesim;

// Empty text yields the default bench; the second text then changes nearly every default, so a
// parser that dropped an option would be caught by the value left behind. Entries of axes count
// from 0: axis 4 is axes[3].
TEST(BenchOptions, AcceptedTexts)
{
    std::string error;
    auto o = parseBenchOptions("", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->axes[0]->model, 6302);
    EXPECT_EQ(o->axes[0]->revision, 2);
    EXPECT_EQ(o->axes[1]->model, 6303);
    // An axis without a drive holds no value at all, which is why this tests the entry itself and
    // not a model code.
    EXPECT_FALSE(o->axes[2]);
    EXPECT_EQ(o->axes[3]->revision, 3);
    EXPECT_TRUE(o->idleHigh);

    // Axes come in any order. Blanks before an option are skipped, but the blank inside the trace
    // path has to survive, as a file name may contain one.
    o = parseBenchOptions(
        " axis3=6304/7, axis1=none,axis2=garbled,miso=low,trace=/tmp/a b,minhalf=0,axis4=6302,maxgap=2000,access=1000",
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->axes[0]);
    EXPECT_TRUE(o->axes[1]->garbled);
    EXPECT_EQ(o->axes[2]->model, 6304);
    EXPECT_EQ(o->axes[2]->revision, 7);
    EXPECT_EQ(o->axes[3]->model, 6302);
    // A model given without /REVISION gets revision 1. It doesn't inherit the revision 3 that the
    // default drive on axis 4 has.
    EXPECT_EQ(o->axes[3]->revision, 1);
    EXPECT_FALSE(o->idleHigh);
    EXPECT_EQ(o->tracePath, "/tmp/a b");
    EXPECT_EQ(o->minHalfPeriodNs, 0);
    // The two time options differ in unit: maxgap is in microseconds, so 2000 becomes 2,000,000
    // ns, while access is already in nanoseconds and stays 1000.
    EXPECT_EQ(o->maxGapNs, 2'000'000);
    EXPECT_EQ(o->portAccessNs, 1000);
    // Both limits are 0 unless asked for, and the options parsed above must not leak into a later
    // parse.
    EXPECT_EQ(parseBenchOptions("", error)->maxGapNs, 0);
    EXPECT_EQ(parseBenchOptions("", error)->portAccessNs, 0);
}

// A move of 1000 steps is written, then the process that clocks the bench
// stalls for a second. Without maxgap the drive ran through the stall and
// stands at its target; with maxgap=1000 the stall counted as 1 ms, in which
// the move (spread over a 4 ms effective loop) has only begun.
TEST(BenchOptions, MaxGapCutsAStallOfTheClockingProcessShort)
{
    struct Case {
        const char* options;
        bool reachesTarget;
    };
    // The same move and the same stall run twice, so the option text is the only difference
    // between the two outcomes.
    for (const Case c : {Case{"", true}, Case{"maxgap=1000", false}}) {
        VirtualClock clock;
        std::string error;
        auto bench = Bench::create(c.options, clock, error);
        ASSERT_TRUE(bench) << error;
        zephan::test::WireMaster wire(*bench, clock);
        // Bit 0x80 on the register number marks a write; the 16 data bits carry the 1000 steps.
        wire.frame(4, 48 | 0x80, 16, 1000);
        // Only the clock moves here and no port is touched, so the bench sees a single gap of one
        // second when the next frame starts.
        clock.advanceNs(1'000'000'000);
        // The position is a signed 32-bit register, so the raw frame value is cast before it is
        // compared.
        const auto position = int32_t(wire.frame(4, 72, 32, 0));
        if (c.reachesTarget)
            EXPECT_NEAR(position, 1000, 5) << c.options;
        else
            EXPECT_LT(position, 500) << c.options;
    }
}

// Refusals are compared whole, since the text is what a user sees: the option at fault is quoted,
// then the accepted form is named.
TEST(BenchOptions, MalformedTextsAreRefusedNamingTheOption)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Several cases sit just past a limit: revision 256 after 255, access 1000001 after 1000000.
    // An empty part between two commas is refused although a wholly empty text is accepted. A
    // repeated option is refused even when both values agree, and the quoted part is the second
    // one, without its leading blank.
    const Case cases[] = {
        {"axis5=6301", "bad option 'axis5=6301': no such axis (axes are axis1 to axis4)"},
        {"axis1", "bad option 'axis1': expected NAME=VALUE"},
        {"axis1=63x1",
         "bad option 'axis1=63x1': expected none, garbled or a model code 1..32767 with an optional /REVISION"},
        {"axis1=0", "bad option 'axis1=0': expected none, garbled or a model code 1..32767 with an optional /REVISION"},
        {"axis2=6301/256", "bad option 'axis2=6301/256': the revision after '/' must be a number 0..255"},
        {"axis2=6301/", "bad option 'axis2=6301/': the revision after '/' must be a number 0..255"},
        {"miso=up", "bad option 'miso=up': expected miso=high or miso=low"},
        {"wait=maybe", "bad option 'wait=maybe': expected wait=yes or wait=no"},
        {"trace=", "bad option 'trace=': trace needs a file path"},
        {"speed=9",
         "bad option 'speed=9': unknown option (known: axis1..4, miso, trace, state, wait, minhalf, maxgap, access, "
         "unplug1..4, garble1..4, reset1..4, "
         "plant, load_inertia, viscous, coulomb, stiction, gravity, coupling_hz, coupling_damping, encoder_on, "
         "backlash, counts_per_turn, supply_v)"},
        {"maxgap=-1", "bad option 'maxgap=-1': expected maxgap=MICROSECONDS, 0..1000000"},
        {"access=1us", "bad option 'access=1us': expected access=NANOSECONDS, 0..1000000"},
        {"access=1000001", "bad option 'access=1000001': expected access=NANOSECONDS, 0..1000000"},
        {"miso=low,,axis1=none", "bad option '': expected NAME=VALUE"},
        {"trace=/tmp/a,trace=/tmp/b", "bad option 'trace=/tmp/b': trace is given twice: give each option once"},
        {"miso=low, miso=low", "bad option 'miso=low': miso is given twice: give each option once"},
        {"axis1=none,axis1=6301", "bad option 'axis1=6301': axis1 is given twice: give each option once"},
        {"unplug4=5ms,unplug4=9ms", "bad option 'unplug4=9ms': unplug4 is given twice: give each option once"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBenchOptions(c.text, error)) << c.text;
        // The common prefix is added here, so the table holds only what differs from case to case.
        EXPECT_EQ(error, std::string("virtual drive bench: ") + c.error);
    }
}

// The option text itself is well formed, so the refusal comes from opening the file, and this has
// to go through Bench::create rather than the parser. Appending creates a missing file but not a
// missing folder; the system's own reason ends the message.
TEST(BenchOptions, UnopenableTracePathIsReported)
{
    VirtualClock clock;
    std::string error;
    EXPECT_FALSE(Bench::create("trace=/nonexistent-dir/trace.txt", clock, error));
    EXPECT_EQ(error, "virtual drive bench: cannot open trace file '/nonexistent-dir/trace.txt' for appending: "
                     "No such file or directory");
}

// Plant options: a named set, then the common single options, then each
// axis's own, whatever the order in the text.
TEST(BenchOptions, PlantsPerAxisAndForEveryAxis)
{
    std::string error;
    // The text deliberately names axis 4's coulomb ahead of the common set, and axis 1's set after
    // the common viscous. If options were applied as they are read, leadscrew would overwrite 2e-3
    // and vertical would overwrite viscous=0.
    auto o =
        parseBenchOptions("axis4.coulomb=2e-3,plant=leadscrew,viscous=0,axis1.plant=vertical,axis4.encoder_on=load,"
                          "axis2.load_inertia=2e-5kgm2,counts_per_turn=4096,axis1.supply_v=36",
                          error);
    ASSERT_TRUE(o) << error;
    const Plant& vertical = o->plants[0];
    EXPECT_EQ(vertical.gravity, 0.01) << "axis 1's own set";
    EXPECT_EQ(vertical.couplingHz, 0.0) << "and not the common one";
    EXPECT_EQ(vertical.viscous, 0.0) << "the common single option over the set";
    EXPECT_EQ(vertical.supplyVolts, 36.0);
    // With the kgm2 suffix the figure is an absolute inertia. A bare number is a multiple of the
    // rotor's 5.0e-6, so 4 would give the same 2e-5.
    EXPECT_EQ(o->plants[1].loadInertia, 2e-5) << "in kg m^2";
    EXPECT_EQ(o->plants[1].couplingHz, 60.0);
    EXPECT_EQ(o->plants[3].coulomb, 2e-3) << "the axis's own option over the common set";
    EXPECT_TRUE(o->plants[3].encoderOnLoad);
    EXPECT_FALSE(o->plants[1].encoderOnLoad);
    // A common option reaches all four plants, the one of empty axis 3 included. Only an option
    // that names axis 3 itself is refused.
    for (const Plant& p : o->plants) EXPECT_EQ(p.countsPerTurn, 4096.0);
    EXPECT_EQ(o->plants[3].loadInertia, 3 * 5.0e-6) << "leadscrew: three times the rotor";
    EXPECT_EQ(parseBenchOptions("load_inertia=4", error)->plants[0].loadInertia, 4 * 5.0e-6) << "a ratio to the rotor";

    o = parseBenchOptions("", error);
    // The flags tell a plant that was asked for from one left at its default; the values alone
    // can't, because plant=motor describes the same plant as no option.
    for (bool given : o->plantGiven) EXPECT_FALSE(given);
    o = parseBenchOptions("axis2.backlash=3,axis2.load_inertia=1", error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->plantGiven, (std::array<bool, 4>{false, true, false, false}));
    // Options for axis 2 leave the plant of axis 1 at its defaults.
    EXPECT_EQ(o->plants[0], Plant{});
}

// Covers three kinds of refusal: names or values that don't parse, figures out of range, and
// figures that are fine alone but make no possible plant together.
TEST(BenchOptions, MalformedPlantOptionsAreRefusedNamingTheOption)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // coupling_hz takes 0 or 1..1000, so 0.5 falls in the gap between. nan needs its own case
    // because every ordering comparison with it is false. Combination errors name the axis instead
    // of an option; a common option such as backlash=2 is reported for axis 1. Giving plant twice
    // is refused even with another option between the two.
    const Case cases[] = {
        {"plant=crane", "bad option 'plant=crane': expected plant=motor, table, vertical, leadscrew or stiction"},
        {"axis5.viscous=0", "bad option 'axis5.viscous=0': expected axisN.NAME=VALUE with N 1 to 4"},
        {"unplug1.viscous=0", "bad option 'unplug1.viscous=0': expected axisN.NAME=VALUE with N 1 to 4"},
        {"axis1.speed=3",
         "bad option 'axis1.speed=3': no such plant option (known: plant, load_inertia, viscous, coulomb, "
         "stiction, gravity, coupling_hz, coupling_damping, encoder_on, backlash, counts_per_turn, supply_v)"},
        {"load_inertia=-1", "bad option 'load_inertia=-1': expected load_inertia=RATIO (to the rotor's, 0..10000) or "
                            "load_inertia=Jkgm2 (0..1 kg m^2)"},
        {"load_inertia=2kg", "bad option 'load_inertia=2kg': expected load_inertia=RATIO (to the rotor's, 0..10000) or "
                             "load_inertia=Jkgm2 (0..1 kg m^2)"},
        {"coupling_hz=0.5", "bad option 'coupling_hz=0.5': expected coupling_hz=HZ, 0 (rigid) or 1..1000"},
        {"coupling_hz=1001", "bad option 'coupling_hz=1001': expected coupling_hz=HZ, 0 (rigid) or 1..1000"},
        {"counts_per_turn=2000.5",
         "bad option 'counts_per_turn=2000.5': expected counts_per_turn=COUNTS, a whole number 4..16777216"},
        {"encoder_on=shaft", "bad option 'encoder_on=shaft': expected encoder_on=motor or encoder_on=load"},
        {"gravity=nan", "bad option 'gravity=nan': expected gravity=N m, -10..10"},
        {"axis4.viscous=", "bad option 'axis4.viscous=': expected viscous=N m s/rad, 0..1"},
        {"axis3.coulomb=0", "a plant option on axis 3, which has no drive"},
        {"axis4.coupling_hz=60", "the plant on axis 4: a coupling or backlash needs a load: set load_inertia"},
        {"backlash=2", "the plant on axis 1: a coupling or backlash needs a load: set load_inertia"},
        {"stiction=1e-4", "the plant on axis 1: stiction is the breakaway torque and must not be below coulomb"},
        {"axis4.load_inertia=2,axis4.load_inertia=3",
         "bad option 'axis4.load_inertia=3': axis4.load_inertia is given twice: give each option once"},
        {"plant=table,viscous=0,plant=leadscrew",
         "bad option 'plant=leadscrew': plant is given twice: give each option once"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBenchOptions(c.text, error)) << c.text;
        EXPECT_EQ(error, std::string("virtual drive bench: ") + c.error);
    }
}

// A plant that equals a named set is described by that name. One changed figure loses the name and
// the parts are listed instead: leadscrew with backlash=4 becomes load, coupling, backlash and
// friction.
TEST(BenchOptions, PlantsAreDescribedInAFewWords)
{
    struct Case {
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {"", "motor only"},
        {"plant=motor", "motor only"},
        {"plant=leadscrew", "leadscrew"},
        {"plant=table", "table"},
        {"plant=vertical", "vertical"},
        {"plant=stiction", "stiction"},
        {"plant=leadscrew,backlash=4", "load 3x, coupling 60 Hz, backlash 4, friction"},
        {"load_inertia=4,encoder_on=load,counts_per_turn=8192,supply_v=30",
         "load 4x, encoder on load, 8192 counts/turn, 30 V"},
        {"gravity=-0.02,stiction=1e-3", "gravity, stiction"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = parseBenchOptions(c.text, error);
        ASSERT_TRUE(o) << error;
        // These options are common ones, so axis 4 stands for the others.
        EXPECT_EQ(describePlant(o->plants[3]), c.description) << c.text;
    }
}
