// KELVAPORT=sim[:OPTIONS]: the virtual drive bench on the monotonic clock,
// behind the three port registers. With access=NS each access takes NS
// nanoseconds, a busy wait as on a real port's bus: it takes effect as it
// starts and returns when its time is up.
#include "port/SimBackend.h"

#include "drivesim/Bench.h"
#include "drivesim/Clock.h"

namespace kelvaport {

namespace {

class SimBackend final : public PortBackend {
public:
    bool open(std::string_view options, std::string& error)
    {
        bench_ = drivesim::Bench::create(options, clock_, error);
        return bench_ != nullptr;
    }

    int32_t read(int32_t address) override
    {
        const int64_t start = startAccess();
        int32_t value = 0xFF;
        switch (address) {
        case PortBase:
            value = bench_->readData();
            break;
        case StatusPort:
            value = bench_->readStatus();
            break;
        case ControlPort:
            value = bench_->readControl();
            break;
        default:
            break;
        }
        finishAccess(start);
        return value;
    }

    void write(int32_t address, int32_t value) override
    {
        const int64_t start = startAccess();
        if (address == PortBase) bench_->writeData(uint8_t(value));
        if (address == ControlPort) bench_->writeControl(uint8_t(value));
        finishAccess(start);
    }

    std::string close() override
    {
        bench_->close();
        return bench_->closeError().empty() ? std::string() : "kelvaport: " + bench_->closeError();
    }

private:
    int64_t startAccess() { return bench_->portAccessNs() > 0 ? clock_.nowNs() : 0; }
    void finishAccess(int64_t start)
    {
        if (bench_->portAccessNs() == 0) return;
        const int64_t end = start + bench_->portAccessNs();
        while (clock_.nowNs() < end) {}
    }

    drivesim::MonotonicClock clock_; // declared first: the bench reads it until its end
    std::unique_ptr<drivesim::Bench> bench_;
};

} // namespace

std::unique_ptr<PortBackend> makeSimBackend(std::string_view options, std::string& error)
{
    auto backend = std::make_unique<SimBackend>();
    if (!backend->open(options, error)) {
        error = "kelvaport: " + error;
        return nullptr;
    }
    return backend;
}

} // namespace kelvaport
