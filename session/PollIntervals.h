#pragma once

namespace zephan {

// The poll runs every 100 ms while a drive answers and every 1000 ms otherwise.
inline constexpr int PollIntervalConnectedMs = 100;
inline constexpr int PollIntervalSlowMs = 1000;

} // namespace zephan
