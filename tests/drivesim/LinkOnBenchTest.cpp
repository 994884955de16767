// The real link library over the real port driver with KELVAPORT=sim: the
// bench in real time, seen only through the six link routines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "drive/DriveRegisterMap.h"
#include "spilink/KelvaSPI.h"

using namespace zephan;

namespace {

// The link opened on a bench set up by `options`.
struct OpenBench {
    explicit OpenBench(const std::string& options)
    {
        // The options have to be in the environment before SPIopen brings the link up; the last
        // argument replaces a value left there earlier.
        setenv("KELVAPORT", ("sim:" + options).c_str(), 1);
        SPIopen();
    }
    ~OpenBench()
    {
        // Closing comes first, while the variable is still set. The trace test also relies on this
        // close, since the health lines are written then.
        SPIclose();
        unsetenv("KELVAPORT");
    }
};

void waitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Written {
    int32_t reg;
    int32_t value;
    // Differs from value for RegComnd, where 0xF7 comes back as 0xF3 because bit 0x04 does not
    // stay set.
    int32_t reads; // what the drive gives back
};

} // namespace

TEST(LinkOnBench, EveryRegisterReadsBackWhatTheDriveKeeps)
{
    OpenBench bench("");
    const Written cases[] = {
        {RegStepMul, 7, 7},
        {RegConfig, 0x3C, 0x3C},
        {RegKdi, 12, 12},
        {RegIFall, 3, 3},
        {RegILim, 200, 200},
        {RegComnd, 0xF7, 0xF3},
        {RegFaults, 0x1F, 0x1F},
        {RegPeakCurrent, 9, 9},
        {RegMode, 0xC3, 0xC3},
        {RegKp, 32767, 32767},
        {RegKi, -2, -2},
        {RegKd, -32768, -32768},
        {RegPeakErrorCW, 1234, 1234},
        {RegPeakErrorCCW, 0, 0},
        {RegCnt16Off, 4321, 4321},
        {RegPeakVoltage, 5000, 5000},
        {RegEncoderReset, -123456, 0},
    };
    // Axis 3 is left out because no drive answers there; the trace test shows it reading -1.
    for (int axis : {1, 2, 4}) {
        for (const Written& w : cases) {
            SPIwrite(axis, w.reg, w.value);
            // A write to RegEncoderReset shows up in the position, so that row is checked by
            // reading RegPosition and expecting the written -123456; its reads entry goes unused.
            const int32_t back = SPIread(axis, w.reg == RegEncoderReset ? RegPosition : w.reg);
            EXPECT_EQ(back, w.reg == RegEncoderReset ? w.value : w.reads) << "axis " << axis << " reg " << w.reg;
        }
        // Read-only registers ignore writes.
        for (int32_t reg : {RegRevision, RegModel}) {
            const int32_t before = SPIread(axis, reg);
            // One more than the current value, so a write that did take effect could not pass
            // unnoticed.
            SPIwrite(axis, reg, before + 1);
            EXPECT_EQ(SPIread(axis, reg), before) << "axis " << axis << " reg " << reg;
        }
        SPIwrite(axis, RegStatus, 0x80);
        // Masked because the status byte carries other bits as well; the trace test sees it as 9.
        EXPECT_EQ(SPIread(axis, RegStatus) & 0x80, 0x80);
        SPIrefreshStatusReg(axis);
        EXPECT_EQ(SPIStatusReg() & 0x80, 0x80);
    }
}

TEST(LinkOnBench, EepromKeepsParametersOnlyWithTheGuardWord)
{
    OpenBench bench("");
    SPIwrite(4, RegKp, 321);
    // One flipped bit makes the guard word wrong, so 321 stays in the live register and the reset
    // below loses it.
    SPIwrite(4, RegEepromSave, SaveGuardWord ^ 1);
    SPIwrite(4, RegComnd, ComndDriveResetBit);
    waitMs(20);
    EXPECT_EQ(SPIread(4, RegKp), 100) << "not saved: the factory value came back";

    SPIwrite(4, RegKp, 321);
    SPIwrite(4, RegComnd, 0x60);
    SPIwrite(4, RegEepromSave, SaveGuardWord);
    // Overwrites the live gain after the save, so that 321 after the reset can come from the
    // stored copy alone, neither from the live 55 nor from the factory 100.
    SPIwrite(4, RegKp, 55);
    SPIwrite(4, RegComnd, 0x60 | ComndDriveResetBit);
    waitMs(20);
    EXPECT_EQ(SPIread(4, RegKp), 321);
    EXPECT_EQ(SPIread(4, RegComnd), 0x60);
}

TEST(LinkOnBench, EmptyAndGarbledAxesAsThePanelClassesThem)
{
    {
        // An empty axis leaves the data line at its idle level: all ones make -1 here, all zeros
        // make 0 in the second block. Each bench has its own scope, so the first link is closed
        // before the next one opens.
        OpenBench bench("miso=high,axis2=garbled");
        EXPECT_EQ(SPIread(3, RegModel), -1);
        EXPECT_EQ(classifyModel(SPIread(2, RegModel)), ModelClass::Unrecognised);
        EXPECT_EQ(classifyModel(SPIread(2, RegModel)), ModelClass::Unrecognised);
    }
    {
        OpenBench bench("miso=low");
        EXPECT_EQ(SPIread(3, RegModel), 0);
        EXPECT_EQ(SPIread(3, RegStatus), 0);
        // The idle level matters to empty axes alone; axis 4 still answers with its model.
        EXPECT_EQ(classifyModel(SPIread(4, RegModel)), ModelClass::KnownModel);
    }
}

TEST(LinkOnBench, StepResponseOvershootShowsWithinTheSamplingWindow)
{
    // A pause of the test between two reads counts as 1 ms of the drive's
    // time at most, so however busy the machine, the reads follow the step.
    OpenBench bench("maxgap=1000");
    waitMs(50);
    SPIwrite(4, RegMove, 1000);
    // Starting from 0, lowest turns negative only if the error changes sign, which means the motor
    // has run past the target.
    int32_t lowest = 0, highest = 0;
    for (int i = 0; i < 1000; ++i) {
        const int32_t e = SPIread(4, RegFollowingError);
        lowest = std::min(lowest, e);
        highest = std::max(highest, e);
    }
    // The peak and the trough each last many reads.
    EXPECT_GT(highest, 500);
    EXPECT_LT(lowest, -150);
}

TEST(LinkOnBench, TraceHoldsOneLinePerFrameAndTheHealthAtClose)
{
    // The process id keeps test runs going on at the same time from sharing one trace file.
    const std::string path = ::testing::TempDir() + "link_trace" + std::to_string(::getpid());
    ::unlink(path.c_str());
    {
        OpenBench bench("trace=" + path);
        SPIread(4, RegModel);
        SPIwrite(4, RegKp, -3);
        SPIread(4, RegStatus);
        SPIrefreshStatusReg(1);
        SPIread(3, RegPosition);
        SPIwrite(2, RegEncoderReset, 0);
        SPIread(2, RegPosition);
        SPIread(4, 15); // no frame at all
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    int64_t lastTime = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int64_t t;
        std::string rest;
        fields >> t;
        // Takes the rest of the line with its leading space, which is why the expected strings
        // begin with one.
        std::getline(fields, rest);
        EXPECT_GE(t, lastTime);
        lastTime = t;
        lines.push_back(rest);
    }
    const std::string h = " H underruns=0 dropped=0 short-half-periods=0";
    // The fields are axis, kind of frame, register, value and the status byte received. A read of
    // RegStatus is logged as an S frame, just like a refresh, and the empty axis 3 gives -1 with
    // status 255.
    EXPECT_EQ(lines, (std::vector<std::string>{" 4 R 56 6301 9", " 4 W 34 -3 9", " 4 S 17 9 9", " 1 S 17 9 9",
                                               " 3 R 72 -1 255", " 2 W 68 0 9", " 2 R 72 0 9", " 1" + h, " 2" + h,
                                               " 3" + h, " 4" + h}));
    ::unlink(path.c_str());
}
