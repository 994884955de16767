#pragma once
// Faults the bench injects on an axis, as its options give them: the drive
// unplugged for a while (or for good), its answers garbled for a while, and
// a reset of the drive by itself. A moment is counted either in milliseconds
// since the bench opened or in frames clocked on the axis, so tests can place
// a fault inside a given transaction sequence whatever the machine's speed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

struct FaultMoment {
    enum class Unit : char { Ms, Frames };
    Unit unit = Unit::Ms;
    int64_t count = 0;

    bool operator==(const FaultMoment&) const = default;
};

// From `at` on, for `length` (no length: for good).
struct FaultSpan {
    FaultMoment at;
    std::optional<FaultMoment> length;

    bool operator==(const FaultSpan&) const = default;
};

struct AxisFaults {
    std::optional<FaultSpan> unplug;  // the drive neither hears nor answers
    std::optional<FaultSpan> garble;  // every bit the drive sends comes one clock late
    std::optional<FaultMoment> reset; // the drive restarts as on its reset order

    bool any() const { return unplug || garble || reset; }
};

// "120ms" or "30f"; nullopt when the text is anything else. A length must
// be at least 1; a moment may be 0.
std::optional<FaultMoment> parseFaultMoment(std::string_view text, int64_t min);
// "AT[:LENGTH]"; the length is required when `lengthRequired`. Returns the
// span, or nullopt and a reason in `why`.
std::optional<FaultSpan> parseFaultSpan(std::string_view text, bool lengthRequired, std::string& why);

// The faults of one axis as time and frames pass: which are in force, and
// what began or ended at the last update.
class AxisFaultState {
public:
    explicit AxisFaultState(const AxisFaults& plan) : plan_(plan) {}

    enum Event : unsigned { Unplugged = 1, Plugged = 2, Garbling = 4, Clean = 8, Reset = 16 };

    // Advances to `sinceOpenNs` with `frames` frames clocked on the axis so
    // far; returns the events that happened, as a set of Event bits.
    unsigned update(int64_t sinceOpenNs, int64_t frames);

    bool unplugged() const { return unplug_.active; }
    bool garbled() const { return garble_.active; }

private:
    struct Running {
        bool active = false;
        bool over = false;
        int64_t fromNs = 0;
        int64_t fromFrames = 0;
    };
    // Returns the Event bits for a span starting (`begin`) or ending (`end`).
    static unsigned step(const std::optional<FaultSpan>& span, Running& run, int64_t ns, int64_t frames, unsigned begin,
                         unsigned end);

    AxisFaults plan_;
    Running unplug_, garble_;
    bool resetDone_ = false;
};

} // namespace drivesim
