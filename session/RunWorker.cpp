/*
 * Runs a body on a fresh thread and brings its end back to the owner's thread. Both the finished
 * signal and wait() lead to end(), and whichever comes first joins and deletes the thread and
 * calls the ended callback.
 */
#include "session/RunWorker.h"

#include <QDeadlineTimer>
#include <QThread>

namespace zephan {

RunWorker::~RunWorker() { delete thread_; }

void RunWorker::start(QObject* owner, std::function<void()> body, std::function<void()> ended)
{
    ended_ = std::move(ended);
    {
        std::lock_guard lock(schedulingMutex_);
        scheduling_.reset();
    }
    thread_ = QThread::create([this, body = std::move(body)] {
        const RealtimeScheduling scheduling;
        {
            std::lock_guard lock(schedulingMutex_);
            scheduling_ = scheduling.outcome();
        }
        body();
    });
    // After a wait() ended run 1 and run 2 began, a late signal still carries 1 against started_ 2
    // and is ignored.
    QObject::connect(thread_, &QThread::finished, owner, [this, run = ++started_] {
        if (run == started_) end();
    });
    thread_->start();
}

bool RunWorker::wait(int ms)
{
    if (!thread_) return true;
    if (!thread_->wait(ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms))) return false;
    end();
    return true;
}

std::optional<SchedulingOutcome> RunWorker::scheduling() const
{
    std::lock_guard lock(schedulingMutex_);
    return scheduling_;
}

void RunWorker::end()
{
    if (!thread_) return; // ended already, on a wait
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // With thread_ already null, running() answers false inside the callback.
    ended_();
}

} // namespace zephan
