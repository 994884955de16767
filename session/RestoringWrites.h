#pragma once
// Writes that put a drive's registers back as they were before a set of
// writes that was stopped or failed half-way. A link that drops writes once
// a stop came (zephanctl's, after a signal) lets these through: a stop ends
// what a command goes on to do, never the putting back of what it began.

namespace zephan {

// While one lives, the writes of its thread put values back.
class RestoringWrites {
public:
    RestoringWrites() { ++depth(); }
    ~RestoringWrites() { --depth(); }
    RestoringWrites(const RestoringWrites&) = delete;
    RestoringWrites& operator=(const RestoringWrites&) = delete;

    static bool active() { return depth() > 0; }

private:
    static int& depth()
    {
        thread_local int nested = 0;
        return nested;
    }
};

} // namespace zephan
