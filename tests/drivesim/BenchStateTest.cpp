// state=PATH: the drives' working registers, EEPROM and position outlive the
// bench, and a damaged file keeps the bench from opening.
#include <gtest/gtest.h>

#include "drive/DriveRegisterMap.h"
#include "drivesim/Bench.h"
#include "drivesim/Clock.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace drivesim;
using namespace zephan;

namespace {

class BenchState : public testing::Test {
protected:
    std::unique_ptr<Bench> open(const std::string& extra = {})
    {
        std::string error;
        auto bench = Bench::create("state=" + path + extra, clock, error);
        EXPECT_TRUE(bench) << error;
        EXPECT_TRUE(error.empty()) << error;
        return bench;
    }

    void writeFile(const std::string& text) { std::ofstream(path) << text; }

    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("bench-state-" + std::to_string(::getpid()));
    const std::string path = (dir / "drives.state").string();
    VirtualClock clock;

    void SetUp() override
    {
        std::filesystem::create_directories(dir);
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(BenchState, DrivesKeepWorkingRegistersEepromAndPositionAcrossBenches)
{
    {
        auto bench = open();
        Drive& d = *bench->drive(4);
        d.write(RegKp, 250);
        d.write(RegEepromSave, uint32_t(SaveGuardWord));
        d.write(RegKp, 300);
        d.write(RegEncoderReset, uint32_t(-1234));
        bench->drive(1)->write(RegKi, 7);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Axis 1 is empty this time: its memory waits for a later bench.
    {
        auto bench = open(",axis1=none");
        Drive& d = *bench->drive(4);
        EXPECT_EQ(d.read(RegKp), 300u);
        EXPECT_EQ(int32_t(d.read(RegPosition)), -1234);
        EXPECT_EQ(int16_t(d.read(RegFollowingError)), 0);
        d.write(RegComnd, ComndDriveResetBit);
        clock.advanceNs(Drive::ResetPauseNs * 2);
        d.advanceTo(clock.nowNs());
        EXPECT_EQ(d.read(RegKp), 250u) << "the reset takes the EEPROM's value";
    }
    auto bench = open();
    EXPECT_EQ(bench->drive(1)->read(RegKi), 7u);
    EXPECT_EQ(bench->drive(4)->read(RegKp), 250u);
    EXPECT_EQ(bench->drive(2)->read(RegKp), 100u) << "untouched drives keep the factory values";
}

// The plant goes with the drive: a later bench that names no plant option
// for an axis turns the saved plant; one that names any replaces it.
TEST_F(BenchState, DrivesKeepTheirPlants)
{
    open(",axis4.plant=leadscrew,axis4.backlash=2.5,axis4.supply_v=30,axis1.gravity=0.001");
    EXPECT_EQ(describePlant(open()->drive(4)->plant()), "load 3x, coupling 60 Hz, backlash 2.5, friction, 30 V");
    EXPECT_EQ(open()->drive(1)->plant().gravity, 0.001);
    EXPECT_EQ(open()->drive(2)->plant(), Plant{});

    auto bench = open(",plant=table");
    for (int axis : {1, 2, 4}) EXPECT_EQ(describePlant(bench->drive(axis)->plant()), "table") << axis;
    bench.reset();
    EXPECT_EQ(describePlant(open(",axis2.plant=motor")->drive(4)->plant()), "table");
    EXPECT_EQ(describePlant(open()->drive(2)->plant()), "motor only");

    // What a title or a listing shows, from the options alone.
    EXPECT_EQ(Bench::describeAxisPlant("state=" + path, 4), "table");
    EXPECT_EQ(Bench::describeAxisPlant("state=" + path + ",axis4.plant=leadscrew", 4), "leadscrew");
    EXPECT_EQ(Bench::describeAxisPlant("state=" + path, 2), "motor only");
    EXPECT_EQ(Bench::describeAxisPlant("state=" + path, 3), "") << "no drive on axis 3";
    EXPECT_EQ(Bench::describeAxisPlant("plant=crane", 4), "") << "options that do not open";
    EXPECT_EQ(Bench::describeAxisPlant("", 4), "motor only");
}

TEST_F(BenchState, AMissingFileGivesTheDefaultBench)
{
    auto bench = open();
    EXPECT_EQ(bench->drive(4)->read(RegKp), uint32_t(FactoryDefaults[0].value));
    EXPECT_EQ(bench->drive(4)->read(RegPosition), 0u);
}

TEST_F(BenchState, ADamagedFileIsRefusedWithOneLine)
{
    {
        open();
    } // a good file to damage
    std::ifstream in(path);
    std::string header, line;
    std::getline(in, header);
    std::getline(in, line);
    const std::string cases[] = {
        "",                                                     // empty
        "not a state file\n",                                   // wrong header
        header + "\n" + line.substr(0, line.size() / 2) + "\n", // cut short
        header + "\n" + line + "\n" + line + "\n",              // an axis twice
        header + "\naxis 9" + line.substr(6) + "\n",            // no such axis
        header + "\n" + line + " 99=1\n",                       // trailing words
        header + "\n" + line + " plant coupling_hz=60\n",       // a plant that cannot be
        header + "\n" + line + " plant viscous=-1\n",           // a bad figure
    };
    for (const std::string& text : cases) {
        writeFile(text);
        std::string error;
        EXPECT_FALSE(Bench::create("state=" + path, clock, error)) << text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// One bench at a time on a state: the next is refused with the holder's
// process id, and opens once the first has closed and saved.
TEST_F(BenchState, OneBenchAtATimeHoldsTheState)
{
    auto first = open();
    first->drive(4)->write(RegKp, 250);
    std::string error;
    EXPECT_FALSE(Bench::create("state=" + path, clock, error));
    EXPECT_NE(error.find("the bench state is in use by process " + std::to_string(::getpid())), std::string::npos)
        << error;
    first.reset();
    EXPECT_EQ(open()->drive(4)->read(RegKp), 250u) << "the second takes up what the first saved";

    error.clear();
    EXPECT_FALSE(Bench::create("state=" + (dir / "no-such-folder" / "drives.state").string(), clock, error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

} // namespace
