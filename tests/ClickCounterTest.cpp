// The native X11 backend counts clicks itself, by the rule the SDL2 backend gets from SDL.

#ifdef HAVE_X11_BACKEND

#include <vorn/toolkit/backend/input/ClickCounter.h>

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// A press continues its button's series when it comes at most 500 ms after that button's previous
// press and at most 32 px from it on each axis; otherwise the count restarts at 1.
TEST(ClickCounter, SeriesByTimeAndDistancePerButton)
{
    struct Press {
        int button, x, y;
        uint32_t time;
        int clicks;
        const char* what;
    };
    // Across the clock's wrap, unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110, or 272 ms,
    // which is within the limit.
    const Press presses[] = {
        { 0, 100, 100, 1000, 1, "first press" },
        { 0, 100, 100, 1200, 2, "again soon: a double click" },
        { 0, 132, 68, 1700, 3, "500 ms later and 32 px off on each axis still counts" },
        { 0, 165, 68, 1800, 1, "33 px off the last press starts anew" },
        { 0, 165, 68, 2301, 1, "501 ms later starts anew" },
        { 2, 165, 68, 2302, 1, "another button has a series of its own" },
        { 0, 165, 68, 2400, 2, "which leaves this one's alone" },
        { 1, 10, 10, 0xFFFFFF00u, 1, "near the end of the server's clock" },
        { 1, 10, 10, 0x00000010u, 2, "and across its wrap" },
        { 0, 165, 101, 2500, 1, "33 px off on the vertical axis alone starts anew" },
        { 0, 165, 133, 2600, 2, "32 px off on it alone still counts" },
        { 0, 197, 133, 2700, 3, "and 32 px off on the horizontal one alone" },
    };
    // One counter serves the whole table, so rows depend on those before them and their order
    // matters.
    TClickCounter counter;
    for (const Press& p : presses)
        EXPECT_EQ(counter.Press(p.button, p.x, p.y, p.time), p.clicks) << p.what;
}

}

#endif
