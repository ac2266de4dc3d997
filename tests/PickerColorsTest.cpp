// A host's own colours in place of the grid: layout, pixels, selection, keys and names.
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vorn;

namespace {

// The picker's offset from the window's left and top edges. At and Click add it, so the tests work
// in the picker's own coordinates: At(0, 0) reads window pixel (10, 10).
constexpr int kAt = 10;

// The members depend on each other in the order they are declared: the application needs the
// backend, the form needs the application, and the picker is constructed with the form.
struct PickerColors : ::testing::Test {
    void SetUp() override
    {
        // Large enough for the biggest list tested: 649 pixels plus the offset of 10 ends at 659
        // in both directions.
        form.SetBounds(0, 0, 700, 725);
        picker->SetParent(&form);
        picker->SetLeft(kAt);
        picker->SetTop(kAt);
        picker->OnSelect = [this](TObject*, int32_t color) { selections.push_back(color); };
        form.Show();
        app.ProcessMessages();
    }
    TColor At(int x, int y) const { return ColorOfPixel(backend.Pixel(form.WindowId(), kAt + x, kAt + y)); }
    void Click(int x, int y)
    {
        backend.Click(form.WindowId(), TMouseButton::mbLeft, kAt + x, kAt + y);
        app.ProcessMessages();
    }
    // Puts the low byte of the index in red and the next byte in green, so colours repeat only
    // after 65536 entries. Index 300 (0x12C) gives red 0x2C and green 0x01.
    static std::vector<TColor> Distinct(int count)
    {
        std::vector<TColor> colors;
        for (int i = 0; i < count; ++i)
            colors.push_back(RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x5A));
        return colors;
    }

    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TvornColorPicker* picker = new TvornColorPicker(&form);
    std::vector<int32_t> selections;
};

// Every count's size, each cell's pixels and click, the empty places and the lines, both ways round.
TEST_F(PickerColors, LaidOutInRowsWithTheGridsRules)
{
    // A side with n cells measures 10n + 9 pixels: n pitches, one closing line and a bevel of 4 at
    // both ends. With cbVert, PerRow counts cells downwards, so 20 colours by 8 make 3 columns and
    // 8 rows, or 39 by 89.
    struct Case {
        int Count, PerRow;
        Tcolorboxdir Direction;
        int Width, Height; // pitch 10, bevel 4
    };
    const Case cases[] = {
        { 1, 16, Tcolorboxdir::cbHor, 19, 19 },
        { 16, 16, Tcolorboxdir::cbHor, 169, 19 },
        { 17, 16, Tcolorboxdir::cbHor, 169, 29 },
        { 20, 8, Tcolorboxdir::cbVert, 39, 89 },
        { 100, 7, Tcolorboxdir::cbHor, 79, 159 },
        { 4096, 64, Tcolorboxdir::cbHor, 649, 649 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        picker->Setdirection(c.Direction);
        const std::vector<TColor> colors = Distinct(c.Count);
        picker->SetColors(colors, c.PerRow);
        app.ProcessMessages();
        EXPECT_EQ(picker->Width(), c.Width);
        EXPECT_EQ(picker->Height(), c.Height);
        EXPECT_EQ(At(0, 0), clWhite);
        EXPECT_EQ(At(c.Width - 1, c.Height - 1), clBlack);
        const TListLayout layout = picker->ListLayout();
        // Used here as a size, not a position: Row and Column hold the number of rows and columns.
        const TCellPlace shape = ListShape(layout);
        int cells = 0;
        for (int row = 0; row < shape.Row; ++row)
            for (int column = 0; column < shape.Column; ++column) {
                const int x = 4 + column * 10, y = 4 + row * 10;
                // Empty for a place without a colour, such as columns 1 to 15 of the second row
                // when 17 colours are laid out by 16.
                const auto index = ListCellAtPlace(layout, { row, column });
                const TColor expected = index ? colors[*index] : clBtnFace;
                // Both sides are resolved to RGB because clBtnFace is a system colour, while the
                // screen yields a plain one.
                ASSERT_EQ(ColorToRGB(At(x + 5, y + 5)), ColorToRGB(expected)) << row << "," << column;
                ASSERT_EQ(At(x, y + 5), clBlack); // the line left of it
                ASSERT_EQ(At(x + 5, y), clBlack); // and above it
                // Clicks only every 37th place to keep the large lists quick. With 7 columns,
                // place 37 is row 5, column 2, clicked at (24, 54). Place 0 is sampled too, but
                // lies on the outer lines.
                if (!index || (row * shape.Column + column) % 37 != 0)
                    continue;
                ++cells;
                selections.clear();
                Click(x, y); // an inner corner belongs to the cell right of and below it...
                if (row == 0 || column == 0) // ...and the outer lines select nothing
                    EXPECT_TRUE(selections.empty());
                else
                    EXPECT_EQ(selections, std::vector<int32_t> { colors[*index] });
            }
        EXPECT_GT(cells, 0);
        selections.clear();
        // For 17 colours by 16 this is row 1, column 15, which is empty and gets clicked at (159,
        // 19). A full last row skips the check.
        const TCellPlace last = { shape.Row - 1, shape.Column - 1 };
        if (!ListCellAtPlace(layout, last)) { // an empty place selects nothing
            Click(4 + last.Column * 10 + 5, 4 + last.Row * 10 + 5);
            EXPECT_TRUE(selections.empty());
        }
        EXPECT_EQ(std::vector<TColor>(picker->Colors().begin(), picker->Colors().end()), colors);
    }
}

TEST_F(PickerColors, SystemColoursResolveAndTooManyAreRefusedWhole)
{
    const TColor colors[] = { clBtnFace, clRed };
    picker->SetColors(colors);
    app.ProcessMessages();
    EXPECT_EQ(picker->Colors()[0], clBtnFace); // read back as given
    Click(4 + 5, 4 + 5);
    // The handler receives the resolved RGB value, although Colors() still returns the system
    // colour.
    EXPECT_EQ(selections, std::vector<int32_t> { ColorToRGB(clBtnFace) });
    // One more than the 4096 accepted in the test above. The two colours set earlier must survive
    // the refusal.
    const std::vector<TColor> tooMany(4097, clBlue);
    EXPECT_THROW(picker->SetColors(tooMany), std::length_error);
    EXPECT_EQ(picker->Colors().size(), 2U);
    // An empty list brings the grid of levels back, at its size.
    picker->SetColors({});
    // The grid has 64 columns and 8 rows: 64 * 10 + 9 is 649, 8 * 10 + 9 is 89, and 64 * 8 is 512
    // cells.
    EXPECT_EQ(picker->Width(), 649);
    EXPECT_EQ(picker->Height(), 89);
    EXPECT_EQ(picker->CellCount(), 512);
}

TEST_F(PickerColors, KeysNamesAndPasteFollowTheList)
{
    const std::vector<TColor> colors = Distinct(20);
    picker->SetColors(colors, 16);
    picker->SetKeyboardSelect(true);
    // Row 0, column 10. The second row holds only cells 16 to 19, so there is nothing directly
    // below it.
    picker->SelectIndex(10);
    form.SetActiveControl(form.TabList().front());
    backend.Key(form.WindowId(), TKey::Down); // onto the empty part of the short row: its last cell
    app.ProcessMessages();
    EXPECT_EQ(picker->CurrentIndex(), 19);
    backend.SetClipboardText("#0C005A"); // RGB(12, 0, 0x5A): cell 12 exactly
    // Both keys are handled in order by the one ProcessMessages call, so the copy acts on the cell
    // the paste has selected.
    backend.Key(form.WindowId(), TKey::V, ssCtrl);
    backend.Key(form.WindowId(), TKey::C, ssCtrl);
    app.ProcessMessages();
    EXPECT_EQ(picker->CurrentIndex(), 12);
    EXPECT_EQ(backend.ClipboardText(), "#0C005A");

    TAccessibleNode node;
    picker->DescribeAccessible(node);
    EXPECT_EQ(node.Rows, 2);
    EXPECT_EQ(node.Columns, 16);
    // Two rows of 16 give 32 children, four-fifths of a row more than the colours; stopping here
    // on a mismatch protects the indexing below. Child 17 is row 1, column 1, and child 20 is the
    // first empty place.
    ASSERT_EQ(node.Children.size(), 32U); // row after row, the empty places nameless
    EXPECT_EQ(node.Children[17].Name, ColorName(colors[17]));
    EXPECT_EQ(node.Children[17].Actions.size(), 1U);
    EXPECT_EQ(node.Children[20].Name, "");
    EXPECT_TRUE(node.Children[20].Actions.empty());
}

} // namespace
