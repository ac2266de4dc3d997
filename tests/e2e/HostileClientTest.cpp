// The real program against other clients of its X server that lie to it: configure events sent
// with made-up sizes, frame widths no screen could hold, and a real size past what the program
// draws. On each backend it stays alive, keeps its size and answers clicks.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kClientWidth = 700, kClientHeight = 725;
constexpr int kSwatchX = 392 + 124, kSwatchY = 512 + 32;

struct HostileClient : ::testing::TestWithParam<std::string> {
    void SetUp() override
    {
        ASSERT_NE(x, nullptr);
        window = program.WaitForWindow(kTitle, 20000);
        ASSERT_NE(window, 0u) << program.Stderr();
        client = program.Geometry(window);
        ASSERT_TRUE(program.WaitForPixel(client.X + 25, client.Y + 15, 0x500000, 20000));
    }
    void TearDown() override
    {
        if (x)
            XCloseDisplay(x);
    }

    // A click on a cell of the given colour shows in the swatch: the window still takes input
    // where it is.
    void ExpectClicksAnswered(int cellX, int cellY, uint32_t rgb)
    {
        program.Click(client.X + 10 + cellX, client.Y + 10 + cellY); // the picker is at (10, 10)
        EXPECT_TRUE(program.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, rgb, 10000))
            << "the click was not answered";
    }
    void ExpectAliveAtItsSize()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_FALSE(program.WaitExit(0)) << program.Stderr();
        const TGeometry now = program.Geometry(window);
        EXPECT_EQ(now.Width, kClientWidth);
        EXPECT_EQ(now.Height, kClientHeight);
    }

    TXvfb xvfb;
    TProgram program { xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv(GetParam()) };
    Display* x = XOpenDisplay(xvfb.Display().c_str());
    TWindowId window = 0;
    TGeometry client;
};

TEST_P(HostileClient, ConfigureEventsSentWithMadeUpSizesChangeNothing)
{
    struct Case {
        int width, height;
        int cellX, cellY;
        uint32_t rgb; // of that cell, to see the click after this size answered
    };
    const Case cases[] = {
        { 65535, 65535, 15, 5, 0x500000 },
        { 40000, 16000, 5, 15, 0x000050 },
        { 0, 0, 25, 5, 0x800000 },
        { 1, 1, 15, 5, 0x500000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        XEvent e {};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = window;
        e.xconfigure.window = window;
        e.xconfigure.x = client.X;
        e.xconfigure.y = client.Y;
        e.xconfigure.width = c.width;
        e.xconfigure.height = c.height;
        XSendEvent(x, window, False, StructureNotifyMask, &e);
        XSync(x, False);
        ExpectAliveAtItsSize();
        ExpectClicksAnswered(c.cellX, c.cellY, c.rgb);
    }
    EXPECT_EQ(program.Stderr(), "");
}

TEST_P(HostileClient, FrameWidthsNoScreenCouldHoldAreIgnored)
{
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    const long cases[][4] = {
        { 1L << 31, 1L << 31, 1L << 31, 1L << 31 },
        { 0, 0, 2000000, 0 },
        { -5, 0, 0, 0 },
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values[0]);
        XChangeProperty(x, window, extents, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(values), 4);
        XSync(x, False);
        ExpectAliveAtItsSize();
        // A real resize makes the program work the frame into its outer size.
        XResizeWindow(x, window, kClientWidth - 10, kClientHeight - 10);
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_FALSE(program.WaitExit(0)) << program.Stderr();
        XResizeWindow(x, window, kClientWidth, kClientHeight);
        XSync(x, False);
        ExpectAliveAtItsSize();
        ExpectClicksAnswered(15, 5, 0x500000);
        ExpectClicksAnswered(5, 15, 0x000050);
    }
}

// Past the longest side the program draws, the window is drawn up to it and says so once.
TEST_P(HostileClient, ARealSizePastTheBoundIsDrawnUpToItWithOneLine)
{
    XResizeWindow(x, window, 9000, 300);
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_FALSE(program.WaitExit(0)) << program.Stderr();
    XResizeWindow(x, window, 12000, 400);
    XResizeWindow(x, window, kClientWidth, kClientHeight);
    XSync(x, False);
    ExpectAliveAtItsSize();
    ExpectClicksAnswered(15, 5, 0x500000);
    EXPECT_EQ(
        program.Stderr(), "vorncolorpicker: a window of 9000 x 300 pixels is drawn at 8192 x 300 only\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, HostileClient, ::testing::ValuesIn(kBackends), BackendName);

} // namespace

#endif
