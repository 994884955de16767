#pragma once
#include <cstdint>

namespace zephan::test {

// The axis the sweeps on the bench measure: a 6301 on the default bench, at
// factory gains, its loop 1 ms x 4 points.
inline constexpr int32_t SweptAxis = 4;

} // namespace zephan::test
