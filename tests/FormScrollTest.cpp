#include "tests/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FormScroll = MainWindow;

TEST_F(FormScroll, FullSizeWindowHasNoBars)
{
    const auto& bars = Form1->ScrollBarLayout();
    EXPECT_FALSE(bars.Horizontal);
    EXPECT_FALSE(bars.Vertical);
    EXPECT_EQ(Form1->ViewRect(), (TRect { 0, 0, 700, 725 }));
    // The widest and tallest pickers still fit.
    Picker->Setborder(10);
    Picker->Setdirection(Tcolorboxdir::cbVert);
    app->ProcessMessages();
    EXPECT_FALSE(Form1->ScrollBarLayout().Vertical);
}

TEST_F(FormScroll, SmallWindowScrollsToReachEveryControl)
{
    Resize(400, 300);
    const auto& bars = Form1->ScrollBarLayout();
    ASSERT_TRUE(bars.Horizontal);
    ASSERT_TRUE(bars.Vertical);
    EXPECT_EQ(Form1->ViewRect(), (TRect { 0, 0, 384, 284 }));
    EXPECT_EQ(bars.Extent, (TSize { 659, 577 }));
    EXPECT_EQ(At(10, 10), clWhite); // the picker where it was
    int drawn = 0; // the bar's arrows and track differ from the window's face
    for (int y = bars.VerticalBar.Top; y < bars.VerticalBar.Bottom; ++y)
        for (int x = bars.VerticalBar.Left; x < bars.VerticalBar.Right; ++x)
            drawn += At(x, y) != clSilver;
    EXPECT_GT(drawn, 100);

    Wheel(-100); // far down: clamped to the end
    EXPECT_EQ(Form1->ScrollPos(), (TPoint { 0, 577 - 284 }));
    Wheel(-100, ssShift);
    EXPECT_EQ(Form1->ScrollPos(), (TPoint { 659 - 384, 577 - 284 }));
    // The swatch's bottom-right frame corner now shows at its scrolled place.
    EXPECT_EQ(At(640 - 275, 576 - 293), clBlack);
    EXPECT_EQ(At(639 - 275, 575 - 293), 0x808080);

    // A click on a cell still selects it through the scrolled view.
    Wheel(100);
    Wheel(100, ssShift);
    EXPECT_EQ(Form1->ScrollPos(), (TPoint { 0, 0 }));
    backend.Click(window, TMouseButton::mbLeft, 25, 15);
    app->ProcessMessages();
    EXPECT_EQ(SelectedColor, 0x000050);
}

TEST_F(FormScroll, BarArrowsPagesAndThumbScroll)
{
    Resize(400, 300);
    const auto bars = Form1->ScrollBarLayout();
    const TRect v = bars.VerticalBar;
    backend.Click(window, TMouseButton::mbLeft, v.Left + 8, v.Bottom - 8); // the down arrow
    app->ProcessMessages();
    EXPECT_EQ(Form1->ScrollPos().Y, ScrollBars::kLine);
    backend.Click(window, TMouseButton::mbLeft, v.Left + 8, v.Top + 8); // the up arrow
    app->ProcessMessages();
    EXPECT_EQ(Form1->ScrollPos().Y, 0);
    backend.Click(window, TMouseButton::mbLeft, v.Left + 8, v.Bottom - 20); // the track below the thumb
    app->ProcessMessages();
    EXPECT_EQ(Form1->ScrollPos().Y, 284); // a page: the view's height
    backend.Click(window, TMouseButton::mbLeft, v.Left + 8, v.Bottom - 20);
    app->ProcessMessages();
    EXPECT_EQ(Form1->ScrollPos().Y, 577 - 284); // no further than the end

    // Dragging the thumb to the top of its track scrolls back, wherever the pointer goes.
    const TRect thumb = ScrollBars::ThumbRect(bars, ScrollBars::TAxis::Vertical, Form1->ScrollPos().Y);
    backend.MouseDown(window, TMouseButton::mbLeft, thumb.Left + 4, thumb.Top + 2);
    backend.MouseMove(window, thumb.Left + 200, -500);
    backend.MouseUp(window, TMouseButton::mbLeft, thumb.Left + 200, -500);
    app->ProcessMessages();
    EXPECT_EQ(Form1->ScrollPos().Y, 0);
    EXPECT_EQ(SelectedColor, 0x808080); // nothing below the bar heard of it
}

TEST_F(FormScroll, TinyWindowAndBackRepaintsEverything)
{
    Resize(1, 1);
    Resize(700, 725);
    EXPECT_EQ(Form1->ScrollPos(), (TPoint { 0, 0 }));
    EXPECT_FALSE(Form1->ScrollBarLayout().Vertical);
    EXPECT_EQ(At(10, 10), clWhite);
    EXPECT_EQ(At(25, 15), 0x000050);
    EXPECT_EQ(At(392, 512), clBlack);
    EXPECT_EQ(At(500, 540), 0x808080);
    EXPECT_EQ(At(690, 715), clSilver);
}

} // namespace

TEST_F(FormScroll, FocusMovedByKeyboardScrollsTheControlIntoView)
{
    Resize(400, 300);
    const TRect view = Form1->ViewRect();
    const std::vector<TWinControl*> order = Form1->TabList();
    ASSERT_GT(order.size(), 3u);
    bool scrolled = false;
    for (const TShiftState shift : { TShiftState { 0 }, TShiftState { ssShift } })
        for (size_t i = 0; i < 2 * order.size(); ++i) {
            const TPoint before = Form1->ScrollPos();
            const bool shown = view.Contains(Form1->ActiveControl()->WindowRect());
            Key(TKey::Tab, shift);
            TWinControl* focused = Form1->ActiveControl();
            SCOPED_TRACE(focused->Name());
            EXPECT_TRUE(view.Contains(focused->WindowRect()));
            // Shown already: the view stays.
            if (shown && view.Contains(TRect(focused->BoundsRect()).Offset(-before.X, -before.Y))) {
                EXPECT_EQ(Form1->ScrollPos(), before);
            }
            scrolled |= Form1->ScrollPos() != before;
        }
    EXPECT_TRUE(scrolled);
    // A focus set from code is shown as well.
    Form1->SetScrollPos({ 0, 0 });
    Form1->Edit4->SetFocus();
    EXPECT_TRUE(view.Contains(Form1->Edit4->WindowRect()));

    // A click on a field that only partly shows leaves the view where it is.
    Form1->SetScrollPos({ 100, 0 });
    app->ProcessMessages();
    const TRect partly = Form1->Edit1->WindowRect();
    ASSERT_FALSE(view.Contains(partly));
    ASSERT_TRUE(view.Intersects(partly));
    Click(partly.Left + 2, partly.Top + 2);
    EXPECT_EQ(Form1->ActiveControl(), Form1->Edit1);
    EXPECT_EQ(Form1->ScrollPos(), (TPoint { 100, 0 }));
}
