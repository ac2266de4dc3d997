// The host example's colour tools on X11 under a real window manager (openbox): the picker's hint is
// a popup window of its own (override-redirect, typed a tooltip) with the text the toolkit draws;
// Ctrl+C puts #RRGGBB on the clipboard another client reads and Ctrl+V takes a colour from it; the
// eyedropper reads the pixel of another client's window and releases its grabs on a click and on
// Escape, so another client can grab after it.

#include "tests/e2e/ColourToolsProbe.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(HOST_EXAMPLE_PATH) && defined(XCLIP_PATH)

using namespace e2e;

namespace {

struct ColourTools : THostTest {
    void SetUp() override { Await(xvfb, host, 20000); }
    // A mapped override-redirect window typed a tooltip, or 0.
    Window Tooltip()
    {
        const Atom type = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
        const Atom tooltip = XInternAtom(x, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a {};
            if (!XGetWindowAttributes(x, children[i], &a) || !a.override_redirect
                || a.map_state != IsViewable)
                continue;
            Atom actual = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(
                    x, children[i], type, 0, 1, False, XA_ATOM, &actual, &format, &n, &after, &data)
                    == Success
                && data && n == 1 && *reinterpret_cast<Atom*>(data) == tooltip)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }
    // Clicks the "Pick from screen" button and lets the host grab before the first look: a look takes
    // a grab of its own for a moment, which would stand in the host's way.
    void ClickPick()
    {
        host.Click(client.X + kPickButtonX, client.Y + kPickButtonY);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    bool CanGrabPointer() { return e2e::CanGrabPointer(x); }
    bool CanGrabKeyboard()
    {
        const int status
            = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
        return status == GrabSuccess;
    }
    std::string ClipboardText()
    {
        TProgram reader(xvfb.Display(), XCLIP_PATH, { "-o", "-selection", "clipboard" });
        reader.WaitExit();
        return reader.Stdout();
    }

    TXvfb xvfb { 1024, 600 };
    TWindowManager manager { xvfb.Display() };
    TProgram host { xvfb.Display(), HOST_EXAMPLE_PATH, {}, { "VORN_BACKEND=x11" } };
};

TEST_F(ColourTools, TheHintIsATooltipWindowOfItsOwnWithTheToolkitsText)
{
    EXPECT_EQ(Tooltip(), 0U);
    host.Move(client.X + kCellX, client.Y + kCellY);
    ASSERT_TRUE(WaitFor([&] { return Tooltip() != 0; })) << "no hint appeared";
    const Window hint = Tooltip();
    EXPECT_NE(hint, window);
    Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(x, hint, &transientFor));
    EXPECT_EQ(transientFor, window);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    EXPECT_NE(focus, hint); // never focused
    // Where it is, and what it shows, pixel for pixel.
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = HeadlessHint(kCellHint, width, height);
    const TGeometry at = host.Geometry(hint);
    EXPECT_EQ(at.Width, width);
    EXPECT_EQ(at.Height, height);
    EXPECT_EQ(at.X, client.X + kCellX);
    EXPECT_GT(at.Y, client.Y + kCellY);
    EXPECT_TRUE(WaitFor([&] { return host.Pixels(at.X, at.Y, width, height) == expected; }))
        << "the hint's pixels differ from the toolkit's";
    // Off the cells: gone.
    host.Move(client.X + 600, client.Y + 120);
    EXPECT_TRUE(WaitFor([&] { return Tooltip() == 0; }));
}

TEST_F(ColourTools, CtrlCAndCtrlVGoThroughTheClipboard)
{
    host.Click(client.X + kCellX, client.Y + kCellY); // focuses the picker there and selects
    ASSERT_TRUE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, kCellRRGGBB))
        << "the click was lost";
    host.Key("ctrl+c");
    EXPECT_TRUE(WaitFor([&] { return ClipboardText() == "#FF80D8"; }, 5000)) << ClipboardText();

    const std::string file = ::testing::TempDir() + "colour_tools_paste.txt";
    std::ofstream(file) << "rgb(0, 80, 0)\n";
    // Another client owns the clipboard with a colour; Ctrl+V moves, Enter selects (cell 8, #005000).
    TProgram owner(xvfb.Display(), XCLIP_PATH, { "-quiet", "-selection", "clipboard", "-i", file });
    ASSERT_TRUE(WaitFor([&] { return ClipboardText() == "rgb(0, 80, 0)\n"; }, 5000));
    host.Key("ctrl+v");
    EXPECT_FALSE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, 0x005000, 300)); // nothing yet
    host.Key("Return");
    EXPECT_TRUE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, 0x005000));
}

TEST_F(ColourTools, TheEyedropperReadsAnotherClientsPixelAndLetsGoOfItsGrabs)
{
    const Window other = KnownColourWindow(x);
    ASSERT_TRUE(host.WaitForPixel(kKnownX, kKnownY, kKnownRRGGBB));

    ClickPick();
    ASSERT_TRUE(WaitFor([&] { return !CanGrabPointer(); })) << "the pick took no grab";
    EXPECT_FALSE(CanGrabKeyboard());
    host.Click(kKnownX, kKnownY);
    EXPECT_TRUE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, kKnownRRGGBB));
    EXPECT_TRUE(WaitFor([&] { return CanGrabPointer() && CanGrabKeyboard(); }));

    // Escape: no colour, and nothing left grabbed.
    ClickPick();
    ASSERT_TRUE(WaitFor([&] { return !CanGrabPointer(); }));
    host.Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return CanGrabPointer() && CanGrabKeyboard(); }));
    host.Click(client.X + kCellX, client.Y + kCellY); // the program takes input again
    EXPECT_TRUE(host.WaitForPixel(client.X + kSwatchX, client.Y + kSwatchY, kCellRRGGBB));
    XDestroyWindow(x, other);
}

} // namespace

#endif
