/*
 * Pins the arithmetic behind the picker's colour grid, without a window: cell index to position
 * and colour, point to cell, grid to outer size, and the limiting of requested pitch and border.
 * Most tests get their parameters from Grid and compare results with literal tables. GetCell and
 * CellAt work in opposite directions, one for drawing and one for selection, and a sweep over
 * whole pickers checks that they agree. The tests share only constants, so they can run in any
 * order.
 */
#include <vorn/picker/ColorGrid.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

using namespace vorn;

namespace {

// Fills the parameters as given, without limiting pitch or border, so a test can pass a pitch of
// 0. Without a table the built-in one for the depth is used. Only a pointer to the table is
// stored, so a table passed in must outlive the result.
TGridParams Grid(TcolorDepth depth, uint8_t Csquare = 10, uint8_t border = 4,
    Tcolorboxdir direction = Tcolorboxdir::cbHor, const TLevelTable* table = nullptr)
{
    TGridParams p;
    p.depth = depth;
    p.direction = direction;
    p.Csquare = Csquare;
    p.border = border;
    p.table = table ? table : &BuiltInLevels(depth);
    return p;
}

// Lets a failed comparison show a colour as 0xBBGGRR instead of a decimal number. Even a negative
// value, with eight digits, fits the buffer.
std::string Hex(int32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(color));
    return text;
}

constexpr TcolorDepth kDepths[] = { TcolorDepth::cb8, TcolorDepth::cb64, TcolorDepth::cb512 };

// Not evenly spaced on purpose; a table of 0, 85, 170, 255 must not sneak in.
constexpr TLevelTable kOwnTable { 255, 208, 128, 96, 64, 160, 176, 192 };

// A depth uses 2, 4 or 8 levels per channel, which gives 8, 64 or 512 colours. The table has eight
// places at each depth, and the unused ones must be 0.
TEST(GridModel, BuiltInLevelTables)
{
    EXPECT_EQ(BuiltInLevels(TcolorDepth::cb8), (TLevelTable { 0, 255, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(BuiltInLevels(TcolorDepth::cb64), (TLevelTable { 0, 112, 208, 255, 0, 0, 0, 0 }));
    EXPECT_EQ(BuiltInLevels(TcolorDepth::cb512), (TLevelTable { 0, 80, 128, 160, 192, 216, 240, 255 }));
}

TEST(GridModel, CellPositionAndColour)
{
    struct Case {
        TcolorDepth depth;
        uint8_t Csquare, border;
        uint16_t index;
        TCellInfo cell;
    };
    using D = TcolorDepth;
    // The index is red + L * green + L * L * blue for L levels. Blue selects the row and the rest
    // the column. Index 346 at L = 8 is 2 + 3 * 8 + 5 * 64, so column 26, row 5; with pitch 10 and
    // border 4 that puts the cell at 4 + 260 = 264 and 4 + 50 = 54.
    const Case cases[] = {
        // The eight colours: black, red, green, yellow on top; blue, magenta, cyan, white below.
        { D::cb8, 10, 4, 0, { 4, 4, 0x000000 } },
        { D::cb8, 10, 4, 1, { 14, 4, 0x0000FF } },
        { D::cb8, 10, 4, 2, { 24, 4, 0x00FF00 } },
        { D::cb8, 10, 4, 3, { 34, 4, 0x00FFFF } },
        { D::cb8, 10, 4, 4, { 4, 14, 0xFF0000 } },
        { D::cb8, 10, 4, 5, { 14, 14, 0xFF00FF } },
        { D::cb8, 10, 4, 6, { 24, 14, 0xFFFF00 } },
        { D::cb8, 10, 4, 7, { 34, 14, 0xFFFFFF } },
        { D::cb8, 40, 0, 7, { 120, 40, 0xFFFFFF } },
        { D::cb64, 10, 4, 5, { 54, 4, 0x007070 } }, // red 1, green 1
        { D::cb64, 10, 4, 6, { 64, 4, 0x0070D0 } }, // red 2, green 1
        { D::cb64, 10, 4, 48, { 4, 34, 0xFF0000 } }, // blue 3: the bottom row
        { D::cb64, 20, 10, 63, { 310, 70, 0xFFFFFF } },
        { D::cb512, 10, 4, 1, { 14, 4, 0x000050 } },
        { D::cb512, 10, 4, 8, { 84, 4, 0x005000 } },
        { D::cb512, 10, 4, 65, { 14, 14, 0x500050 } },
        { D::cb512, 10, 4, 73, { 94, 14, 0x505050 } },
        { D::cb512, 10, 4, 346, { 264, 54, 0xD8A080 } }, // red 2, green 3, blue 5
        { D::cb512, 7, 0, 346, { 182, 35, 0xD8A080 } },
        { D::cb512, 10, 4, 511, { 634, 74, 0xFFFFFF } }, // column 63, row 7
        { D::cb512, 5, 10, 511, { 325, 45, 0xFFFFFF } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(int(c.depth)) + " pitch " + std::to_string(c.Csquare)
            + " border " + std::to_string(c.border) + " index " + std::to_string(c.index));
        const TCellInfo cell = GetCell(Grid(c.depth, c.Csquare, c.border), c.index);
        EXPECT_EQ(cell.X, c.cell.X);
        EXPECT_EQ(cell.Y, c.cell.Y);
        EXPECT_EQ(Hex(cell.Color), Hex(c.cell.Color));
    }
}

TEST(GridModel, IndexWrapsModuloCellCount)
{
    EXPECT_EQ(GetCell(Grid(TcolorDepth::cb8), 8), GetCell(Grid(TcolorDepth::cb8), 0));
    EXPECT_EQ(GetCell(Grid(TcolorDepth::cb512), 65535), GetCell(Grid(TcolorDepth::cb512), 511));
    for (const TcolorDepth depth : kDepths) {
        const TGridParams p = Grid(depth, 7, 3);
        const int cells = LastCellIndex(depth) + 1;
        // The counter is an int because a uint16_t would wrap to 0 after 65535 and the loop would
        // not end. ASSERT stops at the first mismatch instead of reporting thousands.
        for (int index = 0; index <= 65535; ++index)
            ASSERT_EQ(GetCell(p, uint16_t(index)), GetCell(p, uint16_t(index % cells)))
                << "depth " << int(depth) << " index " << index;
    }
}

TEST(GridModel, HostTableServesEveryDepth)
{
    struct Case {
        TcolorDepth depth;
        uint16_t index;
        int32_t color;
    };
    using D = TcolorDepth;
    // A shallower depth reads only the first entries of the table: the last cell takes entry 1
    // (208, 0xD0) at cb8, entry 3 (96, 0x60) at cb64 and entry 7 (192, 0xC0) at cb512.
    const Case cases[] = {
        { D::cb8, 0, 0xFFFFFF },
        { D::cb64, 0, 0xFFFFFF },
        { D::cb512, 0, 0xFFFFFF },
        { D::cb8, 7, 0xD0D0D0 },
        { D::cb64, 63, 0x606060 },
        { D::cb512, 511, 0xC0C0C0 },
        // Each channel reads its own level through the one table.
        { D::cb512, 1, 0xFFFFD0 },
        { D::cb512, 8, 0xFFD0FF },
        { D::cb512, 64, 0xD0FFFF },
        { D::cb512, 0b101'011'010, 0xA06080 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(int(c.depth)) + " index " + std::to_string(c.index));
        const TGridParams p = Grid(c.depth, 10, 4, Tcolorboxdir::cbHor, &kOwnTable);
        EXPECT_EQ(Hex(GetCell(p, c.index).Color), Hex(c.color));
        EXPECT_EQ(GetCell(p, c.index).X, GetCell(Grid(c.depth), c.index).X); // the table moves no cell
    }
}

TEST(GridModel, SizeRule)
{
    struct Case {
        TcolorDepth depth;
        Tcolorboxdir direction;
        uint8_t Csquare, border;
        TGridSize size;
    };
    using D = TcolorDepth;
    using O = Tcolorboxdir;
    // A side is cells * pitch + 2 * border + 1, the 1 being the closing grid line: 64 * 10 + 8 + 1
    // = 649 by 8 * 10 + 8 + 1 = 89. Vertical swaps the two sides.
    const Case cases[] = {
        { D::cb512, O::cbHor, 10, 4, { 649, 89 } },
        { D::cb512, O::cbVert, 10, 4, { 89, 649 } },
        { D::cb64, O::cbHor, 10, 4, { 169, 49 } },
        { D::cb8, O::cbHor, 10, 4, { 49, 29 } },
        { D::cb8, O::cbHor, 40, 4, { 169, 89 } },
        { D::cb8, O::cbVert, 40, 10, { 101, 181 } },
        { D::cb512, O::cbHor, 5, 0, { 321, 41 } },
    };
    for (const Case& c : cases) {
        const TGridParams p = Grid(c.depth, c.Csquare, c.border, c.direction);
        EXPECT_EQ(GridSize(p), c.size) << c.size.Width << " x " << c.size.Height;
    }
    EXPECT_TRUE(LongSideIsWidth(Grid(TcolorDepth::cb512, 10, 4, Tcolorboxdir::cbHor)));
    EXPECT_FALSE(LongSideIsWidth(Grid(TcolorDepth::cb512, 10, 4, Tcolorboxdir::cbVert)));
}

TEST(GridModel, CellAtPoint)
{
    struct Case {
        Tcolorboxdir direction;
        int32_t x, y, width, height;
        // An empty optional means no cell, which a plain number could not tell from cell 0.
        std::optional<uint16_t> index;
        const char* what;
    };
    using O = Tcolorboxdir;
    const std::optional<uint16_t> none;
    // A point counts when it lies strictly between the outer lines, at border and at size - border
    // - 1: 4 and 644 for a width of 649. Then (x - border) / pitch gives the column, so 14 falls
    // in column 1. The row past the last yields 10 * 64 = 640, which GetCell would wrap to 128.
    // The INT32_MIN sizes are there because subtracting the border from them in 32 bits would
    // overflow.
    const Case cases[] = {
        { O::cbHor, 5, 5, 649, 89, 0, "first point inside" },
        { O::cbHor, 4, 5, 649, 89, none, "x on the outer left grid line" },
        { O::cbHor, 5, 4, 649, 89, none, "y on the outer top grid line" },
        { O::cbHor, 644, 5, 649, 89, none, "x on the outer right grid line" },
        { O::cbHor, 5, 84, 649, 89, none, "y on the outer bottom grid line" },
        { O::cbHor, 643, 83, 649, 89, 511, "last point inside" },
        { O::cbHor, -1, 5, 649, 89, none, "left of the picker" },
        { O::cbHor, 5, -1, 649, 89, none, "above the picker" },
        { O::cbHor, 13, 13, 649, 89, 0, "last point of cell 0" },
        { O::cbHor, 14, 5, 649, 89, 1, "inner vertical line: the cell to its right" },
        { O::cbHor, 5, 14, 649, 89, 64, "inner horizontal line: the row below" },
        { O::cbHor, 14, 14, 649, 89, 65, "inner crossing" },
        // The picker's actual size counts, not the size rule's.
        { O::cbHor, 14, 5, 20, 89, 1, "narrowed picker, inside" },
        { O::cbHor, 15, 5, 20, 89, none, "narrowed picker, past its right grid line" },
        { O::cbHor, 5, 109, 649, 1000, 640, "taller picker: a row past the last, not wrapped here" },
        // Column and row keep only 8 bits.
        { O::cbHor, 2569, 5, 10000, 89, 0, "column 256" },
        { O::cbHor, 2579, 5, 10000, 89, 1, "column 257" },
        { O::cbHor, 5, 2569, 649, 10000, 0, "row 256" },
        { O::cbHor, INT32_MAX - 6, INT32_MAX - 6, INT32_MAX, INT32_MAX, 203 + 203 * 64,
            "largest point inside" },
        { O::cbHor, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, none, "past the largest picker" },
        { O::cbHor, 5, 5, INT32_MIN, 89, none, "most negative width" },
        { O::cbHor, 5, 5, 649, INT32_MIN, none, "most negative height" },
        { O::cbHor, INT32_MIN, INT32_MIN, 649, 89, none, "most negative point" },
        { O::cbHor, 5, 5, 0, 0, none, "empty picker" },
        // Vertical: y picks the column, x the row.
        { O::cbVert, 15, 25, 89, 649, 66, "column 2, row 1" },
        { O::cbVert, 25, 15, 89, 649, 129, "column 1, row 2" },
        { O::cbVert, 83, 643, 89, 649, 511, "last point inside" },
        { O::cbVert, 84, 5, 89, 649, none, "x on the outer right grid line" },
        { O::cbVert, 5, 644, 89, 649, none, "y on the outer bottom grid line" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellAt(Grid(TcolorDepth::cb512, 10, 4, c.direction), c.x, c.y, c.width, c.height), c.index);
    }
}

TEST(GridModel, CellAtWithoutBevel)
{
    // With no border the outer lines are the picker's own edge pixels, so 0 and 160 hit nothing.
    // Point (159, 79) is column 3, row 1: 3 + 1 * 4 = 7.
    const TGridParams p = Grid(TcolorDepth::cb8, 40, 0); // 161 x 81
    EXPECT_EQ(CellAt(p, 0, 1, 161, 81), std::nullopt);
    EXPECT_EQ(CellAt(p, 1, 1, 161, 81), 0);
    EXPECT_EQ(CellAt(p, 159, 79, 161, 81), 7);
    EXPECT_EQ(CellAt(p, 160, 79, 161, 81), std::nullopt);
}

TEST(GridModel, ZeroPitchSelectsNothing)
{
    // The point lies well inside the frame, so only the pitch can rule it out; dividing by it
    // would be a division by zero.
    EXPECT_EQ(CellAt(Grid(TcolorDepth::cb512, 0, 4), 20, 20, 649, 89), std::nullopt);
}

// Every point of the picker, hit-tested: the first cell loses both its grid lines to the frame, the rest of
// the first column and row lose one, every other cell owns its top and left lines. Each point must also lie
// in the square GetCell gives its cell, so drawing and selection agree.
TEST(GridModel, PointsPerCellOverTheWholePicker)
{
    struct Case {
        TcolorDepth depth;
        Tcolorboxdir direction;
        uint8_t Csquare, border;
    };
    using D = TcolorDepth;
    using O = Tcolorboxdir;
    const Case cases[] = {
        { D::cb512, O::cbHor, 10, 4 },
        { D::cb512, O::cbVert, 10, 4 },
        { D::cb64, O::cbHor, 7, 2 },
        { D::cb8, O::cbVert, 40, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            "depth " + std::to_string(int(c.depth)) + " direction " + std::to_string(int(c.direction)));
        const TGridParams p = Grid(c.depth, c.Csquare, c.border, c.direction);
        const TGridSize size = GridSize(p);
        const int levels = LevelCount(c.depth);
        std::map<int, int> points;
        long total = 0;
        // The sweep starts two pixels outside and ends two beyond, so a hit outside the picker
        // would raise the total.
        for (int32_t y = -2; y < size.Height + 2; ++y)
            for (int32_t x = -2; x < size.Width + 2; ++x)
                if (const auto index = CellAt(p, x, y, size.Width, size.Height)) {
                    ++points[*index];
                    ++total;
                    TCellInfo cell = GetCell(p, *index);
                    // GetCell gives the horizontal layout whatever the direction, so code that
                    // places a vertical cell must swap X and Y itself.
                    if (c.direction == O::cbVert)
                        std::swap(cell.X, cell.Y);
                    ASSERT_TRUE(
                        cell.X <= x && x < cell.X + c.Csquare && cell.Y <= y && y < cell.Y + c.Csquare)
                        << "(" << x << ", " << y << ") in cell " << *index;
                }
        // Takes off the border and one outer line on each side.
        const long inner = (size.Width - 2 * c.border - 2) * long(size.Height - 2 * c.border - 2);
        EXPECT_EQ(total, inner);
        // No cell may be left without a point. This has to come before the points[...] lookups
        // below, since those would insert missing cells.
        ASSERT_EQ(points.size(), size_t(LastCellIndex(c.depth)) + 1);
        const int C = c.Csquare;
        for (const auto& [index, count] : points) {
            const int column = index % (levels * levels), row = index / (levels * levels);
            EXPECT_EQ(count, (column == 0 ? C - 1 : C) * (row == 0 ? C - 1 : C)) << "cell " << index;
        }
        // Literal counts for one known grid guard against a mistake in the formula above: cell 0
        // has 9 * 9 points, cells 63 (end of the first row) and 448 (start of the last) 9 * 10,
        // and cell 65, at column 1, row 1, the full 10 * 10.
        if (c.depth == D::cb512 && c.Csquare == 10) {
            EXPECT_EQ(points[0], 81);
            EXPECT_EQ(points[63], 90);
            EXPECT_EQ(points[448], 90);
            EXPECT_EQ(points[65], 100);
            EXPECT_EQ(total, 639 * 79);
        }
    }
}

TEST(GridModel, CsquareClamp)
{
    struct Case {
        int32_t requested;
        uint8_t cb8, cb64, cb512;
    };
    // The request is cut to its low byte first and then limited to 5 up to 40, 20 or 10 by depth.
    // The order shows: 256 has low byte 0 and gives 5, where limiting first would give the
    // maximum. Likewise -250 becomes 6, and -1 becomes 255 and so the maximum.
    const Case cases[] = {
        { 0, 5, 5, 5 },
        { 4, 5, 5, 5 },
        { 5, 5, 5, 5 },
        { 10, 10, 10, 10 },
        { 11, 11, 11, 10 },
        { 20, 20, 20, 10 },
        { 21, 21, 20, 10 },
        { 40, 40, 20, 10 },
        { 41, 40, 20, 10 },
        { 255, 40, 20, 10 },
        { 256, 5, 5, 5 }, // low byte 0
        { 264, 8, 8, 8 }, // low byte 8
        { 300, 40, 20, 10 }, // low byte 44
        { -1, 40, 20, 10 }, // low byte 255
        { -250, 6, 6, 6 }, // low byte 6
        { INT32_MIN, 5, 5, 5 },
        { INT32_MAX, 40, 20, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("requested " + std::to_string(c.requested));
        EXPECT_EQ(ClampCsquare(TcolorDepth::cb8, c.requested), c.cb8);
        EXPECT_EQ(ClampCsquare(TcolorDepth::cb64, c.requested), c.cb64);
        EXPECT_EQ(ClampCsquare(TcolorDepth::cb512, c.requested), c.cb512);
    }
}

TEST(GridModel, BorderClamp)
{
    struct Case {
        int32_t requested;
        uint8_t stored;
    };
    // Same cut to the low byte, then at most 10 at any depth. No lower limit is needed, as a byte
    // cannot be negative: 257 gives 1, and -246 gives exactly 10.
    const Case cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 10, 10 },
        { 11, 10 },
        { 255, 10 },
        { 256, 0 },
        { 257, 1 },
        { 266, 10 },
        { -1, 10 },
        { -246, 10 },
        { -250, 6 },
        { INT32_MIN, 0 },
        { INT32_MAX, 10 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampBorder(c.requested), c.stored) << "requested " << c.requested;
}

}
