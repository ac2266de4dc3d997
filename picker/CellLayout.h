#pragma once

// The cells as a user sees them: in rows and columns on screen, whichever the orientation, and how a
// keyboard moves between them. Standard library only, like the grid model it builds on.

#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A cell's place on screen: row from the top, column from the left.
struct TCellPlace {
    int Row;
    int Column;
    friend constexpr bool operator==(const TCellPlace&, const TCellPlace&) = default;
};

/// Rows and columns on screen: L rows of L*L cells for cbHor, L*L rows of L for cbVert.
constexpr TCellPlace GridShape(const TGridParams& p)
{
    const int levels = LevelCount(p.depth);
    if (p.direction == Tcolorboxdir::cbVert)
        return { levels * levels, levels };
    return { levels, levels * levels };
}

/// Where a cell lies, the way CellAt finds it: for cbVert the index's column is the screen row.
constexpr TCellPlace PlaceOfCell(const TGridParams& p, uint16_t index)
{
    const int along = LevelCount(p.depth) * LevelCount(p.depth);
    const int column = index % along, row = index / along;
    if (p.direction == Tcolorboxdir::cbVert)
        return { column, row };
    return { row, column };
}

/// The index of the cell at a place inside the grid.
constexpr uint16_t CellAtPlace(const TGridParams& p, TCellPlace place)
{
    const int along = LevelCount(p.depth) * LevelCount(p.depth);
    if (p.direction == Tcolorboxdir::cbVert)
        return static_cast<uint16_t>(place.Row + place.Column * along);
    return static_cast<uint16_t>(place.Column + place.Row * along);
}

enum class TCellMove : uint8_t { Left, Right, Up, Down, RowStart, RowEnd, First, Last };

/// The place a move from `at` reaches in a shape of rows and columns; a move past an edge stays at it.
constexpr TCellPlace MovePlace(TCellPlace at, TCellPlace shape, TCellMove move)
{
    switch (move) {
    case TCellMove::Left:
        at.Column = std::max(at.Column - 1, 0);
        break;
    case TCellMove::Right:
        at.Column = std::min(at.Column + 1, shape.Column - 1);
        break;
    case TCellMove::Up:
        at.Row = std::max(at.Row - 1, 0);
        break;
    case TCellMove::Down:
        at.Row = std::min(at.Row + 1, shape.Row - 1);
        break;
    case TCellMove::RowStart:
        at.Column = 0;
        break;
    case TCellMove::RowEnd:
        at.Column = shape.Column - 1;
        break;
    case TCellMove::First:
        at = { 0, 0 };
        break;
    case TCellMove::Last:
        at = { shape.Row - 1, shape.Column - 1 };
        break;
    }
    return at;
}

/// The cell a move from `index` reaches; a move past an edge stays at the edge.
constexpr uint16_t MoveCell(const TGridParams& p, uint16_t index, TCellMove move)
{
    const TCellPlace at = PlaceOfCell(p, static_cast<uint16_t>(index % (LastCellIndex(p.depth) + 1)));
    return CellAtPlace(p, MovePlace(at, GridShape(p), move));
}

static_assert(PlaceOfCell(TGridParams {}, 65) == TCellPlace { 1, 1 });
static_assert(MoveCell(TGridParams {}, 63, TCellMove::Right) == 63); // the row's last cell

} // namespace vorn
VORN_EXPORTS_END
