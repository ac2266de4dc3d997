#include <vorn/picker/ColorGrid.h>

#include <cstdio>

namespace vorn {

// The model is constexpr and lives in the header so drawing and hit-testing loops inline it. Its worked
// examples are checked here, once, when the library is built, rather than in every file that includes it.

namespace {

constexpr TGridParams Params(TcolorDepth depth, Tcolorboxdir direction = Tcolorboxdir::cbHor)
{
    TGridParams p;
    p.depth = depth;
    p.direction = direction;
    p.table = &BuiltInLevels(depth);
    return p;
}

// Red changes fastest along a row, then green; the blue level is the row.
static_assert(GetCell(Params(TcolorDepth::cb8), 7) == TCellInfo { 34, 14, 0xFFFFFF });
static_assert(GetCell(Params(TcolorDepth::cb64), 5) == TCellInfo { 54, 4, 0x007070 });
static_assert(GetCell(Params(TcolorDepth::cb512), 511) == TCellInfo { 634, 74, 0xFFFFFF });
static_assert(GetCell(Params(TcolorDepth::cb8), 8) == GetCell(Params(TcolorDepth::cb8), 0));

static_assert(GridSize(Params(TcolorDepth::cb512, Tcolorboxdir::cbVert)) == TGridSize { 89, 649 });
static_assert(GridSize(Params(TcolorDepth::cb64)) == TGridSize { 169, 49 });
static_assert(GridSize(Params(TcolorDepth::cb8)) == TGridSize { 49, 29 });

// In cbVert y picks the column and x the row.
static_assert(CellAt(Params(TcolorDepth::cb512, Tcolorboxdir::cbVert), 15, 25, 89, 649) == 66);

}

std::string ColorName(int32_t color)
{
    const auto bits = static_cast<uint32_t>(color);
    const unsigned r = bits & 0xFF, g = (bits >> 8) & 0xFF, b = (bits >> 16) & 0xFF;
    char text[48];
    std::snprintf(text, sizeof text, "red %u, green %u, blue %u, #%02X%02X%02X", r, g, b, r, g, b);
    return text;
}

} // namespace vorn
