// The bench at the pin level: frames clocked on the port registers on a
// virtual clock, as the drive decodes them and as the trace records them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "WireMaster.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/Bench.h"

using namespace drivesim;
using namespace zephan;

namespace {

using test::WireBench;

// The process id keeps test runs that share a temporary folder from using the same file.
std::string tempPath(const char* name) { return ::testing::TempDir() + name + std::to_string(::getpid()); }

// A file that can't be opened gives an empty string, so a missing trace shows up as a failed
// comparison.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The empty axis leaves the line high, so its answers are all ones: 16 bits read as signed give -1
// for the model, 8 unsigned bits give 255 for the revision.
TEST(BenchWire, DefaultBenchAnswersOnAxes124AndAxis3IsEmpty)
{
    WireBench w;
    struct Case {
        int axis;
        int32_t model;
        int32_t revision;
    };
    for (const Case c : {Case{1, 6302, 2}, Case{2, 6303, 1}, Case{3, -1, 255}, Case{4, 6301, 3}}) {
        EXPECT_EQ(w.master->read(c.axis, RegModel), c.model) << c.axis;
        EXPECT_EQ(w.master->read(c.axis, RegRevision), c.revision) << c.axis;
    }
}

// One register of each width: 8 bits read back unsigned, 16 and 32 bits signed. -70000 doesn't fit
// in 16 bits, so a 32-bit write cut short would show.
TEST(BenchWire, EveryWidthTravelsBothWays)
{
    WireBench w;
    Drive& d = *w.bench->drive(4);
    w.master->write(4, RegKdi, 0xA5);
    w.master->write(4, RegKp, -1234);
    w.master->write(4, RegEncoderReset, -70000);
    EXPECT_EQ(d.parameters().kdIndex, 0xA5);
    EXPECT_EQ(d.parameters().kp, -1234);
    EXPECT_EQ(w.master->read(4, RegKdi), 0xA5);
    EXPECT_EQ(w.master->read(4, RegKp), -1234);
    EXPECT_EQ(w.master->read(4, RegPosition), -70000);

    uint8_t status = 0;
    w.master->read(4, RegKp, &status);
    // The link shifts both ways at once: while the 8 command bits go out, the drive's status comes
    // in. A frame of those 8 bits alone is therefore a status read.
    EXPECT_EQ(status, d.statusByte()) << "the status byte comes back during the command";
    EXPECT_EQ(w.master->statusFrame(4), d.statusByte());
    EXPECT_TRUE(hasMoveRoom(status));
}

TEST(BenchWire, WriteTakesEffectAtChipSelectOffAndACutShortFrameChangesNothing)
{
    // The trace is opened for appending, so lines left from an earlier run would spoil the
    // comparison unless the file is removed first.
    const std::string path = tempPath("cut_trace");
    ::unlink(path.c_str());
    {
        // The inner scope matters: closing the bench writes the H lines, and the file is read only
        // after that.
        WireBench w("", path);
        Drive& d = *w.bench->drive(1);
        // The frame is clocked by hand, in pieces, so that the drive can be looked at between the
        // last data bit and chip select off.
        w.master->chipSelect(true);
        w.master->shift(1, RegKp | 0x80, 8);
        w.master->shift(1, 500, 16);
        EXPECT_EQ(d.parameters().kp, 100) << "not before chip select off";
        w.master->chipSelect(false);
        EXPECT_EQ(d.parameters().kp, 500);

        // The counts include the 8 command bits, so the data parts are 0, 15 and 17 bits long.
        // Each such frame leaves an X line with its total: 8, 23 and 25.
        for (int bits : {8, 8 + 15, 8 + 17}) { // no data, one bit short, one too many
            w.master->chipSelect(true);
            w.master->shift(1, RegKp | 0x80, 8);
            w.master->shift(1, 777, bits - 8);
            w.master->chipSelect(false);
            EXPECT_EQ(d.parameters().kp, 500) << bits;
        }
        // Selecting without a clock edge must leave no X line either; the expected list has none
        // for it.
        w.master->chipSelect(true); // no bit clocked: no frame at all
        w.master->chipSelect(false);
    }
    const std::string trace = contentsOf(path);
    std::istringstream lines(trace);
    std::vector<std::string> kinds;
    // The time in the first column is dropped, as this test is about the kinds of frame and not
    // their timing.
    for (std::string t, axis, kind, rest; lines >> t >> axis >> kind && std::getline(lines, rest);)
        kinds.push_back(axis + " " + kind + rest);
    EXPECT_EQ(kinds, (std::vector<std::string>{"1 W 34 500 9", "1 X 8", "1 X 23", "1 X 25",
                                               "1 H underruns=0 dropped=0 short-half-periods=0",
                                               "2 H underruns=0 dropped=0 short-half-periods=0",
                                               "3 H underruns=0 dropped=0 short-half-periods=0",
                                               "4 H underruns=0 dropped=0 short-half-periods=0"}));
    ::unlink(path.c_str());
}

TEST(BenchWire, TraceHoldsOneExactLinePerFrame)
{
    const std::string path = tempPath("exact_trace");
    ::unlink(path.c_str());
    {
        // With miso=low the empty axis 2 answers 0 for both value and status, where a line idling
        // high would give all ones.
        WireBench w("axis2=none,miso=low", path);
        w.master->read(1, RegModel);         // 24 bits of 12 us
        w.master->write(1, RegMove, -5);     // 24 bits
        w.master->read(1, RegStatus);        // 8 bits
        w.master->read(2, RegModel);         // empty axis, line idles low
        w.master->read(4, RegPosition);      // 40 bits
        // The new value shows in the status of the next frame: this one still returns 9, the
        // following read returns 137, which is 136 with the lowest bit set.
        w.master->write(4, RegStatus, 0x88); // 16 bits
        // An 8-bit register makes a frame of 16 bits, or 192 us, so it ends at 1632 + 192 = 1824.
        // The H lines written at closing carry that same time.
        w.master->read(4, RegConfig);
    }
    // Frame ends: 288, 576, 672, 960, 1440, 1632, 1824 us after open.
    EXPECT_EQ(contentsOf(path), "288 1 R 56 6302 9\n"
                                "576 1 W 48 -5 9\n"
                                "672 1 S 17 11 11\n"
                                "960 2 R 56 0 0\n"
                                "1440 4 R 72 0 9\n"
                                "1632 4 W 17 136 9\n"
                                "1824 4 R 22 28 137\n"
                                "1824 1 H underruns=0 dropped=0 short-half-periods=0\n"
                                "1824 2 H underruns=0 dropped=0 short-half-periods=0\n"
                                "1824 3 H underruns=0 dropped=0 short-half-periods=0\n"
                                "1824 4 H underruns=0 dropped=0 short-half-periods=0\n");
    ::unlink(path.c_str());
}

TEST(BenchWire, EmptyAxisAndResettingDriveShowTheIdleLevel)
{
    // Both levels are tried, so that the answers are shown to follow the option and not a fixed
    // pattern.
    for (const bool high : {true, false}) {
        WireBench w(high ? "miso=high" : "miso=low");
        EXPECT_EQ(w.master->read(3, RegModel), high ? -1 : 0);
        EXPECT_EQ(w.master->read(3, RegPosition), high ? -1 : 0);
        EXPECT_EQ(w.master->statusFrame(3), high ? 255 : 0);

        // This value is never saved to EEPROM, so the reset has to lose it.
        w.master->write(4, RegKp, 300);
        w.master->write(4, RegComnd, ComndDriveResetBit);
        EXPECT_EQ(w.master->read(4, RegModel), high ? -1 : 0) << "deaf during the reset pause";
        w.master->write(4, RegKp, 400); // lost
        w.clock.advanceNs(Drive::ResetPauseNs);
        EXPECT_EQ(w.master->read(4, RegModel), 6301);
        // Neither 300, which was only a working value, nor 400, which was sent while the drive was
        // deaf, may come back.
        EXPECT_EQ(w.master->read(4, RegKp), 100) << "parameters came back from EEPROM";
    }
}

TEST(BenchWire, GarbledAxisAnswersUnrecognisedModelCodes)
{
    WireBench w("axis2=garbled");
    // Several reads, because every answer has to be unrecognised and not just the first.
    for (int i = 0; i < 4; ++i) {
        const int32_t code = w.master->read(2, RegModel);
        EXPECT_EQ(classifyModel(code), ModelClass::Unrecognised) << code;
    }
}

TEST(BenchWire, HalfPeriodsBelowFiveMicrosecondsAreCountedAndGarbleTheBits)
{
    WireBench w;
    w.master->halfPeriodUs = 4.0;
    const int32_t model = w.master->read(4, RegModel);
    EXPECT_NE(model, 6301);
    // 24 bits have 48 half periods, and leaving out the first gives 47.
    EXPECT_EQ(w.bench->health(4).shortHalfPeriods, 2 * 24 - 1) << "the first half period follows a long idle";
    // Short half periods count against the axis being addressed, not the whole bench.
    EXPECT_EQ(w.bench->health(1).shortHalfPeriods, 0);

    // Exactly 5 us is still in order: the model reads correctly and the count stays at 47.
    w.master->halfPeriodUs = 5.0;
    EXPECT_EQ(w.master->read(4, RegModel), 6301);
    EXPECT_EQ(w.bench->health(4).shortHalfPeriods, 2 * 24 - 1);
}

// Works on the port registers directly, without the wire master, as software that drives the port
// would.
TEST(BenchWire, ControlRegisterReadsBackAndIdleStatusShowsTheLine)
{
    VirtualClock clock;
    BenchOptions options = BenchOptions::defaults();
    Bench bench(options, clock);
    EXPECT_EQ(bench.readControl(), Bench::ControlAtPowerUp);
    bench.writeControl(0xA4);
    EXPECT_EQ(bench.readControl(), 0xA4);
    EXPECT_EQ(bench.readData(), 0xFF);
    // The default line idles high, so the data-in bit reads 1. The mask leaves the other status
    // bits out of the check.
    EXPECT_EQ(bench.readStatus() & zephan::DataInBit, zephan::DataInBit);
}
