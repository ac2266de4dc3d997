#pragma once

// What the end-to-end tests of the host example's colour tools share, on X11 and under Wine alike:
// where its controls are, its hint as the toolkit draws it headless, another client's window of a
// known colour for the eyedropper, and a look at whether anything holds the pointer.

#include "tests/e2e/Harness.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/HintWindow.h>

#include <gtest/gtest.h> // before Xlib, whose macros (None, Bool) its templates would meet

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

constexpr const char* kHostTitle = "Picker host";
// Cell 343 of the picker at (10, 10): red level 7, green 2, blue 5, at its column 23 and row 5.
constexpr int kCellX = 10 + 4 + 23 * 10 + 5, kCellY = 10 + 4 + 5 * 10 + 5;
constexpr uint32_t kCellRRGGBB = 0xFF80D8;
constexpr const char* kCellHint = "#FF80D8\nred 255, green 128, blue 216";
constexpr int kSwatchX = 80 + 30, kSwatchY = 105 + 16;
constexpr int kPickButtonX = 310 + 60, kPickButtonY = 109 + 12;
// The other client's window: a square of this colour at (800, 400).
constexpr uint32_t kKnownRRGGBB = 0x3366CC;
constexpr int kKnownX = 850, kKnownY = 450; // its middle

// The popup as the toolkit draws it headless with the same text, 0x00RRGGBB row by row.
inline std::vector<uint32_t> HeadlessHint(const std::string& text, int& width, int& height)
{
    vorn::THeadlessBackend backend;
    vorn::TApplication application(backend);
    vorn::TForm& parent = application.CreateForm<vorn::TForm>();
    parent.Show();
    vorn::THintWindow hint(parent);
    hint.ShowText(text, { 0, 0 });
    application.ProcessMessages();
    const auto& state = backend.WindowState(hint.WindowId());
    width = state.Width;
    height = state.Height;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(backend.Pixel(hint.WindowId(), x, y));
    return pixels;
}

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
        ASSERT_TRUE(host.WaitForPixel(client.X + kCellX, client.Y + kCellY, kCellRRGGBB, timeoutMs));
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

// Polls until `ready` holds; false when it did not in time.
template <class F> bool WaitFor(F ready, int timeoutMs = 3000)
{
    for (const double end = NowMs() + timeoutMs; NowMs() < end;) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

} // namespace e2e
