// The picker's hints: shown after the hover delay as a popup of the form with the cell's colour, kept on
// the screen, following the cell, and gone on each event that ends a hint.
#include "tests/ManualClock.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/HintWindow.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace vorn;
using namespace std::chrono_literals;

namespace {

constexpr int kAt = 10;

struct PickerHints : ::testing::Test {
    void SetUp() override
    {
        backend.SetHoverDelayMs(400);
        form.SetBounds(100, 50, 700, 300);
        picker->SetParent(&form);
        picker->SetLeft(kAt);
        picker->SetTop(kAt);
        picker->ShowHint = true;
        form.Show();
        app.ProcessMessages();
    }
    // The pointer to a point of the picker.
    void MoveTo(int x, int y)
    {
        backend.MouseMove(form.WindowId(), kAt + x, kAt + y);
        app.ProcessMessages();
    }
    void Wait(std::chrono::milliseconds ms)
    {
        clock.Advance(ms);
        app.ProcessMessages();
    }
    THintWindow* Hint() { return form.Hints().Shown(); }
    // The popup's client top-left on the screen.
    TPoint HintOnScreen() { return *backend.ClientOrigin(Hint()->WindowId()); }

    THeadlessBackend backend;
    TManualClock clock;
    TApplication app { backend, clock };
    TForm& form = app.CreateForm<TForm>();
    TvornColorPicker* picker = new TvornColorPicker(&form);
};

TEST_F(PickerHints, ShownAfterTheDelayWithTheCellsColourAsAPopup)
{
    MoveTo(4 + 15, 4 + 25); // cell 1 + 2 * 64: red 80, green 0, blue 128
    Wait(399ms);
    EXPECT_EQ(Hint(), nullptr);
    MoveTo(4 + 16, 4 + 26); // resting within the cell does not start the wait again
    Wait(1ms);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(Hint()->Text(), "#500080\nred 80, green 0, blue 128");
    const THeadlessBackend::Window& popup = backend.WindowState(Hint()->WindowId());
    EXPECT_EQ(popup.Params.Role, TWindowRole::Tooltip);
    EXPECT_EQ(popup.Params.Parent, form.WindowId());
    EXPECT_TRUE(popup.Visible);
    EXPECT_EQ(form.ActiveControl(), nullptr); // the popup took nothing from the form
    // Beside the pointer: its left at the pointer's, its top below the pointer's hot spot.
    EXPECT_EQ(
        HintOnScreen(), (TPoint { 100 + kAt + 4 + 16, 50 + kAt + 4 + 26 + THintController::kBelowPointer }));
    // The info colours and a frame in the text colour; some text pixels inside.
    EXPECT_EQ(ColorOfPixel(backend.Pixel(Hint()->WindowId(), 0, 0)), ColorToRGB(clInfoText));
    EXPECT_EQ(ColorOfPixel(backend.Pixel(Hint()->WindowId(), 2, 2)), ColorToRGB(clInfoBk));
    int text = 0;
    for (int y = 1; y < popup.Height - 1; ++y)
        for (int x = 1; x < popup.Width - 1; ++x)
            text += ColorOfPixel(backend.Pixel(Hint()->WindowId(), x, y)) != ColorToRGB(clInfoBk);
    EXPECT_GT(text, 40);

    // Onto the next cell: the hint follows at once with its text.
    MoveTo(4 + 25, 4 + 26);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(Hint()->Text(), "#800080\nred 128, green 0, blue 128");
    EXPECT_EQ(HintOnScreen().X, 100 + kAt + 4 + 25);
    // Off the cells (the bevel): gone.
    const int window = Hint()->WindowId();
    MoveTo(1, 30);
    EXPECT_EQ(Hint(), nullptr);
    EXPECT_FALSE(backend.WindowState(window).Visible);
}

// The host's HintPause wins over the desktop's delay, for waits that start after it is set; a negative
// one gives the desktop's back.
TEST_F(PickerHints, TheHostsHintPauseReplacesTheDesktopsDelay)
{
    EXPECT_EQ(app.HintPause(), 400);
    struct {
        int Set;
        std::chrono::milliseconds Shows; // after this long at rest
    } const cases[] = { { 1500, 1500ms }, { 0, 1ms }, { -7, 400ms } };
    int x = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Set);
        app.SetHintPause(c.Set);
        MoveTo(1, 30); // off the cells: no hint, no wait
        MoveTo(4 + x, 4 + 25);
        x += 10; // another cell each time
        Wait(c.Shows - 1ms);
        EXPECT_EQ(Hint(), nullptr);
        Wait(1ms);
        ASSERT_NE(Hint(), nullptr);
        // "red 128" is wider than "red 80": the popup grows, and is drawn at once on its new framebuffer.
        const THeadlessBackend::Window& popup = backend.WindowState(Hint()->WindowId());
        EXPECT_EQ(ColorOfPixel(backend.Pixel(Hint()->WindowId(), popup.Width - 3, 2)), ColorToRGB(clInfoBk));
    }
    EXPECT_EQ(app.HintPause(), 400);
}

TEST_F(PickerHints, KeptOnTheScreen)
{
    backend.SetScreenSize({ 300, 160 }); // the picker reaches past it; the hint may not
    MoveTo(640, 80);
    Wait(400ms);
    ASSERT_NE(Hint(), nullptr);
    const THeadlessBackend::Window& popup = backend.WindowState(Hint()->WindowId());
    const TPoint at = HintOnScreen();
    EXPECT_EQ(at.X, 300 - popup.Width); // pushed left off the right edge
    EXPECT_EQ(at.Y, 50 + kAt + 80 - popup.Height - 1); // above the pointer: no room below
    // Above the screen's top it would not fit either: kept at the top-left.
    backend.SetScreenSize({ 20, 20 });
    MoveTo(630, 80);
    EXPECT_EQ(HintOnScreen(), (TPoint { 0, 0 }));
}

TEST_F(PickerHints, GoneOnLeavePressKeyScrollAndOffByDefault)
{
    const std::function<void()> enders[] = {
        [&] {
            TBackendEvent leave;
            leave.Kind = TEventKind::MouseLeave;
            leave.Window = form.WindowId();
            backend.Post(leave);
        },
        [&] { backend.MouseDown(form.WindowId(), TMouseButton::mbRight, kAt + 20, kAt + 20); },
        [&] { backend.Key(form.WindowId(), TKey::Left); },
        [&] { backend.Wheel(form.WindowId(), 1); },
        [&] { backend.WindowFocus(form.WindowId(), false); },
    };
    int n = 0;
    for (const auto& end : enders) {
        SCOPED_TRACE(n++);
        backend.MouseUp(form.WindowId(), TMouseButton::mbRight, kAt + 20, kAt + 20);
        backend.WindowFocus(form.WindowId(), true);
        MoveTo(30 + n * 10, 20); // another cell each time
        Wait(400ms);
        ASSERT_NE(Hint(), nullptr);
        const int popup = Hint()->WindowId();
        end();
        app.ProcessMessages();
        EXPECT_EQ(Hint(), nullptr);
        EXPECT_FALSE(backend.WindowState(popup).Visible);
    }
    // A wait cut short by a press shows nothing later either.
    MoveTo(100, 20);
    backend.MouseDown(form.WindowId(), TMouseButton::mbRight, kAt + 100, kAt + 20);
    app.ProcessMessages();
    Wait(1000ms);
    EXPECT_EQ(Hint(), nullptr);

    picker->ShowHint = false;
    MoveTo(110, 20);
    Wait(1000ms);
    EXPECT_EQ(Hint(), nullptr);
    EXPECT_EQ(app.TimerCount(), 0); // and nothing waits
}

} // namespace
