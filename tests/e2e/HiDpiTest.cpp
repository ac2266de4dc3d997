// The real program on a desktop of twice the standard density: Xft.dpi set with xrdb, as desktop
// settings do, read at start and followed while the program runs.

#include "tests/e2e/Harness.h"
#include "tests/e2e/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if defined(VORNCOLORPICKER_PATH) && defined(SNAPSHOT_PATH)

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kWidth = 700, kHeight = 725; // the client area in logical pixels
// A click on the cell of column 5, row 2 (logical), and that cell's colour: red level 5 (216),
// blue level 2 (128).
constexpr int kCell[] = { 10 + 4 + 5 * 10 + 5, 10 + 4 + 2 * 10 + 5 };
constexpr uint32_t kCellColour = 0xD80080;
constexpr int kSwatch[] = { 392 + 124, 512 + 32 };
constexpr TArea kLabel1 { 312, 224, 74, 16 }; // "border-width"

void SetDpi(const std::string& display, int dpi)
{
    const std::string command
        = "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -display " + display + " -nocpp -merge";
    ASSERT_EQ(std::system(command.c_str()), 0) << "xrdb failed (is x11-xserver-utils installed?)";
}

struct HiDpi : ::testing::Test {
    // The program on a screen of its own, at a DPI set before it starts (none: the server's default).
    void Start(int width, int height, std::optional<int> dpi, const std::vector<std::string>& env)
    {
        server.emplace(width, height);
        if (dpi)
            SetDpi(server->Display(), *dpi);
        program.emplace(server->Display(), VORNCOLORPICKER_PATH, std::vector<std::string> {}, env);
        window = program->WaitForWindow(kTitle, 20000);
        ASSERT_NE(window, 0u) << program->Stderr();
    }
    void TearDown() override
    {
        if (!program || !window)
            return;
        program->Close(window);
        EXPECT_EQ(program->WaitExit(), 0) << program->Stderr();
    }

    std::optional<TXvfb> server;
    std::optional<TProgram> program;
    TWindowId window = 0;

    // A window's picture polled until it equals the expected one; the differences if it never does.
    std::string WaitForPicture(const TImage& expected)
    {
        std::string differences = "no picture";
        for (const double end = NowMs() + 5000; NowMs() < end;) {
            const TGeometry g = program->Geometry(window);
            if (g.Width == expected.Width && g.Height == expected.Height) {
                const TImage screen { g.Width, g.Height, program->Pixels(g.X, g.Y, g.Width, g.Height) };
                differences = Differences(screen, expected, { 0, 0, g.Width, g.Height });
                if (differences.empty())
                    return {};
            } else {
                differences = "the window is " + std::to_string(g.Width) + " x " + std::to_string(g.Height);
            }
        }
        return differences;
    }
};

} // namespace

// At 192 DPI the window is 1400 x 1450, clicks land on the cells drawn under them, the text is
// drawn from the font at twice the size, and back at 96 DPI the window is the 1x one again.
TEST_F(HiDpi, WindowFollowsXftDpiAtStartAndWhileRunning)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1600, 192, { "VORN_BACKEND=x11" }));
    TGeometry g = program->Geometry(window);
    EXPECT_EQ(g.Width, 2 * kWidth);
    EXPECT_EQ(g.Height, 2 * kHeight);
    // The whole window as the headless backend draws it at scale 2, text included.
    EXPECT_EQ(WaitForPicture(Headless({}, { "VORN_SCALE=2" })), "");

    program->Click(g.X + 2 * kCell[0] + 1, g.Y + 2 * kCell[1] + 1);
    EXPECT_TRUE(program->WaitForPixel(g.X + 2 * kSwatch[0], g.Y + 2 * kSwatch[1], kCellColour));
    const std::string click
        = "click:" + std::to_string(2 * kCell[0] + 1) + "," + std::to_string(2 * kCell[1] + 1);
    EXPECT_EQ(WaitForPicture(Headless({ click }, { "VORN_SCALE=2" })), "");

    // Sharp text: an enlarged picture would have every aligned 2 x 2 block of one colour.
    const std::vector<uint32_t> label = program->Pixels(
        g.X + 2 * kLabel1.Left, g.Y + 2 * kLabel1.Top, 2 * kLabel1.Width, 2 * kLabel1.Height);
    int mixed = 0;
    const int w = 2 * kLabel1.Width;
    for (int y = 0; y + 1 < 2 * kLabel1.Height; y += 2)
        for (int x = 0; x + 1 < w; x += 2) {
            const auto at = [&](int dx, int dy) { return label[static_cast<size_t>((y + dy) * w + x + dx)]; };
            mixed += at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1);
        }
    EXPECT_GT(mixed, 50) << "the label's glyphs look enlarged from 1x";

    SetDpi(server->Display(), 96);
    const std::string logicalClick = "click:" + std::to_string(kCell[0]) + "," + std::to_string(kCell[1]);
    EXPECT_EQ(WaitForPicture(Headless({ logicalClick })), "");
    g = program->Geometry(window);
    EXPECT_EQ(g.Width, kWidth);
    EXPECT_EQ(g.Height, kHeight);
}

// At 144 DPI, a fractional scale, the window is the headless picture at 1.5 to the pixel: lines
// a device width wherever they fall, as the window system shows them.
TEST_F(HiDpi, WindowAtOneAndAHalf)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1600, 144, { "VORN_BACKEND=x11" }));
    const TGeometry g = program->Geometry(window);
    EXPECT_EQ((std::pair { g.Width, g.Height }), (std::pair { 1050, 1088 }));
    EXPECT_EQ(WaitForPicture(Headless({}, { "VORN_SCALE=1.5" })), "");
}

// The icon follows the density too: from the 32-pixel one at 96 DPI to the 64-pixel one, each of
// its pixels repeated, once Xft.dpi is 192, without a restart.
TEST_F(HiDpi, IconFollowsXftDpiWhileRunning)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1600, 96, { "VORN_BACKEND=x11" }));
    const std::vector<uint32_t> one = program->Property32(window, "_NET_WM_ICON");
    ASSERT_EQ(one.size(), 2u + 32 * 32);
    ASSERT_EQ(one[0], 32u);
    SetDpi(server->Display(), 192);
    std::vector<uint32_t> two;
    for (const double end = NowMs() + 5000; NowMs() < end && two.size() != 2u + 64 * 64;)
        two = program->Property32(window, "_NET_WM_ICON");
    ASSERT_EQ(two.size(), 2u + 64 * 64) << "the icon is still " << (two.empty() ? 0 : two[0]) << " pixels";
    EXPECT_EQ((std::pair { two[0], two[1] }), (std::pair { 64u, 64u }));
    for (size_t y = 0; y < 64; ++y)
        for (size_t x = 0; x < 64; ++x)
            ASSERT_EQ(two[2 + y * 64 + x], one[2 + y / 2 * 32 + x / 2]) << x << ", " << y;
}

// On a screen smaller than the window the program does as at any density: the window keeps its
// size, placed at the screen's top-left when centring would put it further up or left.
TEST_F(HiDpi, WindowLargerThanTheScreenKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(Start(1280, 1024, 192, { "VORN_BACKEND=x11" }));
    const TGeometry g = program->Geometry(window);
    EXPECT_EQ((std::pair { g.X, g.Y }), (std::pair { 0, 0 }));
    EXPECT_EQ((std::pair { g.Width, g.Height }), (std::pair { 2 * kWidth, 2 * kHeight }));
}

// SDL2 on X11 has no density of its own: VORN_SCALE sets it, and input comes back to the cells.
TEST_F(HiDpi, Sdl2WindowAtVornScale)
{
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1600, std::nullopt, { "VORN_BACKEND=sdl2", "VORN_SCALE=2" }));
    const TGeometry g = program->Geometry(window);
    EXPECT_EQ((std::pair { g.Width, g.Height }), (std::pair { 2 * kWidth, 2 * kHeight }));
    ASSERT_TRUE(program->WaitForPixel(g.X + 2 * kSwatch[0], g.Y + 2 * kSwatch[1], 0x808080, 20000));
    program->Click(g.X + 2 * kCell[0], g.Y + 2 * kCell[1]);
    EXPECT_TRUE(program->WaitForPixel(g.X + 2 * kSwatch[0], g.Y + 2 * kSwatch[1], kCellColour));
}

#endif
