#pragma once

// What the end-to-end tests of the host example's colour tools share, on X11 and under Wine alike:
// where its controls are, its hint as the toolkit draws it headless, another client's window of a
// known colour for the eyedropper, and a look at whether anything holds the pointer.

#include "tests/e2e/Harness.h"
#include "tests/e2e/HostWindow.h"

#include <gtest/gtest.h> // before Xlib, whose macros (None, Bool) its templates would meet

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// The other client's window: a square of this colour at (800, 400).
constexpr uint32_t kKnownRRGGBB = 0x3366CC;
constexpr int kKnownX = 850, kKnownY = 450; // its middle

// Another client's window of kKnownRRGGBB, above everything (override-redirect: where it is asked).
inline Window KnownColourWindow(Display* x)
{
    XSetWindowAttributes attrs {};
    attrs.override_redirect = True;
    attrs.background_pixel = kKnownRRGGBB;
    const Window window = XCreateWindow(x, DefaultRootWindow(x), kKnownX - 50, kKnownY - 50, 100, 100, 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(x, window);
    XSync(x, False);
    return window;
}

// Whether this client can grab the pointer now; a grab taken is let go at once.
inline bool CanGrabPointer(Display* x)
{
    const int status = XGrabPointer(
        x, DefaultRootWindow(x), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    XUngrabPointer(x, CurrentTime);
    XSync(x, False);
    return status == GrabSuccess;
}

// A test of the host with a connection of its own to its display: SetUp calls Await, which waits for
// the host's window and its first picture.
struct THostTest : ::testing::Test {
    void Await(const TXvfb& xvfb, TProgram& host, int timeoutMs)
    {
        x = XOpenDisplay(xvfb.Display().c_str());
        ASSERT_NE(x, nullptr);
        window = host.WaitForWindow(kHostTitle, timeoutMs);
        ASSERT_NE(window, 0U) << host.Stderr();
        client = host.Geometry(window);
        ASSERT_TRUE(
            host.WaitForPixel(client.X + kHostCellX, client.Y + kHostCellY, kHostCellRRGGBB, timeoutMs));
    }
    void TearDown() override // while the server runs: a connection closed after it would end the test
    {
        if (x)
            XCloseDisplay(std::exchange(x, nullptr));
    }

    Display* x = nullptr;
    TWindowId window = 0;
    TGeometry client;
};

} // namespace e2e
