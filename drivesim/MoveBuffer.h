#pragma once
// The drive's SPI move buffer: sixteen moves in arrival order, one taken per
// effective loop. Counts the moves dropped because it was full and the
// underruns: the buffer running dry under a stream of moves that then goes on.
#include <array>
#include <cstdint>
#include <optional>

#include "drive/DriveRegisterMap.h"

namespace drivesim {

class MoveBuffer {
public:
    // A stream that goes on within this time after the buffer ran dry
    // counts an underrun; a later move starts a new stream.
    static constexpr int64_t UnderrunGraceNs = 100'000'000;

    bool push(int16_t move, int64_t nowNs); // false: full, the move is dropped
    std::optional<int16_t> take(int64_t nowNs);
    void clear();

    bool hasRoom() const { return count_ < capacity; }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    int64_t underruns() const { return underruns_; }
    int64_t dropped() const { return dropped_; }

    static constexpr int capacity = zephan::MoveBufferEntries;

private:
    std::array<int16_t, capacity> moves_{};
    int head_ = 0;
    int count_ = 0;
    bool streaming_ = false; // the last take found a move
    bool starved_ = false;   // a stream ran dry at starvedAt_
    int64_t starvedAt_ = 0;
    int64_t underruns_ = 0;
    int64_t dropped_ = 0;
};

} // namespace drivesim
