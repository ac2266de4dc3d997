#include "tests/PickerReference.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/ExtCtrls.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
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
// controls (an edit and a button, with no text: text is drawn from the scaled font, not enlarged).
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
        form.SetBounds(0, 0, std::max(picker->Left() + picker->Width(), 170) + 7, below + 33);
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

// Every device pixel of the picker shows the colour of the logical pixel it belongs to (so cells
// tile with no gap and no overlap), and a click on it selects what is drawn there: the cell whose
// colour it shows, on an inner grid line the cell right of or below it, nothing on the bevel and
// the outer lines.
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
                    if (drawn != ExpectedPickerPixel(p, lx, ly)) {
                        ++wrong;
                        ADD_FAILURE() << "device (" << x << ", " << y << ") shows " << std::hex << drawn;
                    }
                    const std::optional<uint16_t> cell = CellAt(p.Grid(), lx, ly, p.Width(), p.Height());
                    std::optional<int32_t> want;
                    if (cell)
                        want = GetCell(p.Grid(), *cell).Color;
                    if (drawn != clBlack && drawn != p.borderlight() && drawn != p.borderdark()) {
                        EXPECT_EQ(want, std::optional<int32_t>(drawn)) << "a cell's pixel is that cell";
                    }
                    if (w.ClickAt(x, y) != want) {
                        ++wrong;
                        ADD_FAILURE() << "a click at device (" << x << ", " << y << ") selects another cell";
                    }
                }
            EXPECT_EQ(wrong, 0);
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
