#pragma once
// How a workbench draws a run: eight pens a person can tell apart on screen,
// to colour-blind eyes and on a grey printout. Pens that share a line style
// differ in lightness, so no two look alike in grey.
#include <QPen>

namespace zephan {

QColor runColour(int slot);
QPen runPen(int slot);

} // namespace zephan
