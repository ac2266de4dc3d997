/*
 * Checks the canvas's drawing, clipping, saved state and colours by painting into a tiny in-memory
 * framebuffer and comparing it with a picture typed as text. A test takes inks from the fixture,
 * sets them on the pen or brush, draws, then reads the result back through Picture. The canvas
 * writes straight into the fixture's pixel vector, so a picture shows the buffer as it stands at
 * that moment. The expected pictures also fix the convention that right and bottom edges are
 * exclusive.
 */
#include <vorn/toolkit/graphics/Canvas.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// A small framebuffer drawn as text: '.' is the background, other characters are inks.
struct TAsciiCanvas {
    TAsciiCanvas(int width, int height)
        : w(width)
        , h(height)
        , pixels(static_cast<size_t>(width * height), PixelOf(kBackground))
    {
        // The surface holds a raw pointer into pixels, so the vector must keep its size while the
        // canvas draws.
        canvas.Bind(TSurface { w, h, w, pixels.data() }, {}, { 0, 0, w, h });
    }
    // The character's code becomes the red byte, so different characters give different inks, and
    // none equals kBackground. The pixel is registered here, which is how Picture can turn it back
    // into its character.
    TColor Ink(char c)
    {
        const TColor color = RGB(static_cast<uint8_t>(c), 1, 2);
        inks[PixelOf(color)] = c;
        return color;
    }
    // A '?' marks a pixel that is neither background nor a registered ink, so a wrong colour fails
    // the comparison instead of passing for a known one.
    std::string Picture() const
    {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y * w + x)];
                s += p == PixelOf(kBackground) ? '.' : inks.count(p) ? inks.at(p) : '?';
            }
            s += '\n';
        }
        return s;
    }
    static constexpr TColor kBackground = 0x123456;
    int w, h;
    std::vector<uint32_t> pixels;
    std::map<uint32_t, char> inks;
    TCanvas canvas;
};

// A line leaves out its end point but moves the pen there, so the next line paints that corner as
// its own start. That closes the outline without gaps, and the pen ends at (1, 1).
TEST(CanvasLine, StopsBeforeItsEndPointInEveryDirection)
{
    TAsciiCanvas t(7, 7);
    t.canvas.Pen().SetColor(t.Ink('#'));
    t.canvas.MoveTo(1, 1);
    t.canvas.LineTo(5, 1); // right: x 1..4
    t.canvas.LineTo(5, 5); // down: y 1..4 at x 5
    t.canvas.LineTo(1, 5); // left: x 5..2
    t.canvas.LineTo(1, 1); // up: y 5..2
    EXPECT_EQ(t.Picture(),
        ".......\n"
        ".#####.\n"
        ".#...#.\n"
        ".#...#.\n"
        ".#...#.\n"
        ".#####.\n"
        ".......\n");
    EXPECT_EQ(t.canvas.PenPos(), (TPoint { 1, 1 }));
}

// From (0, 0) to (4, 4) four pixels are drawn, and (4, 4) itself stays background.
TEST(CanvasLine, SlopedLineLeavesOutItsEndPoint)
{
    TAsciiCanvas t(5, 5);
    t.canvas.Pen().SetColor(t.Ink('#'));
    t.canvas.MoveTo(0, 0);
    t.canvas.LineTo(4, 4);
    EXPECT_EQ(t.Picture(),
        "#....\n"
        ".#...\n"
        "..#..\n"
        "...#.\n"
        ".....\n");
}

// Columns 1 to 4 and rows 1 to 3 belong to the rectangle; the pen takes its border, which leaves
// the brush columns 2 and 3 of row 2.
TEST(CanvasRectangle, OutlinesTheOuterPixelsAndFillsInside)
{
    TAsciiCanvas t(6, 5);
    t.canvas.Pen().SetColor(t.Ink('#'));
    t.canvas.Brush().SetColor(t.Ink('o'));
    t.canvas.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(t.Picture(),
        "......\n"
        ".####.\n"
        ".#oo#.\n"
        ".####.\n"
        "......\n");
}

TEST(CanvasRectangle, ClearBrushLeavesTheInside)
{
    TAsciiCanvas t(5, 4);
    t.canvas.Pen().SetColor(t.Ink('#'));
    t.canvas.Brush().SetStyle(TBrushStyle::bsClear);
    t.canvas.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(t.Picture(),
        "#####\n"
        "#...#\n"
        "#...#\n"
        "#####\n");
}

TEST(CanvasFillRect, CoversLeftToRightMinusOne)
{
    TAsciiCanvas t(5, 4);
    t.canvas.Brush().SetColor(t.Ink('o'));
    t.canvas.FillRect({ 1, 1, 4, 3 });
    t.canvas.FillRect({ 4, 0, 3, 3 }); // reversed: nothing
    EXPECT_EQ(t.Picture(),
        ".....\n"
        ".ooo.\n"
        ".ooo.\n"
        ".....\n");
}

// Bound at origin (2, 1), a coordinate of INT_MAX no longer fits an int once the origin is added,
// so these calls also exercise overflow. Pen and brush share one ink because only where pixels
// land matters here.
TEST(CanvasClip, NothingIsWrittenOutsideWhateverTheCoordinates)
{
    TAsciiCanvas t(6, 5);
    t.canvas.Bind(TSurface { t.w, t.h, t.w, t.pixels.data() }, { 2, 1 }, { 2, 1, 5, 4 });
    t.canvas.Pen().SetColor(t.Ink('#'));
    t.canvas.Brush().SetColor(t.Ink('#'));
    t.canvas.FillRect({ INT_MIN, INT_MIN, INT_MAX, INT_MAX });
    t.canvas.MoveTo(INT_MIN, 0);
    t.canvas.LineTo(INT_MAX, 0);
    t.canvas.MoveTo(-5, -5);
    t.canvas.LineTo(INT_MAX, INT_MAX);
    t.canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(t.Picture(),
        "......\n"
        "..###.\n"
        "..###.\n"
        "..###.\n"
        "......\n");
}

// The clip reaches from -10 to 100 on a 3 by 2 surface, so drawing must stop at the buffer's own
// edges.
TEST(CanvasClip, ClipIsCutToTheSurface)
{
    TAsciiCanvas t(3, 2);
    t.canvas.Bind(TSurface { t.w, t.h, t.w, t.pixels.data() }, { -1, -1 }, { -10, -10, 100, 100 });
    t.canvas.Brush().SetColor(t.Ink('o'));
    t.canvas.FillRect({ 0, 0, 1000, 1000 });
    EXPECT_EQ(t.Picture(),
        "ooo\n"
        "ooo\n");
    EXPECT_EQ(t.canvas.Pixel(1, 1), t.Ink('o'));
}

TEST(CanvasStateSaver, RestoresClipAndOriginHoweverTheScopeChangedThem)
{
    struct Case {
        TPoint origin; // set inside the scope, or kept when equal to the outer one
        TRect clip;
        const char* what;
    };
    const TPoint outerOrigin { 1, 1 };
    const TRect outerClip { 1, 1, 4, 3 };
    // The widened and emptied clips matter most: a saver that merely intersected clips could not
    // bring the outer one back from an empty one.
    const Case cases[] = {
        { { 3, 0 }, outerClip, "origin moved" },
        { outerOrigin, { 0, 0, 6, 4 }, "clip widened" },
        { { 0, 2 }, { 4, 0, 6, 1 }, "both changed" },
        { { -100, -100 }, {}, "clip emptied, origin far away" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAsciiCanvas t(6, 4);
        t.canvas.Bind(TSurface { t.w, t.h, t.w, t.pixels.data() }, outerOrigin, outerClip);
        {
            // Restoring happens in the destructor, so the inner block must close before the
            // expectations below.
            const TCanvasStateSaver saver(t.canvas);
            t.canvas.SetOrigin(c.origin);
            t.canvas.SetClip(c.clip);
        }
        EXPECT_EQ(t.canvas.Origin(), outerOrigin);
        EXPECT_EQ(t.canvas.Clip(), outerClip);
        // Drawing after the scope lands where it did before it.
        t.canvas.Brush().SetColor(t.Ink('o'));
        // The rectangle runs past the surface, so a leftover origin or clip would change the
        // picture.
        t.canvas.FillRect({ 0, 0, 100, 100 });
        EXPECT_EQ(t.Picture(),
            "......\n"
            ".ooo..\n"
            ".ooo..\n"
            "......\n");
    }
}

// The grey and the white read the same in either byte order, so clRed and 0x00ABCDEF are what
// prove the swap between colour and pixel.
TEST(CanvasColor, SystemColorsResolveAndPlainColorsPassUnchanged)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(0x00123456), 0x123456);
    EXPECT_EQ(PixelOf(clRed), 0xFF0000u); // 0x00BBGGRR becomes 0x00RRGGBB
    EXPECT_EQ(ColorOfPixel(PixelOf(0x00ABCDEF)), 0x00ABCDEF);
    EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack); // an index past the scheme
}

} // namespace
