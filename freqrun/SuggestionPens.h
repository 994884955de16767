#pragma once

namespace zephan {

// The workbench pens of the suggestion's plots: the gains of the sweep in
// the first, the suggested ones in the second.
inline constexpr int MeasuredGainsPen = 0;
inline constexpr int SuggestedGainsPen = 1;

} // namespace zephan
