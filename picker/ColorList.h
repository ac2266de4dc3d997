#pragma once

// A host's own list of colours laid out as the grid is: cells of the grid's pitch in rows (cbHor) or
// columns (cbVert) of a given length, inside the same bevel, with the same rule for the lines between
// them. The last row (or column) may be short; its empty places hold no cell. Standard library only,
// like the grid model.

#include <vorn/picker/CellLayout.h>
#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/base/Export.h>

#include <algorithm>
#include <cstdint>
#include <optional>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The most colours a picker shows from a host's list.
inline constexpr int kMaxListColors = 4096;

/// Where a list's cells go.
struct TListLayout {
    int Count = 0; ///< 0 to kMaxListColors
    int PerRow = 16; ///< cells in a row (cbHor) or a column (cbVert), 1 up
    Tcolorboxdir direction = Tcolorboxdir::cbHor;
    int Csquare = 10;
    int border = 4;
};

/// Rows and columns on screen, empty places of the last row or column included.
constexpr TCellPlace ListShape(const TListLayout& l)
{
    const int along = std::max(std::min(l.PerRow, l.Count), 1);
    const int lines = std::max((l.Count + along - 1) / along, 1);
    if (l.direction == Tcolorboxdir::cbVert)
        return { along, lines };
    return { lines, along };
}

/// The picker's size for the list, as GridSize gives it for the grid.
constexpr TGridSize ListSize(const TListLayout& l)
{
    const TCellPlace shape = ListShape(l);
    const int frame = 2 * l.border + 1;
    return { shape.Column * l.Csquare + frame, shape.Row * l.Csquare + frame };
}

/// Where a cell of the list lies on screen.
constexpr TCellPlace PlaceOfListCell(const TListLayout& l, int index)
{
    const TCellPlace shape = ListShape(l);
    if (l.direction == Tcolorboxdir::cbVert)
        return { index % shape.Row, index / shape.Row };
    return { index / shape.Column, index % shape.Column };
}

/// The cell at a place, or nothing on an empty place.
constexpr std::optional<uint16_t> ListCellAtPlace(const TListLayout& l, TCellPlace place)
{
    const TCellPlace shape = ListShape(l);
    if (place.Row < 0 || place.Column < 0 || place.Row >= shape.Row || place.Column >= shape.Column)
        return std::nullopt;
    const int index = l.direction == Tcolorboxdir::cbVert ? place.Row + place.Column * shape.Row
                                                          : place.Column + place.Row * shape.Column;
    if (index >= l.Count)
        return std::nullopt;
    return static_cast<uint16_t>(index);
}

/// The cell under (x, y) by the grid's rule (bevel and outer lines select nothing, an inner line belongs
/// to the cell right of or below it), or nothing there and on an empty place.
constexpr std::optional<uint16_t> ListCellAt(
    const TListLayout& l, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int64_t b = l.border;
    if (!(b < x && x < width - b - 1 && b < y && y < height - b - 1) || l.Csquare <= 0)
        return std::nullopt;
    return ListCellAtPlace(l, { (y - l.border) / l.Csquare, (x - l.border) / l.Csquare });
}

/// The cell a key's move from `index` reaches: the moves of the grid, stopping at the edges; a move onto
/// an empty place of the short last line stops at that line's last cell.
constexpr uint16_t MoveListCell(const TListLayout& l, uint16_t index, TCellMove move)
{
    if (l.Count <= 0)
        return 0;
    TCellPlace at = MovePlace(PlaceOfListCell(l, std::min<int>(index, l.Count - 1)), ListShape(l), move);
    // On an empty place: back along the short last row (cbHor) to its last cell; in cbVert's short
    // last column, to the list's last cell.
    while (!ListCellAtPlace(l, at) && at.Column > 0 && l.direction == Tcolorboxdir::cbHor)
        --at.Column;
    if (const auto cell = ListCellAtPlace(l, at))
        return *cell;
    return static_cast<uint16_t>(l.Count - 1);
}

static_assert(ListSize({ 20, 16 }) == TGridSize { 169, 29 });
static_assert(ListCellAt({ 20, 16 }, 14, 15, 169, 29) == 17); // an inner line: the cell right of and below it
static_assert(!ListCellAt({ 20, 16 }, 60, 20, 169, 29)); // an empty place of the short last row
static_assert(MoveListCell({ 20, 16 }, 10, TCellMove::Down) == 19);

} // namespace vorn
VORN_EXPORTS_END
