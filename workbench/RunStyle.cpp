#include "workbench/RunStyle.h"

#include "workbench/RunSet.h"

#include <array>

namespace zephan {

namespace {

struct RunLook {
    QRgb colour;
    Qt::PenStyle style;
};

// A colour-blind-safe palette; dark and light colours alternate within a line style.
constexpr std::array<RunLook, MaxShownRuns> RunLooks = {{
    {0x000000, Qt::SolidLine},      // black
    {0xe69f00, Qt::SolidLine},      // orange
    {0x0072b2, Qt::DashLine},       // blue
    {0x56b4e9, Qt::DashLine},       // sky blue
    {0xd55e00, Qt::DashDotLine},    // vermilion
    {0x009e73, Qt::DotLine},        // bluish green
    {0x882255, Qt::DashDotDotLine}, // wine
    {0xcc79a7, Qt::DashDotDotLine}, // reddish purple
}};

const RunLook& look(int slot) { return RunLooks[size_t(slot) % RunLooks.size()]; }

} // namespace

QColor runColour(int slot) { return QColor(look(slot).colour); }

// One pixel wide keeps the plot's fast path for long runs.
QPen runPen(int slot) { return QPen(runColour(slot), 1, look(slot).style); }

} // namespace zephan
