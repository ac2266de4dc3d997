// Which monitor of an X screen a centred window goes on, for the layouts RandR can list.

#ifdef HAVE_X11_BACKEND

#include <vorn/toolkit/backend/x11/X11Monitors.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// Runs PrimaryMonitor over a table of layouts and compares the rectangle it returns: a monitor
// flagged primary wins wherever it lies, then the first listed at (0, 0), and with neither the
// whole screen.
TEST(X11Monitors, ACentredWindowGoesOnThePrimaryElseTheOneAtTheOrigin)
{
    const TRect left = TRect::FromSize(0, 0, 1280, 1024), right = TRect::FromSize(1280, 0, 1280, 1024);
    // These fix the screen sizes below: the stacked pair ends at 1024 + 1080 = 2104 down, and far
    // ends at 2560 + 1920 = 4480 across and 100 + 1080 = 1180 down.
    const TRect below = TRect::FromSize(0, 1024, 1920, 1080), far = TRect::FromSize(2560, 100, 1920, 1080);
    struct Case {
        const char* what;
        // The flag marks the primary. One case without any lists right before left, so simply
        // taking the first entry fails.
        std::vector<TMonitor> monitors;
        TSize screen;
        TRect chosen;
    };
    const Case cases[] = {
        { "no RandR: the whole screen", {}, { 2560, 1024 }, TRect::FromSize(0, 0, 2560, 1024) },
        { "one monitor spanning the screen", { { left, false } }, { 1280, 1024 }, left },
        { "two side by side, the right one primary", { { left, false }, { right, true } }, { 2560, 1024 },
            right },
        { "two side by side, none primary", { { right, false }, { left, false } }, { 2560, 1024 }, left },
        { "stacked, the lower one primary", { { left, false }, { below, true } }, { 1920, 2104 }, below },
        { "heads at the same origin, none primary",
            { { left, false }, { TRect::FromSize(0, 0, 800, 600), false } }, { 1280, 1024 }, left },
        { "none primary and none at the origin", { { right, false }, { far, false } }, { 4480, 1180 },
            TRect::FromSize(0, 0, 4480, 1180) },
    };
    for (const Case& c : cases) {
        // Tells which layout failed, as the cases share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrimaryMonitor(c.monitors, c.screen), c.chosen);
    }
}

} // namespace

#endif
