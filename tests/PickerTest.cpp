/*
 * Runs a TvornColorPicker on a form over a headless backend and checks its pixels, its size and
 * the colours it selects. Mouse events go in through the backend, ProcessMessages handles them and
 * runs the paint cycle, and an OnSelect handler gathers the colours. Whole pictures are compared
 * with ExpectedPickerPixel, and fixed probe values back up that reference. Timing matters: a
 * change of size shows only after ProcessMessages, while bevel colours and palettes are drawn at
 * once, so some tests leave that call out on purpose. Colours hold red in the lowest byte:
 * 0x000050 is red 80.
 */
#include "tests/PickerReference.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/SysUtils.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kAt = 10; // the picker's left and top in the window

// A shown form with one fresh picker on it. Tests give points in the picker's own coordinates, and
// the helpers add kAt to reach window coordinates; direct backend calls must add it themselves.
struct PickerOnForm : ::testing::Test {
    void SetUp() override
    {
        // Large enough for the widest picker checked whole, 661 pixels with a border of 10, in
        // both orientations: 10 + 661 = 671 fits in 700 and in 725.
        form.SetBounds(0, 0, 700, 725);
        picker->SetParent(&form);
        picker->SetLeft(kAt);
        picker->SetTop(kAt);
        // Selections are appended, not overwritten, so a test sees a missing selection as well as
        // a doubled one.
        picker->OnSelect = [this](TObject* sender, int32_t color) {
            EXPECT_EQ(sender, picker);
            selections.push_back(color);
        };
        // Show and one round of messages paint the first picture, so a test can read pixels from
        // its first line.
        form.Show();
        app.ProcessMessages();
    }
    int Window() const { return form.WindowId(); }
    // The colour on screen at a point of the picker.
    TColor At(int x, int y) const { return ColorOfPixel(backend.Pixel(Window(), kAt + x, kAt + y)); }
    // A full click at one point. The press is needed because a left release selects nothing if its
    // press was not on the picker.
    void Release(TMouseButton button, int x, int y)
    {
        backend.MouseDown(Window(), button, kAt + x, kAt + y);
        backend.MouseUp(Window(), button, kAt + x, kAt + y);
        app.ProcessMessages();
    }

    // The order of these members matters: C++ initialises them as declared, and app needs backend,
    // form needs app, and picker needs form.
    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TvornColorPicker* picker = new TvornColorPicker(&form); // the form owns it
    std::vector<int32_t> selections;
};

// Compares the whole picture and reports the first few wrong pixels.
void ExpectPicture(PickerOnForm& f)
{
    // Counts all mismatches but prints only the first three, since one shifted line could
    // otherwise flood the log. The increment stands after the comparison, so matching pixels do
    // not count.
    int wrong = 0;
    for (int y = 0; y < f.picker->Height(); ++y)
        for (int x = 0; x < f.picker->Width(); ++x)
            if (f.At(x, y) != ExpectedPickerPixel(*f.picker, x, y) && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << f.At(x, y) << ", not "
                              << ExpectedPickerPixel(*f.picker, x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PickerOnForm, FreshPickerPicture)
{
    // The size rule is two borders, the cells and one closing grid line: 2 * 4 + 64 * 10 + 1 = 649
    // wide and 2 * 4 + 8 * 10 + 1 = 89 high.
    EXPECT_EQ(picker->Width(), 649);
    EXPECT_EQ(picker->Height(), 89);
    EXPECT_TRUE(picker->UsesBuiltInPalette());
    // Compares addresses, not contents: the picker must refer to the shared built-in table itself.
    EXPECT_EQ(&picker->ActiveLevels(), &BuiltInLevels(TcolorDepth::cb512));
    struct Probe {
        int x, y;
        TColor color;
    };
    // Literal colours, independent of the reference function. For (639, 83) the column is (639 -
    // 4) / 10 = 63 and the row (83 - 4) / 10 = 7, so the cell is 63 + 7 * 64 = 511. The bevel
    // corners show who owns them: top right is light, bottom left is dark.
    const Probe probes[] = {
        { 0, 0, clWhite }, { 648, 0, clWhite }, { 3, 3, clWhite }, { 645, 3, clWhite }, // light bevel
        { 0, 88, clBlack }, { 648, 88, clBlack }, { 3, 85, clBlack }, { 645, 85, clBlack }, // dark bevel
        { 4, 4, clBlack }, { 14, 5, clBlack }, { 5, 14, clBlack }, { 644, 50, clBlack },
        { 640, 84, clBlack }, // grid
        { 15, 5, 0x000050 }, { 5, 15, 0x500000 }, { 639, 83, 0xFFFFFF }, // cells 1, 64, 511
        { -1, -1, clSilver }, { 649, 0, clSilver }, { 0, 89, clSilver }, // the window around it
    };
    for (const Probe& p : probes)
        EXPECT_EQ(At(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    ExpectPicture(*this);
}

TEST_F(PickerOnForm, BevelRingsHaveEqualLightAndDarkCounts)
{
    // Two colours that neither the grid nor the window around it uses, so the counts below can
    // only come from the bevel. No ProcessMessages is needed, as these setters draw at once.
    picker->Setborderlight(0x0000FE);
    picker->Setborderdark(0x00FE00);
    for (int i = 0; i < picker->border(); ++i) {
        int light = 0, dark = 0;
        const int W = picker->Width(), H = picker->Height();
        // The top and bottom rows of ring i, corners included.
        for (int x = i; x < W - i; ++x)
            for (const int y : { i, H - 1 - i }) {
                light += At(x, y) == 0x0000FE;
                dark += At(x, y) == 0x00FE00;
            }
        // The left and right columns start one pixel in, so that no corner is counted twice.
        for (int y = i + 1; y < H - 1 - i; ++y)
            for (const int x : { i, W - 1 - i }) {
                light += At(x, y) == 0x0000FE;
                dark += At(x, y) == 0x00FE00;
            }
        SCOPED_TRACE("ring " + std::to_string(i));
        // Ring i has 2 * (W - 2i) + 2 * (H - 2i - 2) pixels, and each colour gets half. For ring 0
        // of the fresh picker that is 649 + 89 - 2 = 736.
        EXPECT_EQ(light, W + H - 4 * i - 2);
        EXPECT_EQ(dark, W + H - 4 * i - 2);
    }
}

TEST_F(PickerOnForm, EveryDepthOrientationBorderAndPitchDrawsItsPicture)
{
    // 72 combinations on one picker, each starting from the settings the last one left. A border
    // of 0 covers a picker without any bevel.
    for (const auto depth : { TcolorDepth::cb8, TcolorDepth::cb64, TcolorDepth::cb512 })
        for (const auto direction : { Tcolorboxdir::cbHor, Tcolorboxdir::cbVert })
            for (const int border : { 0, 1, 4, 10 })
                for (const int pitch : { 5, 7, int { MaxCsquare(depth) } }) {
                    SCOPED_TRACE("depth " + std::to_string(int(depth)) + " vertical "
                        + std::to_string(int(direction)) + " border " + std::to_string(border) + " pitch "
                        + std::to_string(pitch));
                    // The depth goes first because the largest pitch depends on it; a pitch set
                    // before it could be clamped by the change of depth.
                    picker->Setcolordepth(depth);
                    picker->Setdirection(direction);
                    picker->Setborder(static_cast<uint8_t>(border));
                    picker->SetCsquare(static_cast<uint8_t>(pitch));
                    app.ProcessMessages();
                    ExpectPicture(*this);
                }
}

TEST_F(PickerOnForm, EachCellShowsItsColourInsideTheGrid)
{
    // A cell's X and Y lie on the grid line at its left and top, so offsets 1 to 9 are its inside
    // at pitch 10. ASSERT stops at the first wrong pixel instead of reporting up to 81 for each
    // cell.
    for (int index = 0; index <= 511; ++index) {
        const TCellInfo cell = GetCell(picker->Grid(), static_cast<uint16_t>(index));
        for (int dy = 1; dy < 10; ++dy)
            for (int dx = 1; dx < 10; ++dx)
                ASSERT_EQ(At(cell.X + dx, cell.Y + dy), cell.Color) << "cell " << index;
    }
}

TEST_F(PickerOnForm, ReleaseSelectsOnlyWhenItReachesACell)
{
    struct Case {
        TMouseButton button;
        TPoint press, release; // picker coordinates
        std::vector<int32_t> selected;
        const char* what;
    };
    // A left button needs both press and release on the picker; the other buttons count by the
    // release alone. Inner grid lines belong to the cell at their right and below: (14, 14) gives
    // column 1, row 1, so 1 + 64 = 65. The outer lines at x = 4, x = 4 + 640 and y = 4 + 80 belong
    // to no cell.
    const Case cases[] = {
        { TMouseButton::mbLeft, { 15, 5 }, { 15, 5 }, { 0x000050 }, "left press and release on cell 1" },
        { TMouseButton::mbLeft, { 14, 14 }, { 14, 14 }, { 0x500050 },
            "an inner crossing belongs to cell 65" },
        { TMouseButton::mbLeft, { 643, 83 }, { 643, 83 }, { 0xFFFFFF }, "the last inner point is cell 511" },
        { TMouseButton::mbLeft, { 15, 5 }, { 700, 700 }, {}, "left press on a cell, release outside" },
        { TMouseButton::mbLeft, { 15, 5 }, { -20, 5 }, {},
            "left press on a cell, release left of the picker" },
        { TMouseButton::mbLeft, { 600, 600 }, { 15, 5 }, {}, "left press elsewhere, release on a cell" },
        { TMouseButton::mbRight, { 600, 600 }, { 15, 5 }, { 0x000050 },
            "right release, wherever the press was" },
        { TMouseButton::mbMiddle, { 600, 600 }, { 5, 15 }, { 0x500000 },
            "middle release, wherever the press was" },
        { TMouseButton::mbLeft, { 2, 50 }, { 2, 50 }, {}, "press and release on the bevel" },
        { TMouseButton::mbLeft, { 4, 50 }, { 4, 50 }, {}, "on the left outer grid line" },
        { TMouseButton::mbLeft, { 644, 50 }, { 644, 50 }, {}, "on the right outer grid line" },
        { TMouseButton::mbRight, { 50, 84 }, { 50, 84 }, {}, "on the bottom outer grid line" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selections.clear();
        // Not done through Release, because press and release are at different points here.
        backend.MouseDown(Window(), c.button, kAt + c.press.X, kAt + c.press.Y);
        backend.MouseUp(Window(), c.button, kAt + c.release.X, kAt + c.release.Y);
        app.ProcessMessages();
        EXPECT_EQ(selections, c.selected);
    }
}

TEST_F(PickerOnForm, RepeatedAndDoubleClicksSelectEachTime)
{
    Release(TMouseButton::mbLeft, 25, 25);
    Release(TMouseButton::mbLeft, 25, 25);
    backend.DoubleClick(Window(), TMouseButton::mbLeft, kAt + 25, kAt + 25);
    app.ProcessMessages();
    // One selection from each of the two clicks and two from the double click. Point (25, 25) is
    // column 2, row 2, hence index 2 + 2 * 64.
    EXPECT_EQ(selections, std::vector<int32_t>(4, GetCell(picker->Grid(), 2 + 2 * 64).Color));
}

TEST_F(PickerOnForm, HiddenDisabledOrUnboundPickerSelectsNothing)
{
    picker->Setenabled(false);
    Release(TMouseButton::mbLeft, 25, 25);
    Release(TMouseButton::mbRight, 25, 25);
    EXPECT_TRUE(selections.empty());
    ExpectPicture(*this); // drawn exactly like an enabled one

    picker->Setenabled(true);
    picker->Setvisible(false);
    // Hiding needs a paint cycle before the window's background can be read where the picker was.
    app.ProcessMessages();
    Release(TMouseButton::mbLeft, 25, 25);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(At(25, 25), clSilver); // the window's background shows through

    picker->Setvisible(true);
    // With an empty handler the release must still run through without a failure; selections has
    // nothing to show for it, so only the picture is checked afterwards.
    picker->OnSelect = nullptr;
    Release(TMouseButton::mbLeft, 25, 25);
    app.ProcessMessages();
    ExpectPicture(*this);
}

TEST_F(PickerOnForm, VerticalPickerSwapsAxes)
{
    picker->Setdirection(Tcolorboxdir::cbVert);
    EXPECT_EQ(picker->Width(), 89);
    EXPECT_EQ(picker->Height(), 649);
    app.ProcessMessages();
    Release(TMouseButton::mbLeft, 15, 25); // y picks the column, x the row
    // Column (25 - 4) / 10 = 2 from y and row (15 - 4) / 10 = 1 from x give 2 + 1 * 64 = 66.
    EXPECT_EQ(selections, std::vector<int32_t> { GetCell(picker->Grid(), 66).Color });
    EXPECT_EQ(At(5, 5), 0x000000); // top-left cell is index 0
    EXPECT_EQ(At(15, 5), 0x500000); // to its right: the next blue level
}

TEST_F(PickerOnForm, DepthChangesKeepOrClampThePitch)
{
    struct Step {
        void (*change)(TvornColorPicker&);
        int pitch, width, height;
    };
    // The steps build on each other, so their order matters. The pitch of 40 is cut to 10 by the
    // change to cb512 and does not come back with cb8. Sizes follow the size rule: cb8 has 4 by 2
    // cells, so at pitch 10 it is 8 + 40 + 1 = 49 by 8 + 20 + 1 = 29.
    const Step steps[] = {
        { [](TvornColorPicker& p) { p.Setcolordepth(TcolorDepth::cb8); }, 10, 49, 29 },
        { [](TvornColorPicker& p) { p.SetCsquare(40); }, 40, 169, 89 },
        { [](TvornColorPicker& p) { p.Setcolordepth(TcolorDepth::cb512); }, 10, 649, 89 },
        { [](TvornColorPicker& p) { p.Setcolordepth(TcolorDepth::cb8); }, 10, 49, 29 },
        { [](TvornColorPicker& p) { p.Setcolordepth(TcolorDepth::cb64); }, 10, 169, 49 },
        { [](TvornColorPicker& p) { p.Setborder(10); }, 10, 181, 61 },
        { [](TvornColorPicker& p) { p.Setcolordepth(TcolorDepth::cb512); }, 10, 661, 101 },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change(*picker);
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(picker->Csquare(), steps[i].pitch);
        EXPECT_EQ(picker->Width(), steps[i].width);
        EXPECT_EQ(picker->Height(), steps[i].height);
    }
    app.ProcessMessages();
    // With a border of 10 the outer lines lie at x = 10, x = 10 + 640 = 650 and y = 10 + 80 = 90.
    EXPECT_EQ(At(10, 50), clBlack); // outer grid lines of the widest picker
    EXPECT_EQ(At(650, 50), clBlack);
    EXPECT_EQ(At(50, 90), clBlack);
    ExpectPicture(*this);
}

TEST_F(PickerOnForm, SizeChangeRepaintsOldAndNewAreaAtTheNextCycle)
{
    picker->Setcolordepth(TcolorDepth::cb8);
    // Nothing is drawn until the paint cycle: the old picture still stands.
    EXPECT_EQ(At(639, 83), 0xFFFFFF);
    ASSERT_EQ(form.UpdateRegion().size(), 1u);
    // The new 49 by 29 area shares its top-left corner with the old one and lies inside it, so the
    // old rectangle covers both.
    EXPECT_EQ(form.UpdateRegion().front(), TRect::FromSize(kAt, kAt, 649, 89));
    app.ProcessMessages();
    EXPECT_EQ(At(639, 83), clSilver); // the old area is erased
    ExpectPicture(*this);

    // The same size again marks nothing.
    picker->Setborder(4);
    // Border 4 and pitch 10 are the values already in force, and setting them again must not cause
    // a repaint.
    picker->SetCsquare(10);
    EXPECT_FALSE(form.HasUpdateRegion());
}

TEST_F(PickerOnForm, BevelColoursAndPaletteRedrawAtOnce)
{
    // Forgets what was presented while the form was set up, so the rectangles checked at the end
    // come from this test alone.
    backend.ClearPresented(Window());
    picker->Setborderlight(0x0000FF);
    EXPECT_EQ(At(0, 0), 0x0000FF); // before any paint cycle
    EXPECT_FALSE(form.HasUpdateRegion());
    EXPECT_EQ(picker->Width(), 649);

    // Static because SetPalette with an address keeps a reference, and the table must live as long
    // as the picker uses it. Its first level is 255, which turns cell 0 from black to white and
    // makes the switch visible.
    static const TLevelTable host { 255, 208, 128, 96, 64, 160, 176, 192 };
    picker->SetPalette(&host);
    EXPECT_EQ(At(5, 5), 0xFFFFFF);
    picker->Setcolordepth(TcolorDepth::cb8); // the host's table stays
    EXPECT_EQ(&picker->ActiveLevels(), &host);
    // The change of depth resizes the picker, so unlike the palette change it needs a paint cycle.
    app.ProcessMessages();
    EXPECT_EQ(At(5, 5), 0xFFFFFF);
    // Column 3, row 1 at four cells a row is index 7, with all three channels at the second level:
    // 208 is 0xD0.
    EXPECT_EQ(At(35, 15), 0xD0D0D0); // cell 7
    picker->SetPalette(nullptr);
    EXPECT_EQ(&picker->ActiveLevels(), &BuiltInLevels(TcolorDepth::cb8));
    EXPECT_EQ(At(35, 15), 0xFFFFFF);
    ExpectPicture(*this);

    // Drawn at once means presented by the end of the event, only the picker's rectangle.
    for (const TRect& r : backend.PresentedRects(Window()))
        EXPECT_TRUE(TRect::FromSize(kAt, kAt, 649, 89).Contains(r));
}

TEST_F(PickerOnForm, SelectedColourIsTheLastSelectionWithOrWithoutAHandler)
{
    std::optional<TColor> seenByHandler;
    // Replaces the fixture's handler and reads SelectedColor from inside the call, which shows
    // that the colour is stored before the handler runs.
    picker->OnSelect = [&](TObject*, int32_t) { seenByHandler = picker->SelectedColor(); };
    struct Step {
        void (*act)(PickerOnForm&);
        std::optional<TColor> selected;
        const char* what;
    };
    // Each step starts from the state the previous one left, so an expected value often means that
    // nothing changed. The selection is kept as a colour, not as an index: it stays white when the
    // depth drops to cb8, where index 511 no longer exists.
    const Step steps[] = {
        { [](PickerOnForm&) {}, std::nullopt, "nothing selected yet" },
        { [](PickerOnForm& f) { f.Release(TMouseButton::mbLeft, 2, 50); }, std::nullopt,
            "a release on the bevel" },
        { [](PickerOnForm& f) { f.Release(TMouseButton::mbLeft, 15, 5); }, 0x000050, "a release on cell 1" },
        { [](PickerOnForm& f) {
             f.backend.MouseDown(f.Window(), TMouseButton::mbLeft, kAt + 25, kAt + 25);
             f.backend.MouseUp(f.Window(), TMouseButton::mbLeft, 700, 700);
             f.app.ProcessMessages();
         },
            0x000050, "a press on a cell released outside" },
        { [](PickerOnForm& f) { f.picker->SelectIndex(511); }, 0xFFFFFF, "SelectIndex" },
        { [](PickerOnForm& f) { f.picker->SelectIndex(512); }, 0xFFFFFF, "an index past the grid" },
        { [](PickerOnForm& f) { f.picker->Setcolordepth(TcolorDepth::cb8); }, 0xFFFFFF, "another depth" },
        { [](PickerOnForm& f) {
             f.picker->Setenabled(false);
             f.Release(TMouseButton::mbRight, 5, 5);
             f.picker->Setenabled(true);
         },
            0xFFFFFF, "a release on a disabled picker" },
        { [](PickerOnForm& f) {
             // From here on seenByHandler stays empty, and only SelectedColor itself is checked.
             f.picker->OnSelect = nullptr;
             f.Release(TMouseButton::mbMiddle, 5, 5);
         },
            0x000000, "a release with no handler" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared so that a step that selects nothing is not judged by what the handler saw
        // earlier.
        seenByHandler.reset();
        step.act(*this);
        EXPECT_EQ(picker->SelectedColor(), step.selected);
        if (seenByHandler) {
            EXPECT_EQ(seenByHandler, step.selected) << "the handler reads the new selection";
        }
    }
}

TEST_F(PickerOnForm, CopiedLevelsOutliveTheHostsTable)
{
    // On the heap so that it can be freed while the picker still draws with the levels taken from
    // it.
    auto table = std::make_unique<TLevelTable>(TLevelTable { 255, 208, 128, 96, 64, 160, 176, 192 });
    picker->SetPalette(*table); // a table by value is copied; by address it is referenced
    EXPECT_NE(&picker->ActiveLevels(), table.get());
    table.reset(); // AddressSanitizer reports any read of it from here on
    EXPECT_FALSE(picker->UsesBuiltInPalette());
    EXPECT_EQ(At(5, 5), 0xFFFFFF);
    picker->Setcolordepth(TcolorDepth::cb8); // the copy stays, as a host's table does
    app.ProcessMessages();
    EXPECT_EQ(At(35, 15), 0xD0D0D0); // cell 7
    ExpectPicture(*this);

    // A plain array, and the picker's own levels handed back: a referenced table becomes a copy.
    uint8_t raw[8] = { 0, 255, 1, 2, 3, 4, 5, 6 };
    picker->SetPalette(raw);
    EXPECT_EQ(picker->ActiveLevels(), (TLevelTable { 0, 255, 1, 2, 3, 4, 5, 6 }));
    TLevelTable host { 10, 20, 30, 40, 50, 60, 70, 80 };
    picker->SetPalette(&host);
    // Passing the referenced levels by value cuts the tie to host, so the fill below must not
    // reach the picker.
    picker->SetPalette(picker->ActiveLevels());
    host.fill(0);
    EXPECT_EQ(picker->ActiveLevels(), (TLevelTable { 10, 20, 30, 40, 50, 60, 70, 80 }));
    // Source and destination are the same table here; the levels must survive it.
    picker->SetPalette(picker->ActiveLevels()); // its own copy onto itself
    EXPECT_EQ(picker->ActiveLevels(), (TLevelTable { 10, 20, 30, 40, 50, 60, 70, 80 }));
    ExpectPicture(*this);

    picker->SetPalette(nullptr);
    EXPECT_EQ(&picker->ActiveLevels(), &BuiltInLevels(TcolorDepth::cb8));
}

TEST_F(PickerOnForm, ImmediateDrawingStaysInsideTheControl)
{
    const TSurface surface = backend.Surface(Window());
    // Marks the whole surface, the picker's area included, with a colour that shows where drawing
    // took place.
    for (int y = 0; y < surface.Height; ++y)
        std::fill(surface.Row(y), surface.Row(y) + surface.Width, 0x123456u);
    // One immediate redraw, with no paint cycle that could also repaint the window around the
    // picker.
    picker->Setborderdark(0x00FF00);
    int outside = 0;
    for (int y = 0; y < surface.Height; ++y)
        for (int x = 0; x < surface.Width; ++x)
            outside += !picker->BoundsRect().Contains(x, y) && surface.At(x, y) != 0x123456u;
    EXPECT_EQ(outside, 0);
    // The marks covered the picker too, so this passes only if the setter redrew the whole control
    // and not just its bevel.
    ExpectPicture(*this);
}

TEST_F(PickerOnForm, HiddenPickerDoesNotDrawAtOnce)
{
    picker->Setvisible(false);
    app.ProcessMessages();
    // While hidden the setter only stores the colour, which appears with the first paint after the
    // picker is shown again.
    picker->Setborderlight(0x0000FF);
    EXPECT_EQ(At(0, 0), clSilver);
    picker->Setvisible(true);
    app.ProcessMessages();
    EXPECT_EQ(At(0, 0), 0x0000FF);
}

TEST_F(PickerOnForm, HostSizeIsFollowedByBevelGridAndSelection)
{
    // ExpectPicture cannot be used here, because its reference holds only while the size follows
    // the size rule; single points are checked instead.
    picker->SetBounds(kAt, kAt, 680, 120); // larger than the size rule
    app.ProcessMessages();
    EXPECT_EQ(At(679, 0), clWhite);
    EXPECT_EQ(At(0, 119), clBlack);
    // 674 = 4 + 67 * 10 is still a grid position, although the last cell ends at 644.
    EXPECT_EQ(At(674, 50), clBlack); // the grid lines run on past the last cell
    EXPECT_EQ(At(50, 114), clBlack);
    EXPECT_EQ(At(660, 50), clSilver); // where no cell is painted, the window shows
    Release(TMouseButton::mbLeft, 655, 95); // column 65, row 9: the index formula names a cell all the same
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], GetCell(picker->Grid(), static_cast<uint16_t>(65 + 9 * 64)).Color);
}

TEST(Picker, ImmediateRedrawWithoutParentFailsAfterStoring)
{
    THeadlessBackend backend;
    TApplication app { backend };
    TvornColorPicker picker(nullptr);
    EXPECT_EQ(picker.Width(), 649);
    EXPECT_EQ(picker.Height(), 89);
    // Caught by hand rather than with EXPECT_THROW because the message is checked too; FAIL covers
    // the case that nothing is thrown.
    try {
        picker.Setborderlight(0x0000FF);
        FAIL() << "expected EInvalidOperation";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Control '' has no parent window");
    }
    // The value is stored before the redraw fails, so a caller that catches the exception still
    // finds the new colour set.
    EXPECT_EQ(picker.borderlight(), 0x0000FF);
    picker.SetName("Picker");
    EXPECT_THROW(picker.SetPalette(nullptr), EInvalidOperation);
    EXPECT_THROW(picker.Setborderdark(1), EInvalidOperation);
    EXPECT_EQ(picker.borderdark(), 1);
}

TEST(Picker, PublishedPropertiesInOrder)
{
    std::string names;
    // The list is static and needs no picker. Joining the names into one string makes a missing,
    // added or moved property fail alike; each name is followed by a space, the last one too.
    for (const TPropInfo& p : TvornColorPicker::PublishedProperties())
        names += std::string(p.Name) + " ";
    EXPECT_EQ(names,
        "Name Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext OnSelect "
        "direction colordepth Csquare border borderlight borderdark visible enabled KeyboardSelect ");
}

} // namespace
