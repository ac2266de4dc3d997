#include "tests/PickerReference.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/ExtCtrls.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kAt = 10; // the picker's left and top in the window

struct TPickerSettings {
    TcolorDepth Depth;
    Tcolorboxdir Direction;
    uint8_t Border;
    uint8_t Pitch;
};

// A window at some scale with a picker, a framed swatch as the program paints it, and the framed
// controls (an edit, a button and a ticked check box, with no text: text is drawn from the scaled
// font, not enlarged).
struct TScaledWindow {
    TScaledWindow(double scale, const TPickerSettings& settings)
        : backend(scale)
    {
        picker->SetParent(&form);
        picker->SetBounds(kAt, kAt, picker->Width(), picker->Height());
        picker->Setcolordepth(settings.Depth);
        picker->Setdirection(settings.Direction);
        picker->Setborder(settings.Border);
        picker->SetCsquare(settings.Pitch);
        picker->OnSelect = [this](TObject*, int32_t color) { selected = color; };
        const int below = picker->Top() + picker->Height() + 8;
        swatch->SetParent(&form);
        swatch->SetBounds(kAt, below, 61, 27);
        swatch->OnPaint = [this](TObject*) {
            TCanvas& canvas = swatch->Canvas();
            canvas.Pen().SetColor(clBlack);
            canvas.Brush().SetColor(0x3060C0);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.FillRect({ 0, 0, swatch->Width(), swatch->Height() });
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            canvas.Rectangle({ 0, 0, swatch->Width(), swatch->Height() });
        };
        edit->SetParent(&form);
        edit->SetBounds(80, below, 45, 24);
        edit->SetText("");
        button->SetParent(&form);
        button->SetBounds(131, below + 1, 37, 25);
        check->SetParent(&form);
        check->SetBounds(174, below + 4, 14, 17);
        check->SetCaption("");
        check->SetChecked(true);
        form.SetBounds(0, 0, std::max(picker->Left() + picker->Width(), 190) + 7, below + 33);
        form.Show();
        app.ProcessMessages();
    }
    int Window() const { return form.WindowId(); }
    uint32_t At(int x, int y) const { return backend.Pixel(Window(), x, y); }
    TSize Size() const
    {
        const auto& w = backend.WindowState(Window());
        return { w.Width, w.Height };
    }
    std::optional<int32_t> ClickAt(int x, int y)
    {
        selected.reset();
        backend.Click(Window(), TMouseButton::mbLeft, x, y);
        app.ProcessMessages();
        return selected;
    }

    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TvornColorPicker* picker = new TvornColorPicker(&form);
    TPaintBox* swatch = new TPaintBox(&form);
    TEdit* edit = new TEdit(&form);
    TButton* button = new TButton(&form);
    TCheckBox* check = new TCheckBox(&form);
    std::optional<int32_t> selected;
};

struct TPicture {
    TSize Size;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Size.Width + x)]; }
};

TPicture PictureAt(double scale, const TPickerSettings& settings)
{
    const TScaledWindow w(scale, settings);
    const auto& state = w.backend.WindowState(w.Window());
    return { w.Size(), std::vector<uint32_t>(state.Pixels.begin(), state.Pixels.end()) };
}

// The window at scale k is the window at scale 1 with every pixel repeated k x k times: picker,
// swatch, frames and background alike. Reports the first differing pixel.
void ExpectEnlarged(const TPicture& one, const TPicture& big, int k)
{
    ASSERT_EQ(big.Size.Width, one.Size.Width * k);
    ASSERT_EQ(big.Size.Height, one.Size.Height * k);
    for (int y = 0; y < big.Size.Height; ++y)
        for (int x = 0; x < big.Size.Width; ++x)
            if (big.At(x, y) != one.At(x / k, y / k)) {
                ADD_FAILURE() << "device pixel (" << x << ", " << y << ") at scale " << k << " is "
                              << std::hex << big.At(x, y) << ", not " << one.At(x / k, y / k);
                return;
            }
}

const TPickerSettings kSettings[] = {
    { TcolorDepth::cb512, Tcolorboxdir::cbHor, 4, 10 },
    { TcolorDepth::cb512, Tcolorboxdir::cbVert, 0, 5 },
    { TcolorDepth::cb512, Tcolorboxdir::cbHor, 10, 7 },
    { TcolorDepth::cb64, Tcolorboxdir::cbVert, 1, 20 },
    { TcolorDepth::cb64, Tcolorboxdir::cbHor, 3, 13 },
    { TcolorDepth::cb8, Tcolorboxdir::cbHor, 10, 40 },
    { TcolorDepth::cb8, Tcolorboxdir::cbVert, 2, 6 },
};

} // namespace

TEST(HiDpiTest, IntegerScalesEnlargeTheOneTimesPictureExactly)
{
    for (const TPickerSettings& s : kSettings) {
        SCOPED_TRACE(::testing::Message() << "depth " << int(s.Depth) << " direction " << int(s.Direction)
                                          << " border " << int(s.Border) << " pitch " << int(s.Pitch));
        const TPicture one = PictureAt(1.0, s);
        for (const int k : { 2, 3 })
            ExpectEnlarged(one, PictureAt(k, s), k);
    }
}

// A click on any device pixel of the picker selects what is drawn there: the cell whose colour it
// shows, on an inner grid line the cell right of or below it, nothing on the bevel and the outer
// lines. A cell's colour shows nowhere but on the device pixels of its own logical pixels (or of the
// line on its left or top), the bevel's nowhere but on those of the bevel and the outer lines, and
// lines, drawn a device line width wide, lie over the logical pixels of lines or next to them.
TEST(HiDpiTest, FractionalScalesDrawAndHitEveryDevicePixelAlike)
{
    static constexpr TLevelTable kNoBlack { 255, 208, 128, 96, 64, 160, 176, 192 };
    for (const double scale : { 1.25, 1.5, 1.75 })
        for (const TPickerSettings& s : { TPickerSettings { TcolorDepth::cb64, Tcolorboxdir::cbHor, 4, 10 },
                 TPickerSettings { TcolorDepth::cb8, Tcolorboxdir::cbVert, 3, 7 } }) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " depth " << int(s.Depth));
            TScaledWindow w(scale, s);
            w.picker->SetPalette(&kNoBlack);
            w.picker->Setborderlight(0x00E0F0);
            w.picker->Setborderdark(0x400030);
            w.app.ProcessMessages();
            const TDeviceScale rule(scale);
            const TvornColorPicker& p = *w.picker;
            const auto x0 = static_cast<int>(rule.Edge(kAt)),
                       x1 = static_cast<int>(rule.Edge(kAt + p.Width()));
            const auto y0 = static_cast<int>(rule.Edge(kAt)),
                       y1 = static_cast<int>(rule.Edge(kAt + p.Height()));
            int wrong = 0;
            for (int y = y0; y < y1 && wrong < 3; ++y)
                for (int x = x0; x < x1 && wrong < 3; ++x) {
                    const int lx = static_cast<int>(rule.Logical(x)) - kAt,
                              ly = static_cast<int>(rule.Logical(y)) - kAt;
                    const TColor drawn = ColorOfPixel(w.At(x, y));
                    const std::optional<uint16_t> cell = CellAt(p.Grid(), lx, ly, p.Width(), p.Height());
                    std::optional<int32_t> want;
                    if (cell)
                        want = GetCell(p.Grid(), *cell).Color;
                    const bool bevel = drawn == p.borderlight() || drawn == p.borderdark();
                    // A line's colour within a line's device width of a logical line pixel.
                    const auto nearLine = [&] {
                        for (int d = 0; d < rule.LineWidth(); ++d)
                            for (const int dx : { -d, d })
                                for (const int dy : { -d, d })
                                    if (ExpectedPickerPixel(p, static_cast<int>(rule.Logical(x + dx)) - kAt,
                                            static_cast<int>(rule.Logical(y + dy)) - kAt)
                                        == clBlack)
                                        return true;
                        return false;
                    };
                    const bool fits = drawn == clBlack ? nearLine()
                        : bevel                        ? !want
                                                       : want == std::optional<int32_t>(drawn);
                    if (!fits) {
                        ++wrong;
                        ADD_FAILURE() << "device (" << x << ", " << y << ") shows " << std::hex << drawn
                                      << " over logical " << std::dec << lx << ", " << ly;
                    }
                    if (w.ClickAt(x, y) != want) {
                        ++wrong;
                        ADD_FAILURE() << "a click at device (" << x << ", " << y << ") selects another cell";
                    }
                }
            EXPECT_EQ(wrong, 0);
        }
}

// A picker showing a list of colours, a short last row included, at a fractional scale: a click on
// any device pixel selects the colour drawn there, and nothing where the bevel, a line's colour or
// the face of an empty place shows.
TEST(HiDpiTest, ColourListDrawsAndHitsEveryDevicePixelAlike)
{
    for (const double scale : { 1.25, 1.5, 1.75 }) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        TScaledWindow w(scale, kSettings[0]);
        std::vector<TColor> colors;
        for (int i = 0; i < 21; ++i)
            colors.push_back(0x102030 + i * 0x0B0907); // none black, none the face or the bevel
        w.picker->SetColors(colors, 8);
        w.picker->Setborder(3);
        w.picker->SetCsquare(9);
        w.picker->Setborderlight(0x00E0F0);
        w.picker->Setborderdark(0x400030);
        w.app.ProcessMessages();
        const TDeviceScale rule(scale);
        const TvornColorPicker& p = *w.picker;
        int wrong = 0;
        for (auto y = static_cast<int>(rule.Edge(kAt)); y < rule.Edge(kAt + p.Height()) && wrong < 3; ++y)
            for (auto x = static_cast<int>(rule.Edge(kAt)); x < rule.Edge(kAt + p.Width()) && wrong < 3;
                 ++x) {
                const TColor drawn = ColorOfPixel(w.At(x, y));
                const bool listed = std::find(colors.begin(), colors.end(), drawn) != colors.end();
                if (!listed && drawn != clBlack && drawn != p.borderlight() && drawn != p.borderdark()
                    && drawn != ColorToRGB(clBtnFace)) {
                    ++wrong;
                    ADD_FAILURE() << "device (" << x << ", " << y << ") shows " << std::hex << drawn;
                }
                const std::optional<int32_t> clicked = w.ClickAt(x, y);
                if (listed ? clicked != std::optional<int32_t>(drawn) : clicked && drawn != clBlack) {
                    ++wrong;
                    ADD_FAILURE() << "a click at device (" << x << ", " << y << ") showing " << std::hex
                                  << drawn << " selects " << clicked.value_or(-1);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

struct TRun {
    TColor Color;
    int Length;
};

// The colours met from a device pixel on, `count` steps of (dx, dy), as runs of one colour.
std::vector<TRun> RunsFrom(const TScaledWindow& w, int x, int y, int dx, int dy, int count)
{
    std::vector<TRun> runs;
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        const TColor c = ColorOfPixel(w.At(x, y));
        if (runs.empty() || runs.back().Color != c)
            runs.push_back({ c, 0 });
        ++runs.back().Length;
    }
    return runs;
}

std::string Describe(const std::vector<TRun>& runs)
{
    std::ostringstream out;
    for (const TRun& r : runs)
        out << std::hex << r.Color << std::dec << " x" << r.Length << "  ";
    return out.str();
}

} // namespace

// Every line is max(1, round(scale)) device pixels wide wherever it falls: the picker's grid
// lines and bevel rings, the swatch's frame, the two rings of an edit's frame, the check mark's
// stroke (three rows of scale 1, one device length in every column) and the sides of the
// picker's focus mark.
TEST(HiDpiTest, LinesAreOneDeviceWidthWhereverTheyFall)
{
    static constexpr TLevelTable kNoBlack { 255, 208, 128, 96, 64, 160, 176, 192 };
    const TPickerSettings s { TcolorDepth::cb64, Tcolorboxdir::cbHor, 4, 10 };
    for (const double scale : { 1.25, 1.5, 1.75, 2.0 }) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        TScaledWindow w(scale, s);
        w.picker->SetPalette(&kNoBlack);
        w.picker->Setborderlight(0x00E0F0);
        w.picker->Setborderdark(0x400030);
        w.picker->SetKeyboardSelect(true);
        w.app.ProcessMessages();
        const TDeviceScale rule(scale);
        const int lw = rule.LineWidth();
        const auto at = [&](int logical) { return static_cast<int>(rule.Edge(logical)); };
        const auto middle = [&](int from, int to) { return (at(from) + at(to)) / 2; };
        const TvornColorPicker& p = *w.picker;
        const int left = kAt, top = kAt, right = kAt + p.Width(), bottom = kAt + p.Height();

        // The grid across its first row and down its first column: each line lw wide, and as many
        // as the cells have sides.
        const auto lines = [&](const std::vector<TRun>& runs, size_t want) {
            size_t count = 0;
            for (const TRun& r : runs)
                if (r.Color == clBlack) {
                    ++count;
                    EXPECT_EQ(r.Length, lw) << Describe(runs);
                }
            EXPECT_EQ(count, want) << Describe(runs);
        };
        const int cellMiddle = kAt + s.Border + s.Pitch / 2;
        lines(RunsFrom(w, at(left), at(cellMiddle), 1, 0, at(right) - at(left)), 16 + 1);
        lines(RunsFrom(w, at(cellMiddle), at(top), 0, 1, at(bottom) - at(top)), 4 + 1);
        // The bevel's top-right corner: on the rows of ring i the dark right columns of the rings
        // outside it, i line widths.
        for (int y = at(top); y < at(top + s.Border) - lw; ++y) {
            const std::vector<TRun> row = RunsFrom(w, at(right) - 1, y, -1, 0, at(s.Border) + 2);
            const int dark = row.front().Color == p.borderdark() ? row.front().Length : 0;
            EXPECT_EQ(dark, (y - at(top)) / lw * lw) << "device row " << y << ": " << Describe(row);
        }

        // The swatch's frame and the edit's two rings, across the middle and down it.
        const auto frame = [&](const TRect& area, const std::vector<std::vector<TColor>>& sides) {
            const int l = area.Left, t = area.Top, r = area.Right, b = area.Bottom;
            const int mx = middle(l, r), my = middle(t, b);
            const std::vector<TRun> runs[] = { RunsFrom(w, at(l), my, 1, 0, at(r) - at(l)),
                RunsFrom(w, at(r) - 1, my, -1, 0, at(r) - at(l)), RunsFrom(w, mx, at(t), 0, 1, at(b) - at(t)),
                RunsFrom(w, mx, at(b) - 1, 0, -1, at(b) - at(t)) };
            for (size_t side = 0; side < 4; ++side)
                for (size_t ring = 0; ring < sides[side].size(); ++ring) {
                    ASSERT_LT(ring, runs[side].size());
                    EXPECT_EQ(runs[side][ring].Color, sides[side][ring])
                        << "side " << side << " ring " << ring;
                    EXPECT_EQ(runs[side][ring].Length, lw) << "side " << side << ": " << Describe(runs[side]);
                }
        };
        const auto area
            = [](const TControl& c) { return TRect::FromSize(c.Left(), c.Top(), c.Width(), c.Height()); };
        frame(area(*w.swatch), { { clBlack }, { clBlack }, { clBlack }, { clBlack } });
        const TColor shadow = ColorToRGB(clBtnShadow), dkShadow = ColorToRGB(cl3DDkShadow),
                     light = ColorToRGB(cl3DLight), highlight = ColorToRGB(clBtnHighlight);
        const std::vector<std::vector<TColor>> sunken { { shadow, dkShadow }, { highlight, light },
            { shadow, dkShadow }, { highlight, light } };
        frame(area(*w.edit), sunken);
        const TCheckBox& c = *w.check;
        const TRect box = TRect::FromSize(c.Left(), c.Top() + (c.Height() - 13) / 2, 13, 13);
        frame(box, sunken);

        // The check mark: one run of ink in each device column it covers, of one length.
        const int markTop = box.Top + 3;
        const int stroke = static_cast<int>(rule.Edge(3));
        for (int x = at(c.Left() + 3); x < at(c.Left() + 10); ++x) {
            const std::vector<TRun> column = RunsFrom(w, x, at(markTop), 0, 1, at(markTop + 7) - at(markTop));
            int ink = 0, runs = 0;
            for (const TRun& r : column)
                if (r.Color == clBlack) {
                    ink += r.Length;
                    ++runs;
                }
            EXPECT_EQ(runs, 1) << "device column " << x << ": " << Describe(column);
            EXPECT_EQ(ink, stroke) << "device column " << x << ": " << Describe(column);
        }

        // The focus mark in a cell, two logical pixels inside its lines: its sides lw wide.
        const int cx = kAt + s.Border + 14 * s.Pitch, cy = kAt + s.Border + 2 * s.Pitch;
        w.ClickAt(middle(cx, cx + s.Pitch), middle(cy, cy + s.Pitch));
        const TColor cell = GetCell(p.Grid(), static_cast<uint16_t>(p.CurrentIndex())).Color;
        const auto mark = [&](const std::vector<TRun>& runs) {
            // line, cell, mark side, cell, mark side, cell, line
            ASSERT_EQ(runs.size(), 7u) << Describe(runs);
            for (const size_t i : { 1u, 3u, 5u })
                EXPECT_EQ(runs[i].Color, cell) << Describe(runs);
            for (const size_t i : { 0u, 2u, 4u, 6u })
                EXPECT_EQ(runs[i].Length, lw) << Describe(runs);
        };
        mark(RunsFrom(w, at(cx), middle(cy, cy + s.Pitch), 1, 0, at(cx + s.Pitch) - at(cx) + lw));
        mark(RunsFrom(w, middle(cx, cx + s.Pitch), at(cy), 0, 1, at(cy + s.Pitch) - at(cy) + lw));
    }
}

// The dithered face of a button held down is an even checkerboard of line-width squares at a
// fractional scale, wherever it falls, with the highlight where x + y is odd at its corner.
TEST(HiDpiTest, DitherIsEvenAtFractionalScales)
{
    for (const double scale : { 1.25, 1.5, 1.75 })
        for (const int at : { 0, 3 }) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " at " << at);
            std::vector<uint32_t> pixels(64 * 64, 0);
            const TSurface surface { 64, 64, 64, pixels.data(), scale };
            TCanvas canvas;
            canvas.Bind(surface, { at, at }, { 0, 0, 64, 64 });
            const TRect r { 0, 0, 21, 11 };
            DrawDitheredFace(canvas, r);
            const TRect d = canvas.DeviceRect(r);
            const int lw = TDeviceScale(scale).LineWidth();
            for (int y = d.Top; y < d.Bottom; ++y)
                for (int x = d.Left; x < d.Right; ++x) {
                    const bool light = ((x - d.Left) / lw + (y - d.Top) / lw + 2 * at) % 2 == 1;
                    ASSERT_EQ(
                        pixels[static_cast<size_t>(y * 64 + x)], PixelOf(light ? clBtnHighlight : clBtnFace))
                        << "device " << x << ", " << y;
                }
        }
}

// A change of scale while the window is up keeps its logical size and repaints it at once: the
// picture is the one a window opened at the new scale shows, and going back gives the first one.
TEST(HiDpiTest, ScaleChangeWhileRunningRepaintsAtTheNewScale)
{
    const TPickerSettings s = kSettings[0];
    const TPicture one = PictureAt(1.0, s), two = PictureAt(2.0, s);
    TScaledWindow w(1.0, s);
    int told = 0;
    w.form.OnScaleChange = [&](TObject*) { ++told; };
    const TSize logical { w.form.ClientWidth(), w.form.ClientHeight() };
    w.backend.ChangeScale(w.Window(), 2.0);
    w.app.ProcessMessages();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(w.form.Scale(), 2.0);
    EXPECT_EQ((TSize { w.form.ClientWidth(), w.form.ClientHeight() }), logical);
    const auto& state = w.backend.WindowState(w.Window());
    EXPECT_EQ(w.Size(), two.Size);
    EXPECT_TRUE(std::equal(state.Pixels.begin(), state.Pixels.end(), two.Pixels.begin(), two.Pixels.end()));
    EXPECT_EQ(w.ClickAt(2 * (kAt + 5), 2 * (kAt + 5)), 0); // the first cell, black, at its device place
    w.backend.ChangeScale(w.Window(), 1.0);
    w.app.ProcessMessages();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(std::equal(state.Pixels.begin(), state.Pixels.end(), one.Pixels.begin(), one.Pixels.end()));
}

// The window's icon is the 64-pixel one at scale 2, each pixel of the 32-pixel picture repeated,
// and follows a change of scale: the 128-pixel one at 3, the picture itself back at 1.
TEST(HiDpiTest, IconOfTheScale)
{
    std::vector<uint32_t> icon(32 * 32);
    for (size_t i = 0; i < icon.size(); ++i)
        icon[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    THeadlessBackend backend(2.0);
    TApplication app(backend);
    app.SetIcon(icon, 32);
    TForm& form = app.CreateForm<TForm>();
    form.Show();
    app.ProcessMessages();
    const auto& window = backend.WindowState(form.WindowId());
    ASSERT_EQ(window.Params.IconSize, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(
                window.Icon[static_cast<size_t>(y * 64 + x)], icon[static_cast<size_t>(y / 2 * 32 + x / 2)]);
    backend.ChangeScale(form.WindowId(), 3.0);
    app.ProcessMessages();
    ASSERT_EQ(window.Params.IconSize, 128);
    ASSERT_EQ(window.Icon.size(), 128u * 128u);
    EXPECT_EQ(window.Icon[128 * 127 + 127], icon[32 * 31 + 31]);
    backend.ChangeScale(form.WindowId(), 1.0);
    app.ProcessMessages();
    EXPECT_EQ(window.Params.IconSize, 32);
    EXPECT_EQ(window.Icon, icon);
}
