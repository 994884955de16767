#pragma once
#include "link/SpiLink.h"

#include <atomic>
#include <thread>

namespace zephan {

// The session's side of the link: every transaction passes here, and only
// the thread that holds the current lease gets through. Anything else (no
// lease taken, a lease given back, a second thread beside the holder) is
// refused before it reaches the wire: a read answers 0, a write is dropped,
// and the refusal is counted. In a debug build it also stops the program,
// so a forgotten lease shows at the first test that takes the path.
class LeaseGuardedLink final : public SpiLink {
public:
    explicit LeaseGuardedLink(SpiLink& link) : link_(link) {}

    void open() override { link_.open(); }
    void close() override { link_.close(); }
    int32_t read(int32_t axis, int32_t reg) override;
    void write(int32_t axis, int32_t reg, int32_t value) override;
    std::string portOpenError() const override { return link_.portOpenError(); }

    // The thread that may transact now; none while no lease is held.
    void admit(std::thread::id thread) { owner_.store(thread); }
    void admitNone() { owner_.store(std::thread::id()); }
    bool admitsThisThread() const { return owner_.load() == std::this_thread::get_id(); }

    int refusals() const { return refusals_.load(); }
    // Tests that try a refused path on purpose count it instead of stopping.
    void setFatalInDebug(bool fatal) { fatalInDebug_ = fatal; }

private:
    bool admitted();

    SpiLink& link_;
    std::atomic<std::thread::id> owner_{};
    std::atomic<int> refusals_{0};
    bool fatalInDebug_ = true;
};

} // namespace zephan
