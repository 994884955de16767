#pragma once
// What the bench's tests share: the virtual clock's millisecond, and the
// plant that bench options give axis 4.
#include "drivesim/BenchOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zephan::test {

inline constexpr int64_t Ms = 1'000'000; // nanoseconds of the virtual clock

inline drivesim::Plant plantOf(const std::string& options)
{
    std::string error;
    const auto parsed = drivesim::parseBenchOptions(options, error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? parsed->plants[3] : drivesim::Plant{};
}

} // namespace zephan::test
