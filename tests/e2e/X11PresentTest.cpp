// The native backend hands its framebuffer back to the layer only once the X server has read the
// pixels it was sent through shared memory, large pictures and small. Another client grabs the server, so a
// put waits there: neither the next event nor the surface may come before the grab ends.

#include "tests/e2e/Harness.h"

#include <vorn/toolkit/backend/x11/X11Backend.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace e2e;

namespace {

TEST(NativePresent, TheFramebufferComesBackOnlyOnceTheServerReadIt)
{
    const TXvfb xvfb;
    Display* other = XOpenDisplay(xvfb.Display().c_str());
    ASSERT_NE(other, nullptr);
    if (!XShmQueryExtension(other)) {
        XCloseDisplay(other);
        GTEST_SKIP() << "the server has no MIT-SHM";
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    vorn::TX11Backend backend;
    vorn::TWindowParams params;
    params.Title = "present";
    params.Width = 400; // large enough to go through shared memory, not copied in the request
    params.Height = 300;
    const int window = backend.OpenWindow(params);
    backend.ShowWindow(window, true); // read back from the screen at the end
    for (vorn::TBackendEvent event;
         backend.WaitEvent(event, 2000) && event.Kind != vorn::TEventKind::Exposed;) { }
    struct Case {
        const char* what;
        std::function<void()> drawAgain; // what the layer calls before it draws again
    };
    const Case cases[] = {
        { "the next wait for an event",
            [&] {
                vorn::TBackendEvent event;
                backend.WaitEvent(event, 0);
            } },
        { "the surface", [&] { backend.Surface(window); } },
    };
    constexpr int kGrabMs = 400;
    // A whole picture asks for a completion event; a small one (a click's) does not, and is
    // confirmed another way. Either way what the server shows is what was presented, not what was
    // drawn once the framebuffer came back.
    for (const bool small : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(small ? "small" : "whole");
            vorn::TSurface surface = backend.Surface(window);
            const vorn::TRect picture = small ? vorn::TRect { 10, 10, 60, 40 }
                                              : vorn::TRect { 0, 0, surface.Width, surface.Height };
            const auto fill = [&](uint32_t pixel) {
                const vorn::TSurface s = backend.Surface(window);
                for (int y = picture.Top; y < picture.Bottom; ++y)
                    std::fill(s.Row(y) + picture.Left, s.Row(y) + picture.Right, pixel);
            };
            fill(0x000080);
            backend.Present(window, { &picture, 1 });
            // A wait that may block attaches the shared memory once a picture is out; the server is
            // done with that picture afterwards.
            vorn::TBackendEvent event;
            while (backend.WaitEvent(event, 1)) { }
            XGrabServer(other);
            XSync(other, False);
            std::thread ungrab([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(kGrabMs));
                XUngrabServer(other);
                XFlush(other);
            });
            fill(small ? 0x0000F0 : 0x0000FF);
            backend.Present(window, { &picture, 1 }); // waits at the server until the grab ends
            const double start = NowMs();
            c.drawAgain();
            const double waited = NowMs() - start;
            fill(0x00FF00); // drawn on what came back
            ungrab.join();
            if (!small) { // through shared memory at once, so certainly waited for
                EXPECT_GE(waited, kGrabMs - 50) << "handed back while the server could still be reading";
            }
            XImage* shown = XGetImage(other, static_cast<Window>(window), picture.Left + 5, picture.Top + 5,
                1, 1, AllPlanes, ZPixmap);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xFFFFFF, small ? 0x0000F0u : 0x0000FFu)
                << "the server read pixels drawn after the framebuffer came back";
            XDestroyImage(shown);
        }
    backend.DestroyWindow(window);
    XCloseDisplay(other);
}

} // namespace
