// The program under a storm of real pointer input (presses of all three buttons inside and
// outside its window, releases far away, focus moved mid-press), on each backend: whenever no
// button is held, no grab may be left, so another client can grab the pointer and receives the
// clicks made on its own window.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <random>
#include <thread>
#include <tuple>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace {

// Another client's window, in the top-left corner where the program's centred window is not.
class TBystander {
public:
    explicit TBystander(const std::string& display)
        : m_x(XOpenDisplay(display.c_str()))
    {
        if (!m_x)
            return;
        XSetWindowAttributes a {};
        a.event_mask = ButtonPressMask;
        a.override_redirect = True;
        m_window = XCreateWindow(m_x, DefaultRootWindow(m_x), kLeft, kTop, kSize, kSize, 0, CopyFromParent,
            InputOutput, CopyFromParent, CWEventMask | CWOverrideRedirect, &a);
        XMapRaised(m_x, m_window);
        XSync(m_x, False);
    }
    ~TBystander()
    {
        if (m_x)
            XCloseDisplay(m_x);
    }
    TBystander(const TBystander&) = delete;
    TBystander& operator=(const TBystander&) = delete;

    static constexpr int kLeft = 20, kTop = 20, kSize = 200;
    static constexpr int kSettleMs = 100;
    bool Open() const { return m_x != nullptr; }
    Display* X() const { return m_x; }
    Window Id() const { return m_window; }

    // Whether a grab of the pointer succeeds within the time, as it does once nobody holds one.
    bool CanGrab(int timeoutMs)
    {
        // The program first catches up with the input it was sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        const double end = NowMs() + timeoutMs;
        do {
            const int status = XGrabPointer(
                m_x, m_window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            if (status == GrabSuccess) {
                XUngrabPointer(m_x, CurrentTime);
                XSync(m_x, False);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (NowMs() < end);
        return false;
    }

    // Counts the presses that reached the window so far.
    int Presses()
    {
        XSync(m_x, False);
        for (XEvent e; XCheckTypedWindowEvent(m_x, m_window, ButtonPress, &e);)
            ++m_presses;
        return m_presses;
    }

private:
    Display* m_x;
    Window m_window = 0;
    int m_presses = 0;
};

using TStorm = std::tuple<std::string, unsigned>; // backend, seed

struct PointerStorm : ::testing::TestWithParam<TStorm> {
    TXvfb xvfb;
    TProgram program { xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv(std::get<0>(GetParam())) };
};

TEST_P(PointerStorm, LeavesNoGrabAndLosesNoClickOfAnotherClient)
{
    const TWindowId window = program.WaitForWindow("vornColorPicker", 20000);
    ASSERT_NE(window, 0u) << program.Stderr();
    const TGeometry client = program.Geometry(window);
    TBystander bystander(xvfb.Display());
    ASSERT_TRUE(bystander.Open());

    std::mt19937 random(std::get<1>(GetParam()));
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Points in the program's window, in the bystander's, and anywhere else on the screen.
    const auto somewhere = [&]() -> std::pair<int, int> {
        switch (pick(0, 3)) {
        case 0:
        case 3:
            return { client.X + pick(0, client.Width - 1), client.Y + pick(0, client.Height - 1) };
        case 1:
            return { TBystander::kLeft + pick(0, TBystander::kSize - 1),
                TBystander::kTop + pick(0, TBystander::kSize - 1) };
        default:
            return { pick(0, 1279), pick(0, 1023) };
        }
    };
    const TButton buttons[] = { TButton::Left, TButton::Middle, TButton::Right };
    bool held[3] = {};
    for (int round = 0; round < 6; ++round) {
        for (int step = 0; step < 60; ++step) {
            const int b = pick(0, 2);
            switch (pick(0, 3)) {
            case 0: {
                const auto [x, y] = somewhere();
                program.Move(x, y);
                break;
            }
            case 1:
                if (!held[b]) {
                    program.Press(buttons[b]);
                    held[b] = true;
                }
                break;
            case 2:
                if (held[b]) {
                    const auto [x, y] = somewhere();
                    program.Move(x, y);
                    program.Release(buttons[b]);
                    held[b] = false;
                }
                break;
            default:
                // The keyboard focus moves while buttons may be down.
                XSetInputFocus(bystander.X(), pick(0, 1) ? bystander.Id() : PointerRoot, RevertToPointerRoot,
                    CurrentTime);
                XSync(bystander.X(), False);
                break;
            }
        }
        for (int b = 0; b < 3; ++b)
            if (std::exchange(held[b], false))
                program.Release(buttons[b]);
        SCOPED_TRACE("after round " + std::to_string(round + 1));
        ASSERT_TRUE(bystander.CanGrab(2000)) << "a grab outlived the buttons";
        const int before = bystander.Presses();
        program.Click(TBystander::kLeft + 100, TBystander::kTop + 100);
        double end = NowMs() + 2000;
        while (bystander.Presses() == before && NowMs() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(bystander.Presses(), before + 1) << "the click on another client's window went astray";
        ASSERT_TRUE(bystander.CanGrab(0)) << "a grab came after the buttons";
    }
    EXPECT_FALSE(program.WaitExit(0).has_value()) << program.Stderr();
    program.Close(window);
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
}

std::string StormName(const ::testing::TestParamInfo<TStorm>& info)
{
    return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Backends, PointerStorm,
    ::testing::Combine(::testing::ValuesIn(kBackends), ::testing::Values(1u, 2u, 3u, 4u, 5u)), StormName);

}

#endif
