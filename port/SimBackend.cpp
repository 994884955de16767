// KELVAPORT=sim[:OPTIONS]: the virtual drive bench on the monotonic clock,
// behind the three port registers.
#include "SimBackend.h"

#include "Bench.h"
#include "Clock.h"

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
        switch (address) {
        case PortBase: return bench_->readData();
        case StatusPort: return bench_->readStatus();
        case ControlPort: return bench_->readControl();
        default: return 0xFF;
        }
    }

    void write(int32_t address, int32_t value) override
    {
        if (address == PortBase) bench_->writeData(uint8_t(value));
        if (address == ControlPort) bench_->writeControl(uint8_t(value));
    }

private:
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
