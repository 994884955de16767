#pragma once
// The virtual drive bench: the parallel port's three registers with a drive
// (or nothing) on each of the four axes behind them. It sees nothing but
// port register accesses, and at each one runs the drives' servo loops that
// are due on its clock.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drive/BoardWiring.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/BenchState.h"
#include "drivesim/BenchStateLock.h"
#include "drivesim/Clock.h"
#include "drivesim/Drive.h"
#include "drivesim/FaultPlan.h"
#include "drivesim/FrameTrace.h"
#include "drivesim/SpiSlave.h"

namespace drivesim {

class Bench {
public:
    // `clock` must outlive the bench. `trace` may be null.
    Bench(const BenchOptions& options, SimClock& clock, std::unique_ptr<FrameTrace> trace = nullptr);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Parses `optionsText` (the text after "sim:"), opens its trace and
    // takes up the drives' memory from its state file. Returns nullptr and a
    // one-line `error` when any of them fails.
    static std::unique_ptr<Bench> create(std::string_view optionsText, SimClock& clock, std::string& error);

    // What the drive on `axis` turns with these options (the saved plant
    // where a state file has one and the text names none), in a few words
    // for a title or a listing: "motor only", "leadscrew", ... Empty for an
    // axis without a drive, or options that do not open.
    static std::string describeAxisPlant(std::string_view optionsText, int axis);

    uint8_t readData();
    uint8_t readStatus();
    uint8_t readControl();
    void writeData(uint8_t value);
    void writeControl(uint8_t value);

    // Writes the health counters to the trace and the drives' memory to the
    // state file; the destructor does it when nobody did.
    void close();
    // Why the state could not be saved at close; empty when it was.
    const std::string& closeError() const { return closeError_; }

    // Called with every finished frame, after the trace has it.
    void setFrameObserver(std::function<void(const SpiFrame&)> observer) { observer_ = std::move(observer); }

    Drive* drive(int axis); // axis 1..4; null for an empty axis
    AxisHealth health(int axis) const;
    // How long each port access is to take: the backend's busy wait, not the bench's.
    int64_t portAccessNs() const { return portAccessNs_; }

    // The other status register bits, as an idle port reads them.
    static constexpr uint8_t StatusOtherBits = 0x87;
    static constexpr uint8_t ControlAtPowerUp = 0x04;
    static constexpr uint8_t DataAtPowerUp = 0xFF;

private:
    // The options of `optionsText` and the memory of their state file (none
    // without one), the saved plants taken up where the text names none;
    // with `lock`, the state file's lock is taken before it is read.
    static bool resolve(std::string_view optionsText, BenchOptions& options, std::optional<BenchMemory>& memory,
                        std::string& error, std::unique_ptr<BenchStateLock>* lock = nullptr);
    int64_t tick(); // advances every drive to now and returns now
    void finish(const std::optional<SpiFrame>& frame);
    void applyFaults(int64_t now);
    void restore(const BenchMemory& memory);
    void saveState();

    GapCappedTime time_;
    std::unique_ptr<FrameTrace> trace_;
    int64_t openNs_;
    bool idleHigh_;
    int64_t portAccessNs_;
    std::array<std::unique_ptr<Drive>, AxisCount> drives_;
    std::array<std::optional<SpiSlave>, AxisCount> slaves_;
    std::array<std::optional<AxisFaultState>, AxisCount> faults_; // only where some are planned
    std::array<int64_t, AxisCount> frames_{};                     // frames clocked on each axis
    std::function<void(const SpiFrame&)> observer_;
    int talker_ = -1; // index of the axis last clocked while selected
    uint8_t data_ = DataAtPowerUp;
    uint8_t control_ = ControlAtPowerUp;
    bool closed_ = false;
    std::string statePath_;
    std::unique_ptr<BenchStateLock> stateLock_; // held until the state is saved
    std::string closeError_;
    BenchMemory memory_; // as loaded; kept for the axes without a drive now
};

} // namespace drivesim
