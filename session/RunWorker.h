#pragma once
#include "session/RealtimeScheduling.h"

#include <QObject>

#include <functional>
#include <mutex>
#include <optional>

class QThread;

namespace zephan {

// The worker thread of a run of the session. The run's end is handled once,
// on the session's thread: from the thread's finished signal, or from a wait
// that saw it end first (a stop, the program's end); a late signal of an
// earlier run never ends the next one. The thread asks for real-time
// scheduling before the body runs (see RealtimeScheduling.h).
class RunWorker {
public:
    RunWorker() = default;
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;
    ~RunWorker();

    // Runs `body` on a new thread; `ended` follows on `owner`'s thread once
    // it has ended.
    void start(QObject* owner, std::function<void()> body, std::function<void()> ended);
    bool running() const { return thread_ != nullptr; }
    // Waits up to `ms` (-1: for ever); true once the thread has ended and
    // `ended` has run.
    bool wait(int ms);
    // What the thread of the last start got; none until it has asked.
    std::optional<SchedulingOutcome> scheduling() const;

private:
    void end();

    QThread* thread_ = nullptr;
    int started_ = 0;
    std::function<void()> ended_;
    mutable std::mutex schedulingMutex_;
    std::optional<SchedulingOutcome> scheduling_; // under schedulingMutex_
};

} // namespace zephan
