#pragma once

// The arithmetic behind the colour picker, free of any drawing or window: levels and cells per depth,
// cell positions and colours, the picker's size, which cell a point falls on, and the ranges the two size
// parameters are forced into. Standard library only, so any GUI toolkit can use it.

#include <vorn/toolkit/base/Export.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

VORN_EXPORTS_BEGIN
namespace vorn {

enum class TcolorDepth : uint8_t { cb8 = 0, cb64 = 1, cb512 = 2 };
enum class Tcolorboxdir : uint8_t { cbHor = 0, cbVert = 1 };

// A level table: entry n is the 8-bit intensity of level n. Eight entries serve every depth, so a
// host's table can never be read past its end (the type makes a short table impossible to pass).
using TLevelTable = std::array<uint8_t, 8>;

/// One cell: its top-left grid corner in the horizontal orientation, and its colour 0x00BBGGRR.
struct TCellInfo {
    int32_t X;
    int32_t Y;
    int32_t Color;
    friend constexpr bool operator==(const TCellInfo&, const TCellInfo&) = default;
};

/// The picker's width and height for its current orientation.
struct TGridSize {
    int32_t Width;
    int32_t Height;
    friend constexpr bool operator==(const TGridSize&, const TGridSize&) = default;
};

// One entry per depth, indexed by the enumeration's value. A depth outside cb8..cb512 is a caller's error.
inline constexpr std::array<uint8_t, 3> kLevelCounts { 2, 4, 8 };
inline constexpr std::array<uint16_t, 3> kLastCellIndices { 7, 63, 511 }; // cell count minus one
inline constexpr std::array<uint8_t, 3> kIndexBits { 1, 2, 3 };
inline constexpr std::array<uint8_t, 3> kMaxCsquares { 40, 20, 10 };
// Not evenly spaced: the middle levels lean towards the bright end.
inline constexpr std::array<TLevelTable, 3> kBuiltInLevels { {
    { 0, 255 },
    { 0, 112, 208, 255 },
    { 0, 80, 128, 160, 192, 216, 240, 255 },
} };

constexpr std::size_t DepthRow(TcolorDepth depth)
{
    return static_cast<std::size_t>(depth);
}

/// Intensity levels per channel: 2, 4 or 8.
constexpr uint8_t LevelCount(TcolorDepth depth)
{
    return kLevelCounts[DepthRow(depth)];
}
/// The highest cell index, so a drawing loop runs from 0 up to and including it: 7, 63 or 511.
constexpr uint16_t LastCellIndex(TcolorDepth depth)
{
    return kLastCellIndices[DepthRow(depth)];
}
/// Bits per channel in a cell index: 1, 2 or 3.
constexpr uint8_t IndexBits(TcolorDepth depth)
{
    return kIndexBits[DepthRow(depth)];
}
/// The largest cell pitch: 40, 20 or 10.
constexpr uint8_t MaxCsquare(TcolorDepth depth)
{
    return kMaxCsquares[DepthRow(depth)];
}
/// The constant level table of a depth; entries past its level count are 0.
constexpr const TLevelTable& BuiltInLevels(TcolorDepth depth)
{
    return kBuiltInLevels[DepthRow(depth)];
}

static_assert([] {
    for (const auto depth : { TcolorDepth::cb8, TcolorDepth::cb64, TcolorDepth::cb512 }) {
        const int levels = LevelCount(depth);
        if (levels != 1 << IndexBits(depth) || LastCellIndex(depth) != levels * levels * levels - 1)
            return false;
        if (BuiltInLevels(depth)[0] != 0 || BuiltInLevels(depth)[static_cast<std::size_t>(levels - 1)] != 255)
            return false;
    }
    return true;
}());

/// The grid parameters the picker keeps.
struct TGridParams {
    TcolorDepth depth = TcolorDepth::cb512;
    Tcolorboxdir direction = Tcolorboxdir::cbHor;
    uint8_t Csquare = 10; ///< cell pitch in pixels, 5 to MaxCsquare(depth)
    uint8_t border = 4; ///< bevel width in pixels, 0 to 10
    const TLevelTable* table = &BuiltInLevels(TcolorDepth::cb512); ///< referenced, never copied; not null
};

/// A cell's position and colour. The index's three bit fields (red lowest, then green, then blue) are each
/// masked to the depth's levels, so an index names the same cell as itself modulo the cell count. The
/// position is always the horizontal one: callers swap X and Y for cbVert.
constexpr TCellInfo GetCell(const TGridParams& p, uint16_t index)
{
    const int levels = LevelCount(p.depth);
    const int mask = levels - 1;
    const int k = IndexBits(p.depth);
    const int r = index & mask;
    const int g = (index >> k) & mask;
    const int b = (index >> (2 * k)) & mask;
    const auto level = [&p](int n) -> int { return (*p.table)[static_cast<std::size_t>(n)]; };
    return { (r + g * levels) * p.Csquare + p.border, b * p.Csquare + p.border,
        level(r) | level(g) << 8 | level(b) << 16 };
}

/// The picker's size: the long side holds L*L cells, the short side L, plus the bevel on both ends and one
/// pixel for the closing grid line.
constexpr TGridSize GridSize(const TGridParams& p)
{
    const int32_t levels = LevelCount(p.depth);
    const int32_t frame = 2 * p.border + 1;
    const int32_t longSide = levels * levels * p.Csquare + frame;
    const int32_t shortSide = levels * p.Csquare + frame;
    if (p.direction == Tcolorboxdir::cbVert)
        return { shortSide, longSide };
    return { longSide, shortSide };
}

/// Whether the host sets the width before the height when it applies GridSize: the long side goes first.
constexpr bool LongSideIsWidth(const TGridParams& p)
{
    return p.direction == Tcolorboxdir::cbHor;
}

/// The index of the cell under (x, y), in the picker's coordinates with its actual width and height, or
/// nothing on the bevel, the outer grid lines and outside. A point on an inner grid line belongs to the cell
/// right of or below it. Column and row are kept to 8 bits and, for cbVert, swapped (y picks the column).
constexpr std::optional<uint16_t> CellAt(
    const TGridParams& p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int64_t b = p.border; // in 64 bits, width - b - 1 cannot overflow
    if (!(b < x && x < width - b - 1 && b < y && y < height - b - 1) || p.Csquare == 0)
        return std::nullopt;
    // x and y now exceed the border, so these differences fit in 32 bits and the divisions stay narrow.
    auto column = static_cast<uint8_t>((x - p.border) / p.Csquare);
    auto row = static_cast<uint8_t>((y - p.border) / p.Csquare);
    if (p.direction == Tcolorboxdir::cbVert)
        std::swap(column, row);
    const int levels = LevelCount(p.depth);
    return static_cast<uint16_t>(column + row * levels * levels);
}

/// A colour 0x00BBGGRR as a user hears it: "red 80, green 128, blue 255, #5080FF".
std::string ColorName(int32_t color);

/// The stored cell pitch for a request: its low byte, capped at the depth's largest pitch, then raised to 5.
constexpr uint8_t ClampCsquare(TcolorDepth depth, int32_t requested)
{
    return std::max(std::min(static_cast<uint8_t>(requested), MaxCsquare(depth)), uint8_t { 5 });
}

/// The stored bevel width for a request: its low byte, capped at 10; 0 is allowed.
constexpr uint8_t ClampBorder(int32_t requested)
{
    return std::min(static_cast<uint8_t>(requested), uint8_t { 10 });
}

// The low byte is taken before either limit: 300 is 44, 256 is 0.
static_assert(ClampCsquare(TcolorDepth::cb8, 300) == 40 && ClampCsquare(TcolorDepth::cb8, 256) == 5);
static_assert(GridSize(TGridParams {}) == TGridSize { 649, 89 });
static_assert(CellAt(TGridParams {}, 14, 5, 649, 89) == 1); // an inner grid line: the cell to its right
static_assert(!CellAt(TGridParams {}, 4, 40, 649, 89)); // the outer grid line selects nothing

} // namespace vorn
VORN_EXPORTS_END
