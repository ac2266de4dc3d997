// The picker's hints and the eyedropper of the Windows build under Wine, on Xvfb with openbox: the
// hint is a window of its own (Wine shows an owned popup that is never activated as an
// override-redirect X window) with the toolkit's text, and never takes the focus; the eyedropper
// reads the pixel of another X client's window through the screen's device context, and leaves
// nothing behind on a click or on Escape: no window over the screen, no grab, the program's input.

#include "tests/e2e/ColourToolsProbe.h"
#include "tests/win32/WineDesktop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 600;
constexpr int kBelowPointer = 20; // THintController::kBelowPointer

// The columns and rows that hold ink darker than the hint's background, as (left, top, right, bottom).
std::vector<int> InkBox(const std::vector<uint32_t>& pixels, int width, int height)
{
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 2; y < height - 2; ++y) // inside the frame
        for (int x = 2; x < width - 2; ++x)
            if ((pixels[static_cast<size_t>(y * width + x)] & 0xFF) < 0x80) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return { left, top, right, bottom };
}

struct TXWindow {
    Window Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool OverrideRedirect = false;
};

struct WineColourTools : TWineDesktop, THostTest {
    WineColourTools()
        : TWineDesktop(kScreenWidth, kScreenHeight)
    { }
    void SetUp() override { Await(xvfb, host, 30000); }

    // The viewable windows at the top of the stack, with their place on the screen.
    std::vector<TXWindow> TopLevels()
    {
        std::vector<TXWindow> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a {};
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
                found.push_back({ children[i], a.x, a.y, a.width, a.height, a.override_redirect != 0 });
        }
        if (children)
            XFree(children);
        return found;
    }
    // An override-redirect window shown other than the main one's, as Wine shows a popup; else none.
    std::optional<TXWindow> Popup()
    {
        for (const TXWindow& w : TopLevels())
            if (w.OverrideRedirect && w.Width > 1 && w.Height > 1)
                return w;
        return std::nullopt;
    }
    // A shown window that covers the whole screen: the eyedropper's.
    bool ScreenCovered()
    {
        for (const TXWindow& w : TopLevels())
            if (w.X <= 0 && w.Y <= 0 && w.X + w.Width >= kScreenWidth && w.Y + w.Height >= kScreenHeight)
                return true;
        return false;
    }
    void ClickPick()
    {
        host.Click(client.X + kHostPickButtonX, client.Y + kHostPickButtonY);
        ASSERT_TRUE(WaitUntil([&] { return ScreenCovered(); }))
            << "the eyedropper shows no window over the screen";
        std::this_thread::sleep_for(
            std::chrono::milliseconds(300)); // it takes the focus from the window manager
    }

    TProgram host { xvfb.Display(), WINE_PATH, { HOST_EXAMPLE_EXE }, kWineEnvironment };
};

TEST_F(WineColourTools, TheHintIsAPopupOfItsOwnBelowThePointerThatNeverTakesTheFocus)
{
    EXPECT_FALSE(Popup());
    host.Move(client.X + kHostCellX, client.Y + kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return Popup().has_value(); })) << "no hint appeared";
    const TXWindow hint = *Popup();
    EXPECT_EQ(hint.X, client.X + kHostCellX);
    EXPECT_EQ(hint.Y, client.Y + kHostCellY + kBelowPointer);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    EXPECT_NE(focus, hint.Id);

    // The toolkit's picture of it: the same width and frame, the text's ink in the same box. The glyphs
    // are Windows' own, whose line may be a pixel lower than FreeType's (the face's descent rounded
    // otherwise): the height may differ by that a line.
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = HeadlessHint(kHostCellHint, width, height);
    EXPECT_EQ(hint.Width, width);
    EXPECT_NEAR(hint.Height, height, 2);
    const uint32_t frame = expected.front(), inside = expected[static_cast<size_t>(width + 1)];
    std::vector<uint32_t> shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = host.Pixels(hint.X, hint.Y, hint.Width, hint.Height);
        return !shown.empty() && shown.front() == frame;
    }));
    ASSERT_EQ(shown.size(), static_cast<size_t>(hint.Width * hint.Height));
    for (int row = 0; row < hint.Height; ++row)
        for (int column = 0; column < hint.Width; ++column) {
            const int ring = std::min({ column, row, hint.Width - 1 - column, hint.Height - 1 - row });
            if (ring < 2) {
                ASSERT_EQ(shown[static_cast<size_t>(row * hint.Width + column)], ring == 0 ? frame : inside)
                    << "the frame at (" << column << ", " << row << ")";
            }
        }
    const std::vector<int> ink = InkBox(shown, hint.Width, hint.Height);
    const std::vector<int> headlessInk = InkBox(expected, width, height);
    EXPECT_EQ(std::vector<int>(ink.begin(), ink.begin() + 3),
        std::vector<int>(headlessInk.begin(), headlessInk.begin() + 3))
        << "left, top and right of the text";
    EXPECT_NEAR(ink[3], headlessInk[3], 2) << "its bottom";

    // The next cell to the right: the hint follows with its text; off the cells it goes.
    host.Move(client.X + kHostCellX + 10, client.Y + kHostCellY);
    EXPECT_TRUE(WaitUntil([&] { return Popup() && Popup()->X == client.X + kHostCellX + 10; }));
    host.Move(client.X + 600, client.Y + 130);
    EXPECT_TRUE(WaitUntil([&] { return !Popup(); }));
}

// The wait before a hint is the desktop's hover time, read when the pointer first rests: set longer
// here than any default, the hint comes no sooner (later, on a busy machine, is no fault).
TEST_F(WineColourTools, TheHintWaitsForTheDesktopsHoverTime)
{
    const auto setHoverTime = [](const char* ms) {
        TProgram reg("", WINE_PATH,
            { "reg", "add", "HKCU\\Control Panel\\Mouse", "/v", "MouseHoverTime", "/t", "REG_SZ", "/d", ms,
                "/f" },
            kWineEnvironment);
        return reg.WaitExit(10000) == 0;
    };
    ASSERT_TRUE(setHoverTime("1500"));
    const double start = NowMs();
    host.Move(client.X + kHostCellX, client.Y + kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return Popup().has_value(); }, 10000)) << "no hint appeared";
    EXPECT_GE(NowMs() - start, 1500);
    EXPECT_TRUE(setHoverTime("400")); // the prefix's own again
}

TEST_F(WineColourTools, TheEyedropperReadsAnotherClientsPixelAndLeavesNothingBehind)
{
    const Window other = KnownColourWindow(x);
    ASSERT_TRUE(host.WaitForPixel(kKnownX, kKnownY, kKnownRRGGBB));

    ClickPick();
    host.Click(kKnownX, kKnownY);
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kKnownRRGGBB))
        << "no colour came";
    EXPECT_TRUE(WaitUntil([&] { return !ScreenCovered(); }));
    EXPECT_TRUE(CanGrabPointer(x));

    // Escape: no colour, nothing left over the screen, and the program takes input again.
    ClickPick();
    host.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !ScreenCovered(); })) << "Escape did not end the pick";
    EXPECT_TRUE(CanGrabPointer(x));
    EXPECT_EQ(host.Pixel(client.X + kHostSwatchX, client.Y + kHostSwatchY), kKnownRRGGBB);
    host.Click(client.X + kHostCellX, client.Y + kHostCellY);
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kHostCellRRGGBB));
    XDestroyWindow(x, other);
}

} // namespace
