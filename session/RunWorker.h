#pragma once
#include <QObject>

#include <functional>

class QThread;

namespace zephan {

// The worker thread of a run of the session. The run's end is handled once,
// on the session's thread: from the thread's finished signal, or from a wait
// that saw it end first (a stop, the program's end); a late signal of an
// earlier run never ends the next one.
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

private:
    void end();

    QThread* thread_ = nullptr;
    int started_ = 0;
    std::function<void()> ended_;
};

} // namespace zephan
