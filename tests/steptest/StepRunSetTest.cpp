// The step runs the workbench shows: their figures follow the band.
#include "steptest/StepRunSet.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

StepRecord runOf(int16_t step, std::vector<int16_t> error)
{
    StepRecord r;
    r.stepSize = step;
    r.error = std::move(error);
    for (size_t i = 0; i < r.error.size(); ++i) r.timeMs.push_back(0.3 * double(i + 1));
    return r;
}

TEST(StepRunSet, NewBandMeasuresEveryRunAgain)
{
    StepRunSet set;
    set.add(runOf(100, {100, 5, 5, 5}));
    // An error of 5 is 5 % of this step: too much for the starting band, but inside 10 %. The run
    // then settles at sample 2, which is 2 x 0.3 = 0.6 ms.
    EXPECT_FALSE(set.runs()[0].metrics.settlingTimeMs);
    set.setBand({0.10, 1});
    EXPECT_DOUBLE_EQ(set.runs()[0].metrics.settlingTimeMs.value_or(-1), 0.6);
}

} // namespace
