/*
 * Computes a sweep's loop figures before its record is moved into the set.
 */
#include "freqrun/SweepRunSet.h"

namespace zephan {

std::vector<int> SweepRunSet::add(SweepRecord record)
{
    const freqresp::LoopFigures figures = freqresp::loopFigures(record.response.sweep.loopPoints());
    return RunSet::add({std::move(record), figures});
}

} // namespace zephan
