/*
 * Keeps the moves in a ring: push() writes at head_ + count_ and take() reads at head_, both
 * wrapping at capacity.
 */
#include "drivesim/MoveBuffer.h"

namespace drivesim {

bool MoveBuffer::push(int16_t move, int64_t nowNs)
{
    if (count_ == capacity) {
        ++dropped_;
        return false;
    }
    // Running dry alone is no underrun; it counts only once a move follows within the grace time.
    if (starved_ && nowNs - starvedAt_ <= UnderrunGraceNs) ++underruns_;
    starved_ = false;
    moves_[(head_ + count_) % capacity] = move;
    ++count_;
    return true;
}

std::optional<int16_t> MoveBuffer::take(int64_t nowNs)
{
    if (count_ == 0) {
        if (streaming_) {
            starved_ = true;
            starvedAt_ = nowNs;
        }
        // Further empty takes then leave starvedAt_ at the moment the stream first ran dry.
        streaming_ = false;
        return std::nullopt;
    }
    const int16_t move = moves_[head_];
    head_ = (head_ + 1) % capacity;
    --count_;
    streaming_ = true;
    return move;
}

void MoveBuffer::clear()
{
    head_ = count_ = 0;
    streaming_ = starved_ = false;
}

} // namespace drivesim
