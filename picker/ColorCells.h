#pragma once

#include <vorn/picker/ColorList.h>
#include <vorn/toolkit/graphics/Canvas.h>

#include <span>
#include <string>

namespace vorn {

/// Draws a list of colour cells as the picker draws its grid: the bevel in `light` and `dark`, a
/// FillRect per cell, the face colour on places without a colour (the empty part of a short last row,
/// or slots past the end of `colors`), then the black lines between the cells. W x H is the control.
void PaintColorCells(TCanvas& canvas, int W, int H, const TListLayout& layout, std::span<const TColor> colors,
    TColor light, TColor dark);

/// A cell's hint: "#RRGGBB" and a second line "red R, green G, blue B".
std::string CellHintText(TColor color);

} // namespace vorn
