#pragma once

#include <vorn/toolkit/graphics/Canvas.h>

#include <cstdint>
#include <functional>

namespace vorn {

/// The shape of a grid of cells inside a bevel, in logical pixels: `columns` x `rows` cells of
/// `pitch` with their black lines, `border` rings of bevel round them, W x H in all.
struct TGridShape {
    int W, H, border, pitch, columns, rows;
};

/// Paints the bevel, the cells and the grid's lines in device pixels, for a scale that is not whole:
/// every line, bevel ring and grid line alike, is LineWidth device pixels wide wherever it falls,
/// and the cells fill what lies between the lines. Each cell with the line on its left and top
/// covers the device pixels of its logical ones exactly, so cells tile as at any scale, and a click
/// selects what is drawn under it: a cell's colour shows only on the device pixels of its logical
/// ones (or of the inner line on its left or top, which a click gives it), the bevel's only on those
/// of the bevel and the outer lines. False, with nothing drawn, at a whole scale or for a shape of
/// other than W = 2 x border + columns x pitch + 1 (and so for H).
bool PaintDeviceGrid(TCanvas& canvas, const TGridShape& shape, uint32_t light, uint32_t dark,
    const std::function<uint32_t(int column, int row)>& cell);

} // namespace vorn
