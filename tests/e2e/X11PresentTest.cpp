// The native backend hands its framebuffer back to the layer only once the X server has read the
// pixels it was sent through shared memory. Another client grabs the server, so a put waits
// there: neither the next event nor the surface may come before the grab ends.

#include "tests/e2e/Harness.h"

#include <vorn/toolkit/backend/x11/X11Backend.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::TSurface surface = backend.Surface(window);
        const vorn::TRect whole { 0, 0, surface.Width, surface.Height };
        backend.Present(window, { &whole, 1 });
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
        backend.Present(window, { &whole, 1 }); // waits at the server until the grab ends
        const double start = NowMs();
        c.drawAgain();
        const double waited = NowMs() - start;
        ungrab.join();
        EXPECT_GE(waited, kGrabMs - 50) << "handed back while the server could still be reading";
    }
    backend.DestroyWindow(window);
    XCloseDisplay(other);
}

} // namespace
