#include "tests/PickerReference.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/controls/Edit.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kAt = 10; // the picker's left and top in the window

// A host that turns the keyboard use on: an edit first in the tab order, then the picker.
struct KeyboardPicker : ::testing::Test {
    void SetUp() override
    {
        form.SetBounds(0, 0, 700, 725);
        edit->SetParent(&form);
        edit->SetBounds(10, 680, 100, 24);
        edit->SetTabOrder(0);
        picker->SetParent(&form);
        picker->SetLeft(kAt);
        picker->SetTop(kAt);
        picker->SetTabOrder(1);
        picker->OnSelect = [this](TObject*, int32_t color) { selections.push_back(color); };
        form.Show();
        app.ProcessMessages();
    }
    int Window() const { return form.WindowId(); }
    void Key(TKey key, TShiftState shift = 0)
    {
        backend.Key(Window(), key, shift);
        app.ProcessMessages();
    }
    TColor At(int x, int y) const { return ColorOfPixel(backend.Pixel(Window(), kAt + x, kAt + y)); }
    // The cell a user sees at a screen row and column, found the way a click finds it.
    int CellAtPlace(int row, int column) const
    {
        const TGridParams& g = picker->Grid();
        const int x = g.border + column * g.Csquare + g.Csquare / 2,
                  y = g.border + row * g.Csquare + g.Csquare / 2;
        return *CellAt(g, x, y, picker->Width(), picker->Height());
    }
    int Rows() const { return (picker->Height() - 2 * picker->border() - 1) / picker->Csquare(); }
    int Columns() const { return (picker->Width() - 2 * picker->border() - 1) / picker->Csquare(); }

    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TEdit* edit = new TEdit(&form);
    TvornColorPicker* picker = new TvornColorPicker(&form);
    std::vector<int32_t> selections;
};

TEST_F(KeyboardPicker, OffByDefaultAndNeverFocused)
{
    EXPECT_FALSE(picker->KeyboardSelect());
    form.SelectNext(true);
    form.SelectNext(true);
    EXPECT_EQ(form.TabList(), std::vector<TWinControl*> { edit });
    Key(TKey::Return);
    EXPECT_TRUE(selections.empty());
}

// Each key from each edge of the grid, at every depth and in both orientations.
TEST_F(KeyboardPicker, KeysMoveTheCurrentCellAndStopAtTheEdges)
{
    struct Case {
        const char* Name;
        TKey Key;
        TShiftState Shift;
        // Start and expected place as (row, column); -1 stands for the last row or column.
        int FromRow, FromColumn, ToRow, ToColumn;
    };
    const Case cases[] = {
        { "right", TKey::Right, 0, 0, 0, 0, 1 },
        { "right at the right edge", TKey::Right, 0, 0, -1, 0, -1 },
        { "left", TKey::Left, 0, 0, 1, 0, 0 },
        { "left at the left edge", TKey::Left, 0, -1, 0, -1, 0 },
        { "down", TKey::Down, 0, 0, 1, 1, 1 },
        { "down at the bottom", TKey::Down, 0, -1, 1, -1, 1 },
        { "up", TKey::Up, 0, 1, 0, 0, 0 },
        { "up at the top", TKey::Up, 0, 0, -1, 0, -1 },
        { "home", TKey::Home, 0, -1, -1, -1, 0 },
        { "end", TKey::End, 0, 0, 0, 0, -1 },
        { "ctrl+home", TKey::Home, ssCtrl, -1, -1, 0, 0 },
        { "ctrl+end", TKey::End, ssCtrl, 0, 0, -1, -1 },
    };
    picker->SetKeyboardSelect(true);
    form.SetActiveControl(edit);
    Key(TKey::Tab);
    for (const auto depth : { TcolorDepth::cb8, TcolorDepth::cb64, TcolorDepth::cb512 })
        for (const auto direction : { Tcolorboxdir::cbHor, Tcolorboxdir::cbVert }) {
            picker->Setcolordepth(depth);
            picker->Setdirection(direction);
            app.ProcessMessages();
            const auto row = [&](int r) { return r < 0 ? Rows() + r : r; };
            const auto column = [&](int c) { return c < 0 ? Columns() + c : c; };
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.Name) + ", depth " + std::to_string(static_cast<int>(depth))
                    + (direction == Tcolorboxdir::cbVert ? ", vertical" : ", horizontal"));
                picker->SelectIndex(CellAtPlace(row(c.FromRow), column(c.FromColumn)));
                selections.clear();
                Key(c.Key, c.Shift);
                EXPECT_EQ(picker->CurrentIndex(), CellAtPlace(row(c.ToRow), column(c.ToColumn)));
                EXPECT_TRUE(selections.empty()); // moving selects nothing
                Key(c.Key == TKey::Home ? TKey::Return : TKey::Space);
                ASSERT_EQ(selections.size(), 1u);
                EXPECT_EQ(selections[0],
                    GetCell(picker->Grid(), static_cast<uint16_t>(picker->CurrentIndex())).Color);
                EXPECT_EQ(picker->SelectedColor(), selections[0]); // a key's selection is noted as a click's
            }
        }
}

TEST_F(KeyboardPicker, TabAndAClickGiveItTheFocus)
{
    picker->SetKeyboardSelect(true);
    form.SetActiveControl(edit);
    Key(TKey::Tab);
    EXPECT_NE(form.ActiveControl(), edit);
    Key(TKey::Tab);
    EXPECT_EQ(form.ActiveControl(), edit);
    // A click on cell 65 (row 1, column 1) focuses the picker there and selects it, as ever.
    backend.Click(Window(), TMouseButton::mbLeft, kAt + 4 + 15, kAt + 4 + 15);
    app.ProcessMessages();
    EXPECT_NE(form.ActiveControl(), edit);
    EXPECT_EQ(picker->CurrentIndex(), 65);
    EXPECT_EQ(selections, std::vector<int32_t> { GetCell(picker->Grid(), 65).Color });
    // Hidden or disabled, it lets the focus go by.
    picker->Setenabled(false);
    form.SetActiveControl(edit);
    Key(TKey::Tab);
    EXPECT_EQ(form.ActiveControl(), edit);
}

TEST_F(KeyboardPicker, TheFocusMarkShowsOnEveryColourAndOnlyWithTheFocus)
{
    picker->SetKeyboardSelect(true);
    app.ProcessMessages();
    const auto unchanged = [&] {
        for (int y = 0; y < picker->Height(); ++y)
            for (int x = 0; x < picker->Width(); ++x)
                if (At(x, y) != ExpectedPickerPixel(*picker, x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(unchanged()); // on, but without the focus: the picture as ever
    form.SetActiveControl(edit);
    Key(TKey::Tab);
    for (const int index : { 0, 511, 7 }) { // black, white, red
        SCOPED_TRACE(index);
        picker->SelectIndex(index);
        app.ProcessMessages();
        const TCellInfo cell = GetCell(picker->Grid(), static_cast<uint16_t>(index));
        int differ = 0;
        for (int y = cell.Y + 2; y < cell.Y + 8; ++y)
            for (int x = cell.X + 2; x < cell.X + 8; ++x)
                differ += At(x, y) != cell.Color;
        EXPECT_GE(differ, 8); // half of the mark's dots at least, whatever the colour
    }
    Key(TKey::Tab);
    EXPECT_TRUE(unchanged());
}

} // namespace

namespace {

// Ctrl+C copies the current cell as #RRGGBB; Ctrl+V moves to the nearest cell and selects nothing.
TEST_F(KeyboardPicker, CtrlCCopiesTheCurrentCellAndCtrlVMovesToTheNearest)
{
    picker->SetKeyboardSelect(true);
    form.SetActiveControl(edit);
    Key(TKey::Tab);
    Key(TKey::Right);
    Key(TKey::Down); // cell 65: red 80, green 0, blue 80
    backend.SetClipboardText("untouched");
    Key(TKey::C, ssCtrl | ssShift);
    EXPECT_EQ(backend.ClipboardText(), "untouched");
    Key(TKey::C, ssCtrl);
    EXPECT_EQ(backend.ClipboardText(), "#500050");

    struct Case {
        TcolorDepth Depth;
        const char* Clipboard;
        int Index; // the current cell after Ctrl+V; -1: where it was
    };
    const Case cases[] = {
        { TcolorDepth::cb512, "#FF0000", 7 },
        { TcolorDepth::cb512, "#808080", 2 + 2 * 8 + 2 * 64 },
        { TcolorDepth::cb512, "rgb(104, 0, 0)", 1 }, // 24 from both 80 and 128: the lower level
        { TcolorDepth::cb512, "rgb(105, 0, 0)", 2 },
        { TcolorDepth::cb512, "$FF0000", 7 * 64 }, // the demo's form is blue first
        { TcolorDepth::cb512, " 0x00ff00\n", 7 * 8 },
        { TcolorDepth::cb512, "#0f0", 7 * 8 },
        { TcolorDepth::cb512, "F0D8C0", 6 + 5 * 8 + 4 * 64 }, // exact levels 240, 216, 192
        { TcolorDepth::cb512, "no colour", -1 },
        { TcolorDepth::cb512, "", -1 },
        { TcolorDepth::cb8, "#7F7F7F", 0 },
        { TcolorDepth::cb8, "#808080", 7 },
        { TcolorDepth::cb64, "rgb(112, 208, 255)", 1 + 2 * 4 + 3 * 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clipboard);
        picker->Setcolordepth(c.Depth);
        picker->SelectIndex(3); // a known start
        selections.clear();
        backend.SetClipboardText(c.Clipboard);
        Key(TKey::V, ssCtrl);
        EXPECT_EQ(picker->CurrentIndex(), c.Index < 0 ? 3 : c.Index);
        EXPECT_TRUE(selections.empty()); // nothing until Enter
        EXPECT_EQ(edit->Text(), ""); // and the key reaches no one else
    }
    Key(TKey::Return);
    EXPECT_EQ(selections, std::vector<int32_t> { GetCell(picker->Grid(), 1 + 2 * 4 + 3 * 16).Color });
    // The mark follows the paste: the moved current cell is redrawn with it.
    const TCellInfo cell = GetCell(picker->Grid(), static_cast<uint16_t>(picker->CurrentIndex()));
    EXPECT_EQ(At(cell.X + 2, cell.Y + 2), clBlack);
}

// Without the focus, Ctrl+V leaves the picker alone and goes to the focused edit.
TEST_F(KeyboardPicker, CtrlVWithoutTheFocusMovesNothing)
{
    picker->SetKeyboardSelect(true);
    form.SetActiveControl(edit);
    backend.SetClipboardText("#FF0000");
    Key(TKey::V, ssCtrl);
    EXPECT_EQ(picker->CurrentIndex(), 0);
    EXPECT_EQ(edit->Text(), "#FF0000");
}

} // namespace
