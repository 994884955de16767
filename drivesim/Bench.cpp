/*
 * Plays the port and the drives behind it, driven by register accesses. Each read or write first
 * ticks the drives to the present, then acts: clock edges in the data register go to that axis's
 * slave, and a chip select change in the control register reaches all the slaves, which may hand
 * back a finished frame. Such a frame is counted, traced and shown to the observer, in that order.
 * create takes the state lock before loading the saved memory, and close writes that memory back
 * once.
 */
#include "drivesim/Bench.h"

#include <cstdio>

namespace drivesim {

using zephan::AxisLines;
using zephan::ChipSelectBit;
using zephan::DataInBit;

Bench::Bench(const BenchOptions& options, SimClock& clock, std::unique_ptr<FrameTrace> trace)
    : time_(clock, options.maxGapNs), trace_(std::move(trace)), openNs_(time_.nowNs()), idleHigh_(options.idleHigh),
      portAccessNs_(options.portAccessNs), statePath_(options.statePath)
{
    // Every axis gets a slave, with a null drive where the axis is empty, so the port code uses
    // slaves_[i] unchecked, while drives_ and faults_ need their test.
    for (int i = 0; i < AxisCount; ++i) {
        if (options.axes[i]) drives_[i] = std::make_unique<Drive>(*options.axes[i], openNs_, options.plants[i]);
        slaves_[i].emplace(i + 1, drives_[i].get(), idleHigh_, options.minHalfPeriodNs);
        if (options.faults[i].any()) faults_[i].emplace(options.faults[i]);
    }
}

Bench::~Bench() { close(); }

bool Bench::resolve(std::string_view optionsText, BenchOptions& options, std::optional<BenchMemory>& memory,
                    std::string& error, std::unique_ptr<BenchStateLock>* lock)
{
    auto parsed = parseBenchOptions(optionsText, error);
    if (!parsed) return false;
    options = *parsed;
    if (!options.statePath.empty()) {
        options.statePath = stateFileBehind(options.statePath);
        // One process at a time holds the state, from the open to its save.
        if (lock) {
            *lock = BenchStateLock::take(options.statePath, options.waitForState, error);
            if (!*lock) return false;
        }
        // describeAxisPlant passes no lock, so it gets here without waiting for a process that
        // holds the state.
        memory = loadBenchState(options.statePath, error);
        if (!memory) {
            error = "virtual drive bench: " + error;
            return false;
        }
    }
    // A plant named in this text holds; an axis it leaves alone turns the saved one.
    for (int i = 0; memory && i < AxisCount; ++i)
        if ((*memory)[i] && !options.plantGiven[i]) options.plants[i] = (*memory)[i]->plant;
    return true;
}

std::unique_ptr<Bench> Bench::create(std::string_view optionsText, SimClock& clock, std::string& error)
{
    BenchOptions options;
    std::optional<BenchMemory> memory;
    std::unique_ptr<BenchStateLock> lock;
    if (!resolve(optionsText, options, memory, error, &lock)) return nullptr;
    std::unique_ptr<FrameTrace> trace;
    if (!options.tracePath.empty()) {
        trace = FrameTrace::open(options.tracePath, error);
        if (!trace) return nullptr;
    }
    auto bench = std::make_unique<Bench>(options, clock, std::move(trace));
    // The lock moves into the bench only now; on the earlier returns the local pointer destroys
    // it.
    bench->stateLock_ = std::move(lock);
    if (memory) bench->restore(*memory);
    return bench;
}

std::string Bench::describeAxisPlant(std::string_view optionsText, int axis)
{
    BenchOptions options;
    std::optional<BenchMemory> memory;
    std::string error;
    if (axis < 1 || axis > AxisCount || !resolve(optionsText, options, memory, error) ||
        !options.axes[size_t(axis - 1)])
        return {};
    return describePlant(options.plants[size_t(axis - 1)]);
}

void Bench::restore(const BenchMemory& memory)
{
    memory_ = memory;
    for (int i = 0; i < AxisCount; ++i)
        if (drives_[i] && memory[i]) drives_[i]->restore(*memory[i]);
}

void Bench::saveState()
{
    // Only occupied axes are overwritten: with axis 3 empty, what the file held for it is written
    // back as loaded.
    for (int i = 0; i < AxisCount; ++i)
        if (drives_[i]) memory_[i] = drives_[i]->memory();
    std::string error;
    if (!saveBenchState(statePath_, memory_, error)) closeError_ = "virtual drive bench: " + error;
}

int64_t Bench::tick()
{
    const int64_t now = time_.nowNs();
    for (auto& drive : drives_)
        if (drive) drive->advanceTo(now);
    return now;
}

uint8_t Bench::readData()
{
    tick();
    return data_;
}

uint8_t Bench::readControl()
{
    tick();
    return control_;
}

uint8_t Bench::readStatus()
{
    tick();
    // With no axis clocked low since chip select last changed, talker_ is -1 and the line shows
    // its idle level.
    const bool level = talker_ >= 0 ? slaves_[talker_]->dataIn() : idleHigh_;
    return StatusOtherBits | (level ? DataInBit : 0);
}

void Bench::writeData(uint8_t value)
{
    const int64_t now = tick();
    // Only bits that differ from the last write can be edges; writing the same value twice clocks
    // nothing.
    const uint8_t changed = data_ ^ value;
    data_ = value;
    for (int i = 0; i < AxisCount; ++i) {
        const AxisLines& pins = zephan::AxisLineTable[i];
        if (!(changed & pins.clock)) continue;
        const bool rising = (value & pins.clock) != 0;
        // The data-out level comes from the same write, so data and clock may change together.
        slaves_[i]->clockEdge(rising, (value & pins.dataOut) != 0, now);
        // A falling clock while selected gives the axis the data-in line; if several clocks fall
        // in one write, the highest axis keeps it.
        if (!rising && (control_ & ChipSelectBit)) talker_ = i;
    }
}

void Bench::writeControl(uint8_t value)
{
    const int64_t now = tick();
    const bool wasOn = control_ & ChipSelectBit;
    const bool on = value & ChipSelectBit;
    control_ = value;
    if (on == wasOn) return;
    talker_ = -1;
    if (on) applyFaults(now);
    // finish raises frames_, so the applyFaults below it already counts the frame just ended.
    for (auto& slave : slaves_) finish(slave->chipSelect(on, now));
    if (!on) applyFaults(now);
}

void Bench::finish(const std::optional<SpiFrame>& frame)
{
    if (!frame) return;
    ++frames_[size_t(frame->axis - 1)];
    if (trace_) trace_->frame((frame->endNs - openNs_) / 1000, *frame);
    if (observer_) observer_(*frame);
}

// Faults begin and end between frames: as a frame ends (so a count of frames
// takes effect before the next one) and as the next begins (so a time has).
void Bench::applyFaults(int64_t now)
{
    for (int i = 0; i < AxisCount; ++i) {
        if (!faults_[i]) continue;
        AxisFaultState& state = *faults_[i];
        const unsigned events = state.update(now - openNs_, frames_[i]);
        if (!events) continue;
        // Parsed options hold no fault for an axis without a drive, so the pointer is set here.
        if (events & AxisFaultState::Reset) drives_[i]->restart();
        slaves_[i]->setUnplugged(state.unplugged());
        slaves_[i]->setGarbled(state.garbled());
        if (!trace_) continue;
        // events is a set of bits: one update may write several lines, in the order of this list.
        const struct {
            AxisFaultState::Event event;
            const char* text;
        } names[] = {{AxisFaultState::Unplugged, "unplugged"},
                     {AxisFaultState::Plugged, "plugged-in"},
                     {AxisFaultState::Garbling, "garbling"},
                     {AxisFaultState::Clean, "clean"},
                     {AxisFaultState::Reset, "reset"}};
        for (const auto& n : names)
            if (events & n.event) trace_->fault((now - openNs_) / 1000, i + 1, n.text);
    }
}

void Bench::close()
{
    if (closed_) return;
    // Set before the work, so the destructor's call after an explicit close does nothing.
    closed_ = true;
    // The drives are not ticked first, so they are saved as last advanced. This stands ahead of
    // the trace test because a bench without a trace still saves.
    if (!statePath_.empty()) saveState();
    if (!trace_) return;
    const int64_t us = (time_.nowNs() - openNs_) / 1000;
    for (int axis = 1; axis <= AxisCount; ++axis) trace_->health(us, axis, health(axis));
}

Drive* Bench::drive(int axis) { return axis >= 1 && axis <= AxisCount ? drives_[axis - 1].get() : nullptr; }

AxisHealth Bench::health(int axis) const
{
    AxisHealth h;
    if (axis < 1 || axis > AxisCount) return h;
    if (const Drive* d = drives_[axis - 1].get()) {
        h.underruns = d->moveBuffer().underruns();
        h.droppedMoves = d->moveBuffer().dropped();
    }
    h.shortHalfPeriods = slaves_[axis - 1]->shortHalfPeriods();
    return h;
}

} // namespace drivesim
