// examples/sdl-embed: an SDL2 program with its own window and loop shows a picker from the
// in-memory backend inside its own frame. Real clicks on two cells must each print the cell's
// #RRGGBB and show it in the program's swatch, with the form's pixels where the program put them.

#ifdef SDL_EMBED_PATH

#include "tests/e2e/Harness.h"
#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/graphics/Color.h>

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace e2e;

namespace {

// The program's layout, as its main.cpp sets it, in the window's coordinates.
constexpr int kFormLeft = 15, kFormTop = 15, kPickerLeft = kFormLeft + 10, kPickerTop = kFormTop + 10;
constexpr int kSwatchX = 15 + 50, kSwatchY = 134 + 12;
constexpr uint32_t kBackground = 0x304050;

TEST(SdlEmbed, ClicksOnTwoCellsPrintAndShowTheirColours)
{
    TXvfb xvfb;
    // SDL's software renderer: Xvfb has no GL worth the name.
    TProgram host(xvfb.Display(), SDL_EMBED_PATH, {},
        { "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0" });
    const TWindowId window = host.WaitForWindow("Picker in an SDL2 window", 10000);
    ASSERT_NE(window, 0u) << host.Stderr();
    const TGeometry client = host.Geometry(window);
    const auto at = [&](int x, int y) { return host.Pixel(client.X + x, client.Y + y); };
    ASSERT_TRUE(host.WaitForPixel(client.X + kPickerLeft, client.Y + kPickerTop, 0xFFFFFF))
        << "the bevel's corner";

    struct TPoint2 {
        int X, Y;
        uint32_t RRGGBB;
        const char* What;
    };
    const TPoint2 start[] = {
        { 2, 2, kBackground, "the program's own frame" },
        { kFormLeft + 2, kFormTop + 2, ColorToRRGGBB(clBtnFace), "the form's background" },
        { kPickerLeft + 648, kPickerTop + 88, 0x000000, "the dark bevel's corner" },
        { kPickerLeft + 4, kPickerTop + 4, 0x000000, "the grid" },
        { kPickerLeft + 15 + 4, kPickerTop + 5 + 4, 0x500000, "cell 1" },
        { kPickerLeft + 639, kPickerTop + 83, 0xFFFFFF, "cell 511" },
        { kSwatchX, kSwatchY, kBackground, "no swatch before a selection" },
    };
    for (const TPoint2& p : start)
        EXPECT_EQ(at(p.X, p.Y), p.RRGGBB) << p.What;

    struct TClick {
        uint16_t Cell;
        uint32_t RRGGBB;
        const char* Text;
    };
    const TClick clicks[] = { { 343, 0xFF80D8, "#FF80D8" }, { 9, 0x505000, "#505000" } };
    for (const TClick& c : clicks) {
        SCOPED_TRACE(c.Text);
        const TCellInfo cell = GetCell(TGridParams {}, c.Cell);
        host.Click(client.X + kPickerLeft + cell.X + 5, client.Y + kPickerTop + cell.Y + 5);
        EXPECT_EQ(host.WaitForLine("#"), c.Text);
        EXPECT_TRUE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, c.RRGGBB)) << "the swatch";
        EXPECT_EQ(at(kPickerLeft + cell.X + 5, kPickerTop + cell.Y + 5), c.RRGGBB) << "the cell itself";
        EXPECT_EQ(at(2, 2), kBackground);
    }
    host.Close(window);
    EXPECT_EQ(host.WaitExit(), 0) << host.Stderr();
    EXPECT_EQ(host.Stdout(), "#FF80D8\n#505000\n");
}

} // namespace

#endif
