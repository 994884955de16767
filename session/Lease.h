#pragma once
#include <QString>

namespace zephan {

class Session;
class SpiLink;

// Who holds the link and what holding it means.
enum class LeaseKind {
    Poll,    // one poll tick: nothing else changes
    Handler, // a panel command, with its questions: the poll waits
    Run,     // a step or profile run, a transfer: the poll waits and the
             // windows disable what would start, close or change anything
};

// The exclusive right to the link, held for its lifetime (RAII), and the only
// way to it: link() hands it out. An empty lease (a refused start) converts to
// false. Taken and released on the session's thread, which may transact until
// a run hands the lease to its worker thread (bindToCurrentThread() there);
// from then on only that thread gets through.
class Lease {
public:
    Lease() = default;
    ~Lease() { release(); }
    Lease(Lease&& other) noexcept : session_(other.session_) { other.session_ = nullptr; }
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    explicit operator bool() const { return session_ != nullptr; }
    void release();

    // Only on a held lease.
    SpiLink& link() const;
    void bindToCurrentThread() const;

private:
    friend class Session;
    explicit Lease(Session* session) : session_(session) {}
    Session* session_ = nullptr;
};

} // namespace zephan
