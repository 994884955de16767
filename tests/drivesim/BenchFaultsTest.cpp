// Faults the bench injects on an axis: their option texts, and what the wire
// and the trace show while a drive is unplugged, garbles its answers or
// resets by itself.
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

#include "WireMaster.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/Bench.h"
#include "support/BenchTrace.h"

using namespace drivesim;
using namespace zephan;
using zephan::test::WireMaster;

namespace {

// Shorthands for the two ways to time a fault, by bench time or by frames counted on the axis.
constexpr FaultMoment ms(int64_t n) { return {FaultMoment::Unit::Ms, n}; }
constexpr FaultMoment frames(int64_t n) { return {FaultMoment::Unit::Frames, n}; }

TEST(BenchFaults, OptionTextsGiveTheirPlan)
{
    std::string error;
    // The text mixes both units, even within one fault, and has a space after one comma. Axes are
    // numbered from 1 in the text and from 0 in faults, so unplug4 lands in faults[3]. Without a
    // length the span has no end, which is kept as nullopt.
    const auto o = parseBenchOptions("unplug4=30f,garble1=2000ms:5f, reset2=0ms,unplug1=7ms:1500ms", error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->faults[3].unplug, (FaultSpan{frames(30), std::nullopt}));
    EXPECT_FALSE(o->faults[3].garble || o->faults[3].reset);
    EXPECT_EQ(o->faults[0].garble, (FaultSpan{ms(2000), frames(5)}));
    EXPECT_EQ(o->faults[0].unplug, (FaultSpan{ms(7), ms(1500)}));
    EXPECT_EQ(o->faults[1].reset, ms(0));
    // Axis 3 is not named in the text, so its plan stays empty.
    EXPECT_FALSE(o->faults[2].any());
}

TEST(BenchFaults, MalformedFaultsAreRefusedNamingTheOption)
{
    const std::string span = "expected AT[:LENGTH], each a number with ms (milliseconds) or f (frames on the axis)";
    const std::string fullSpan = "expected AT:LENGTH, each a number with ms (milliseconds) or f (frames on the axis)";
    const std::string moment = "expected resetN=AT, a number with ms (milliseconds) or f (frames on the axis)";
    // A length of 0ms is refused although a start of 0ms is accepted above, and garble must have a
    // length while unplug may do without. The last two rows are well formed but name an axis
    // without a drive. In the very last, the drive is taken away by an option that follows the
    // fault, so the refusal has to take the whole text into account.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"unplug4=30", "bad option 'unplug4=30': " + span},
        {"unplug4=30f:", "bad option 'unplug4=30f:': " + span},
        {"unplug4=30f:0ms", "bad option 'unplug4=30f:0ms': " + span},
        {"unplug4=-3f", "bad option 'unplug4=-3f': " + span},
        {"unplug4=1f:2f:3f", "bad option 'unplug4=1f:2f:3f': " + span},
        {"unplug4=+3f", "bad option 'unplug4=+3f': " + span},
        {"garble4=10f", "bad option 'garble4=10f': " + fullSpan},
        {"garble4=ms:5f", "bad option 'garble4=ms:5f': " + fullSpan},
        {"reset4=5s", "bad option 'reset4=5s': " + moment},
        {"reset4=99999999999f", "bad option 'reset4=99999999999f': " + moment},
        {"unplug5=1f", "bad option 'unplug5=1f': no such axis (axes are unplug1 to unplug4)"},
        {"unplug3=1f", "a fault on axis 3, which has no drive"},
        {"reset1=1f,axis1=none", "a fault on axis 1, which has no drive"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBenchOptions(c.text, error)) << c.text;
        EXPECT_EQ(error, "virtual drive bench: " + c.error);
    }
}

// A fresh trace file of this process's own.
std::string freshTracePath()
{
    // The process number keeps test programs running at the same time apart. Tests within one
    // process get the same path again, so whatever is left there is removed first.
    const std::string path = ::testing::TempDir() + "faults" + std::to_string(::getpid());
    std::remove(path.c_str());
    return path;
}

struct FaultBench : zephan::test::WireBench {
    explicit FaultBench(const std::string& options) : WireBench(options, freshTracePath()) {}
    ~FaultBench() { std::remove(tracePath.c_str()); }

    // The F lines of the trace, as "<axis> <what>".
    std::vector<std::string> faultLines() const
    {
        // Reads the trace anew at each call, so it shows the faults up to that moment, in the
        // order in which they happened.
        std::vector<std::string> found;
        for (const zephan::test::TraceEntry& t : zephan::test::readBenchTrace(tracePath))
            if (t.kind == 'F') found.push_back(std::to_string(t.axis) + " " + t.what);
        return found;
    }
};

TEST(BenchFaults, AnUnpluggedDriveNeitherAnswersNorTakesWritesThenComesBackAsItWas)
{
    // Three frames pass normally and the next two are lost. The reads of Kp and twice of the model
    // use up the first three, so the write below is the fourth. Adding a transaction on axis 4
    // would shift which ones are lost.
    FaultBench b("unplug4=3f:2f");
    WireMaster& m = *b.master;
    const int32_t factoryKp = m.read(4, RegKp);
    EXPECT_EQ(m.read(4, RegModel), 6301);
    EXPECT_EQ(m.read(4, RegModel), 6301);
    m.write(4, RegKp, 111);             // frame 4: nobody hears it
    EXPECT_EQ(m.read(4, RegModel), -1); // frame 5: the idle level
    // The sixth frame is answered again. The factory value shows that the write of 111 never
    // arrived and was not held back for later.
    EXPECT_EQ(m.read(4, RegKp), factoryKp);
    EXPECT_EQ(m.read(1, RegModel), 6302) << "other axes go on";
    EXPECT_EQ(b.faultLines(), (std::vector<std::string>{"4 unplugged", "4 plugged-in"}));
}

TEST(BenchFaults, GarbledAnswersComeOneClockLateForTheirStretch)
{
    // The first frame is clean and the next two are garbled. The write counts as one of them, so
    // the read of Kp after it is the fourth frame and comes back right.
    FaultBench b("garble4=1f:2f");
    WireMaster& m = *b.master;
    EXPECT_EQ(m.read(4, RegModel), 6301);
    // An answer one clock late is read with its bits moved up by one place: 6301 comes back as
    // 12602.
    EXPECT_EQ(m.read(4, RegModel), 6301 << 1);
    m.write(4, RegKp, 222); // the drive still hears right
    EXPECT_EQ(m.read(4, RegKp), 222);
    EXPECT_EQ(b.faultLines(), (std::vector<std::string>{"4 garbling", "4 clean"}));
}

TEST(BenchFaults, ADriveResetByItselfGoesQuietThenAnswersWithItsStoredParameters)
{
    FaultBench b("reset4=10ms");
    WireMaster& m = *b.master;
    // Read before anything is changed, to have the stored value to compare with after the reset.
    // The 333 written next is not saved to EEPROM, so it must be lost.
    const int32_t factoryKp = m.read(4, RegKp);
    m.write(4, RegKp, 333);
    // Puts a move into the drive, so that the empty buffer at the end shows a reset and not merely
    // a drive that was never given one.
    m.write(4, RegMove, 500);
    EXPECT_EQ(m.read(4, RegKp), 333);
    // 10,000,000 ns are the 10 ms of the option. Time is moved on by the test through the bench's
    // clock, with no real waiting.
    b.clock.advanceNs(10'000'000);
    EXPECT_EQ(m.read(4, RegModel), -1) << "deaf while it restarts";
    // The drive answers again only once its restart pause has passed, so the clock is moved by
    // that whole pause before the next read.
    b.clock.advanceNs(Drive::ResetPauseNs);
    EXPECT_EQ(m.read(4, RegKp), factoryKp);
    EXPECT_EQ(b.bench->drive(4)->moveBuffer().empty(), true);
    EXPECT_EQ(b.faultLines(), (std::vector<std::string>{"4 reset"}));
}

} // namespace
