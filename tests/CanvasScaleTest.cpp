#include <vorn/toolkit/graphics/Canvas.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// A framebuffer at some scale, its device pixels read back as the index of the ink that covers
// them (0 for none).
struct TScaledCanvas {
    TScaledCanvas(int deviceWidth, int deviceHeight, double scale)
        : w(deviceWidth)
        , h(deviceHeight)
        , pixels(static_cast<size_t>(w * h), 0)
    {
        surface = TSurface { w, h, w, pixels.data(), scale };
        canvas.Bind(surface, {}, { 0, 0, w, h });
    }
    int At(int x, int y) const { return static_cast<int>(pixels[static_cast<size_t>(y * w + x)]); }

    int w, h;
    std::vector<uint32_t> pixels;
    TSurface surface;
    TCanvas canvas;
};

} // namespace

// Rectangles that share a logical edge share the device edge: no gap and no overlap, wherever the
// origin puts them, and a row of pixels covers exactly what a rectangle per pixel would.
TEST(CanvasScaleTest, NeighboursTileAtFractionalScales)
{
    for (const double s : { 1.25, 1.5, 1.75 }) {
        const TDeviceScale scale(s);
        for (const int origin : { 0, 3, 7 }) {
            TScaledCanvas fills(64, 8, s), rows(64, 8, s);
            fills.canvas.SetOrigin({ origin, 0 });
            rows.canvas.SetOrigin({ origin, 0 });
            std::vector<uint32_t> row;
            for (int x = 0; x < 30; ++x) {
                fills.canvas.Fill(x, 1, x + 1, 3, static_cast<uint32_t>(x + 1));
                row.push_back(static_cast<uint32_t>(x + 1));
            }
            rows.canvas.FillRows(0, 1, 2, row);
            for (int64_t dx = 0; dx < 64; ++dx) {
                const int64_t l = scale.Logical(dx) - origin;
                const int want = l >= 0 && l < 30 ? static_cast<int>(l + 1) : 0;
                ASSERT_EQ(fills.At(static_cast<int>(dx), static_cast<int>(scale.Edge(1))), want)
                    << s << " origin " << origin << " at " << dx;
                ASSERT_EQ(rows.At(static_cast<int>(dx), static_cast<int>(scale.Edge(1))), want);
            }
            EXPECT_EQ(fills.pixels, rows.pixels) << s;
        }
    }
}

// The clip is a logical rectangle too: nothing is drawn past its device edges.
TEST(CanvasScaleTest, ClipHasTheDeviceEdgesOfItsLogicalOnes)
{
    TScaledCanvas c(40, 10, 1.5);
    c.canvas.SetClip({ 3, 0, 7, 4 });
    c.canvas.Fill(-100, -100, 100, 100, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(c.At(x, y), x >= 5 && x < 11 && y < 6 ? 9 : 0) << x << "," << y;
}

// Rows stacked in one call draw what one FillRows per row does, cut by the clip on every side,
// at scale 1 and between.
TEST(CanvasScaleTest, StackedRowsDrawWhatEachRowDoes)
{
    for (const double s : { 1.0, 1.5 }) {
        TScaledCanvas stacked(48, 40, s), single(48, 40, s);
        const std::vector<uint32_t> a { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, b { 20, 21, 22 };
        const TCanvas::TRowRun runs[] = { { a, 3 }, { b, 1 }, { a, 0 }, { b, 20 } };
        for (TScaledCanvas* c : { &stacked, &single }) {
            c->canvas.SetOrigin({ -2, 1 });
            c->canvas.SetClip({ 1, 2, 9, 20 }); // through the first row, the last and a's columns
        }
        stacked.canvas.FillRows(3, 0, runs);
        int top = 0;
        for (const TCanvas::TRowRun& run : runs) {
            single.canvas.FillRows(3, top, run.Height, run.Row);
            top += run.Height;
        }
        EXPECT_EQ(stacked.pixels, single.pixels) << s;
        EXPECT_NE(stacked.pixels, std::vector<uint32_t>(stacked.pixels.size(), 0)) << s;
    }
}

// A row drawn again at the same place with other pixels (a buffer the caller refills) draws the
// new ones, at whole and fractional scales alike.
TEST(CanvasScaleTest, ARowRefilledInPlaceDrawsItsNewPixels)
{
    for (const double s : { 1.5, 2.0 }) {
        TScaledCanvas rows(64, 16, s), fills(64, 16, s);
        std::vector<uint32_t> row(20, 7);
        for (int pass = 0; pass < 3; ++pass) {
            for (size_t x = 0; x < row.size(); ++x)
                row[x] = static_cast<uint32_t>(pass == 1 ? x + 1 : 7);
            rows.canvas.FillRows(1, 2, 3, row);
        }
        for (int x = 0; x < 20; ++x)
            fills.canvas.Fill(1 + x, 2, 2 + x, 5, 7);
        EXPECT_EQ(rows.pixels, fills.pixels) << s;
        row.assign(row.size(), 9);
        rows.canvas.FillRows(1, 2, 3, row);
        fills.canvas.Fill(1, 2, 21, 5, 9);
        EXPECT_EQ(rows.pixels, fills.pixels) << s;
    }
}

// Lines are a device line width wide, which may reach into the next logical pixel: a repaint of
// part of the surface draws there exactly what a whole one draws, for every clip.
TEST(CanvasScaleTest, LinesUnderAnyClipAsUnderTheWholeOne)
{
    for (const double s : { 1.25, 1.5, 1.75 }) {
        const auto draw = [](TCanvas& canvas) {
            canvas.Pen().SetColor(0x0000FF);
            canvas.MoveTo(1, 2);
            canvas.LineTo(14, 2);
            canvas.LineTo(14, 9);
            canvas.LineTo(3, 4);
            canvas.Rectangle(5, 5, 11, 9);
        };
        TScaledCanvas whole(32, 20, s);
        draw(whole.canvas);
        const TDeviceScale scale(s);
        for (int l = 0; l < 16; ++l)
            for (int t = 0; t < 11; ++t) {
                TScaledCanvas part(32, 20, s);
                part.canvas.SetClip({ l, t, l + 3, t + 2 });
                draw(part.canvas);
                const TRect d = scale.Device({ l, t, l + 3, t + 2 });
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const bool inside = x >= d.Left && x < d.Right && y >= d.Top && y < d.Bottom;
                        ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : 0)
                            << s << ": clip " << l << ", " << t << " at " << x << ", " << y;
                    }
            }
    }
}
