// Backend choice from KELVAPORT, and the register filter in front of every backend.
#include "port/PortRegisters.h"
#include "port/PortSetting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kelvaport::PortSetting;

// Only sim alone or sim followed by a colon selects the bench, and what follows the colon becomes
// the argument unchanged. Anything else is taken as a device path, even simulate, which merely
// begins with the same letters. An unset and an empty value both give the default device.
TEST(PortSetting, NamesTheDeviceOrTheBench)
{
    struct Case {
        const char* value;
        PortSetting::Kind kind;
        const char* argument;
    };
    const Case cases[] = {
        {nullptr, PortSetting::Kind::Device, "/dev/parport0"},
        {"", PortSetting::Kind::Device, "/dev/parport0"},
        {"/dev/parport1", PortSetting::Kind::Device, "/dev/parport1"},
        {"sim", PortSetting::Kind::Sim, ""},
        {"sim:", PortSetting::Kind::Sim, ""},
        {"sim:axis3=6302/2,miso=low", PortSetting::Kind::Sim, "axis3=6302/2,miso=low"},
        {"simulate", PortSetting::Kind::Device, "simulate"},
    };
    for (const auto& c : cases) {
        // The unset case holds a null pointer, which must not be printed as text, so it gets a
        // label instead.
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const PortSetting setting = kelvaport::parsePortSetting(c.value);
        EXPECT_EQ(setting.kind, c.kind);
        EXPECT_EQ(setting.argument, c.argument);
    }
}

// Reads are logged with value 0. The defaulted comparison lets whole logs be compared, so a
// missing, extra or reordered access fails the test.
struct Access {
    char kind;
    int32_t address;
    int32_t value;
    bool operator==(const Access&) const = default;
};

// The backend is handed over to PortRegisters, so the test can no longer reach it; it logs into a
// vector owned by the test, which must outlive it.
class LoggingBackend final : public kelvaport::PortBackend {
public:
    explicit LoggingBackend(std::vector<Access>& log) : log_(log) {}
    int32_t read(int32_t address) override
    {
        log_.push_back({'R', address, 0});
        return 0x1234; // more than a byte: the filter must cut it
    }
    void write(int32_t address, int32_t value) override { log_.push_back({'W', address, value}); }

private:
    std::vector<Access>& log_;
};

TEST(PortRegisters, PassesOnlyTheThreePortRegistersAndOnlyBytes)
{
    std::vector<Access> log;
    kelvaport::PortRegisters registers;
    registers.attach(std::make_unique<LoggingBackend>(log));

    // 887 and 891 lie just outside the three registers 888 to 890, and 0x37B is 891 again in hex.
    // Refused reads give 0xFF and never reach the backend, as the empty log shows.
    for (int32_t address : {887, 891, 0, -1, 0x37B}) EXPECT_EQ(registers.read(address), 0xFF) << address;
    for (int32_t address : {887, 891, 0}) registers.write(address, 1);
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(registers.read(888), 0x34);
    EXPECT_EQ(registers.read(890), 0x34);
    // Written values are cut to their low byte: 0x1A5 arrives as 0xA5 and -1 as 0xFF.
    registers.write(888, 0x1A5);
    registers.write(890, -1);
    registers.write(889, 0x40);
    const std::vector<Access> expected = {
        {'R', 888, 0}, {'R', 890, 0}, {'W', 888, 0xA5}, {'W', 890, 0xFF}, {'W', 889, 0x40}};
    EXPECT_EQ(log, expected);
}

TEST(PortRegisters, WithoutBackendReadsHighAndIgnoresWrites)
{
    std::vector<Access> log;
    kelvaport::PortRegisters registers;
    registers.attach(std::make_unique<LoggingBackend>(log));
    // A backend is attached first, so the log would show whether it still receives anything after
    // the detach.
    registers.detach();
    EXPECT_FALSE(registers.attached());
    for (int32_t address : {888, 889, 890}) EXPECT_EQ(registers.read(address), 0xFF);
    registers.write(888, 0);
    EXPECT_TRUE(log.empty());
}

} // namespace
