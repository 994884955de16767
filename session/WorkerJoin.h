#pragma once
#include <QThread>

namespace zephan {

// Ends a run's worker thread: waits for it, deletes it and forgets it. False
// when there was none (the run finished already, on a stop that waited).
inline bool joinWorker(QThread*& worker)
{
    if (!worker)
        return false;
    worker->wait();
    delete worker;
    worker = nullptr;
    return true;
}

} // namespace zephan
